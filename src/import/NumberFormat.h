// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A workbook stores a number and the format its cell shows it in ("0.72" and "0%");
// the operator wrote what the sheet shows ("72%"). This turns the number into that
// text for the formats spreadsheets write for percentages, currencies, thousands,
// fixed decimals, dates and times. A format with a part it does not read (fractions,
// exponents, conditions, elapsed hours) gives no text, so that the caller keeps the
// plain number and says so: never a number shown wrongly.

#include <optional>
#include <string>

namespace muhe::import {

// The code of a built-in format (numFmtId below 164) as Chinese Excel and WPS show
// it, which the workbook does not write out; none for an id they do not define.
std::optional<std::string> BuiltInNumberFormat(unsigned id);

// value as a cell in format code shows it, or none when the code has a part that is
// not read. date1904: the workbook counts its dates from 1904 (Excel for the Mac).
std::optional<std::string> FormatNumber(double value, const std::string& code, bool date1904 = false);

// A number as the sheet shows it by default ("General"): an integer as written, else
// at most 15 significant digits, so that 0.1+0.2 reads 0.3.
std::string GeneralNumberText(const std::string& raw);

} // namespace muhe::import

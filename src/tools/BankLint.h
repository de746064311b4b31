// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Looks at a bank's lines the way the quiz will put them up and judge them, and
// says in plain words which ones will go wrong.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace muhe::tool {

enum class Severity {
    Error,   // the question cannot be shown, or no click on it can ever be right
    Warning, // it works, but not as its author will expect
};

struct Finding
{
    std::size_t line; // from 1
    Severity severity;
    std::string text;                  // UTF-8
    std::optional<std::size_t> answer; // the answer it is about, from 0
    const char* kind = "";             // a short name for the summary
};

// How a finding names another line ("line 12", "bank.csv:12").
using LineNamer = std::function<std::string(std::size_t index)>;

// Findings for bank lines (GBK), in line order.
std::vector<Finding> LintBankLines(const std::vector<std::string>& lines, const LineNamer& nameOf = {});

// Bank text as UTF-8 for a message, read as the quiz draws it (GB18030, whose
// two-byte codes are GBK's); bytes that are not such text are written as <XX> so
// that nothing is lost from sight.
std::string DisplayText(const std::string& gb);

} // namespace muhe::tool

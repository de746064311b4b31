// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What an import found, told to the operator in the message language: a short
// summary first (what can be used, the errors and warnings by kind), then the errors
// with their places, then the warnings, fixes and notes; and the --report file.

#include "ImportSession.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace muhe::tool {

struct CheckReportOptions
{
    // Every message of every kind (--all); else a kind of warning, fix or note shows
    // its first messagesPerKind and counts the others. Errors are always listed.
    bool all = false;
    std::size_t messagesPerKind = 5;
    // The --report file for the messages as CSV, or none.
    const std::string* reportPath = nullptr;
};

// inputs: the names of the inputs as given, for the summary's first line.
void PrintCheckReport(const ImportSession& session, const std::vector<std::string>& inputs, std::ostream& out,
                      const CheckReportOptions& options);

} // namespace muhe::tool

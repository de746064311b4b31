// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// muhe-bank, the operator's tool for the question bank: everything but the process
// entry, so that tests run it in-process with their own streams.

#include "common/ToolOutcome.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace muhe::tool {

// The exit statuses; common/ToolOutcome.h has the whole table, with the keys that
// --summary prints on a failure.
inline constexpr int kExitOk = ToolExitStatus(ToolOutcome::Done);
inline constexpr int kExitFailure = ToolExitStatus(ToolOutcome::Failed); // also findings: faulty lines
inline constexpr int kExitUsage = ToolExitStatus(ToolOutcome::Usage);

// Asks for a secret with the prompt and returns the line typed, or nullopt when the
// input has ended. The program reads from the terminal without echo.
using SecretReader = std::function<std::optional<std::string>(const std::string& prompt)>;

struct ToolIo
{
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    SecretReader readSecret; // when empty, secrets are lines of `in`
};

// Runs one command; args are the words after the program's name.
int RunBankTool(const std::vector<std::string>& args, ToolIo& io);

} // namespace muhe::tool

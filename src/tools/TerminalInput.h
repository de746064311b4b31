// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <optional>
#include <string>

namespace muhe::tool {

// Prompts on stderr and reads one line from stdin; on a terminal the typed
// characters are not echoed. nullopt when the input has ended.
std::optional<std::string> ReadHiddenLine(const std::string& prompt);

} // namespace muhe::tool

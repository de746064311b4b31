// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "common/ToolOutcome.h"

#include <cerrno>

namespace muhe {

std::optional<ToolOutcome> ToolOutcomeOfKey(std::string_view key)
{
    for (const ToolOutcomeCode& code : kToolOutcomes) {
        if (code.key && key == code.key)
            return code.outcome;
    }
    return std::nullopt;
}

bool IsNoSpaceError(int errorNumber)
{
    return errorNumber == ENOSPC || errorNumber == EDQUOT;
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// muhe-bank's messages in the operator's language, from its catalogue
// (common/Translation.h).

#include "common/Translation.h"

namespace muhe::tool {

inline const char* Tr(const char* english)
{
    return Translate("muhe-bank", english);
}

} // namespace muhe::tool

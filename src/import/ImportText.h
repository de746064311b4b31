// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The readers' messages in the operator's language, from the muhe-import catalogue
// (common/Translation.h).

#include "common/Translation.h"

namespace muhe::import {

inline const char* Tr(const char* english)
{
    return Translate("muhe-import", english);
}

} // namespace muhe::import

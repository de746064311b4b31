// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The kiosk commands' messages (the settings tool, the bank step) in the operator's
// language, from the muhe-quiz-kiosk catalogue that muhe-quiz-kiosk shares.

#include "common/Translation.h"

namespace muhe::kiosk {

inline const char* Tr(const char* english)
{
    return Translate("muhe-quiz-kiosk", english);
}

} // namespace muhe::kiosk

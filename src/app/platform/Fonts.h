// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QString>

namespace muhe::app {

// The windows name their classic faces ("黑体", "宋体", "仿宋_GB2312", "Arial Black",
// "MS Sans Serif"); this maps each to a face that Debian installs.
void InstallFontSubstitutes();

} // namespace muhe::app

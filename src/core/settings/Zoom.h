// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <string_view>

namespace muhe {

// The "zoom" key of ThSysOption.dat: a percentage from 100 to 400, or "auto".
struct ZoomSetting
{
    bool automatic = true;
    int percent = 100; // meaningful only when not automatic
};

// "auto" (in any case) or a whole number from 100 to 400, with blanks around it
// allowed; anything else is not understood and gives auto.
ZoomSetting ParseZoom(std::string_view text);

// The smallest screen the quiz lays itself out for, in logical pixels.
inline constexpr int kLogicalMinimumWidth = 1024;
inline constexpr int kLogicalMinimumHeight = 720;

// The factor by which the whole program is scaled on a screen of the given size in
// device pixels. A fixed percentage is used as it stands; auto takes the largest
// multiple of 0.25, at least 1, that leaves at least 1024 x 720 logical pixels.
double ChooseZoomFactor(const ZoomSetting& setting, int screenWidth, int screenHeight);

} // namespace muhe

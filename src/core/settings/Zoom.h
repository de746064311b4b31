// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <optional>
#include <string_view>

namespace muhe {

// The "zoom" key of ThSysOption.dat: a percentage from 100 to 400, or "auto".
struct ZoomSetting
{
    bool automatic = true;
    int percent = 100; // meaningful only when not automatic
};

// "auto" (in any case) or a whole number from 100 to 400, with blanks around it
// allowed; nullopt for anything else.
std::optional<ZoomSetting> ParseZoomValue(std::string_view text);

// ParseZoomValue, where a text it does not take gives auto.
ZoomSetting ParseZoom(std::string_view text);

// The smallest screen the quiz lays itself out for, in logical pixels.
inline constexpr int kLogicalMinimumWidth = 1024;
inline constexpr int kLogicalMinimumHeight = 720;

struct ZoomChoice
{
    double factor = 1.0;
    // A fixed percentage was lowered to what the screen holds.
    bool lowered = false;
};

// The factor by which the whole program is scaled on a screen of the given size in
// device pixels. Auto takes the largest multiple of 0.25, at least 1, that leaves
// at least 1024 x 720 logical pixels. A fixed percentage is used as it stands
// where it leaves that much; on a smaller screen the largest whole percentage
// below it that does, at least 100: a zoom typed for another screen must not
// leave a kiosk that refuses to start. A screen below 1024 x 720 device pixels
// gets 1, and the window refuses it.
ZoomChoice ChooseZoom(const ZoomSetting& setting, int screenWidth, int screenHeight);

// ChooseZoom's factor.
double ChooseZoomFactor(const ZoomSetting& setting, int screenWidth, int screenHeight);

} // namespace muhe

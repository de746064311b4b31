// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Zoom.h"

#include "common/Text.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace muhe {

namespace {

constexpr int kLowestPercent = 100;
constexpr int kHighestPercent = 400;
// Auto moves in quarter steps, so that a screen's layout does not change with
// every few pixels of its size.
constexpr int kQuarterSteps = 4;

bool IsAuto(std::string_view text)
{
    constexpr std::string_view kAuto = "auto";
    return text.size() == kAuto.size() && std::equal(text.begin(), text.end(), kAuto.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

} // namespace

ZoomSetting ParseZoom(std::string_view text)
{
    const std::string_view value = TrimView(text);
    if (IsAuto(value))
        return {};
    const std::optional<int32_t> percent = ParseInt32(value);
    if (!percent || *percent < kLowestPercent || *percent > kHighestPercent)
        return {};
    return {false, *percent};
}

double ChooseZoomFactor(const ZoomSetting& setting, int screenWidth, int screenHeight)
{
    if (!setting.automatic)
        return setting.percent / 100.0;
    // Whole quarters: k = q / 4 fits when width >= 1024 * q / 4, compared exactly in integers.
    const int byWidth = screenWidth * kQuarterSteps / kLogicalMinimumWidth;
    const int byHeight = screenHeight * kQuarterSteps / kLogicalMinimumHeight;
    const int quarters = std::max(kQuarterSteps, std::min(byWidth, byHeight));
    return static_cast<double>(quarters) / kQuarterSteps;
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Zoom.h"

#include "common/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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

std::optional<ZoomSetting> ParseZoomValue(std::string_view text)
{
    const std::string_view value = TrimView(text);
    if (IsAuto(value))
        return ZoomSetting{};
    const std::optional<int32_t> percent = ParseInt32(value);
    if (!percent || *percent < kLowestPercent || *percent > kHighestPercent)
        return std::nullopt;
    return ZoomSetting{false, *percent};
}

ZoomSetting ParseZoom(std::string_view text)
{
    return ParseZoomValue(text).value_or(ZoomSetting{});
}

ZoomChoice ChooseZoom(const ZoomSetting& setting, int screenWidth, int screenHeight)
{
    // In 64 bits: the products of a screen's size and the steps stay exact.
    const int64_t width = std::max(screenWidth, 0);
    const int64_t height = std::max(screenHeight, 0);
    if (!setting.automatic) {
        // p percent fits when width * 100 / p >= 1024, compared exactly in integers.
        const int64_t fits = std::min(width * 100 / kLogicalMinimumWidth, height * 100 / kLogicalMinimumHeight);
        const int64_t percent = std::max<int64_t>(kLowestPercent, std::min<int64_t>(setting.percent, fits));
        return {static_cast<double>(percent) / 100.0, percent < setting.percent};
    }
    // Whole quarters: k = q / 4 fits when width >= 1024 * q / 4.
    const int64_t byWidth = width * kQuarterSteps / kLogicalMinimumWidth;
    const int64_t byHeight = height * kQuarterSteps / kLogicalMinimumHeight;
    const int64_t quarters = std::max<int64_t>(kQuarterSteps, std::min(byWidth, byHeight));
    return {static_cast<double>(quarters) / kQuarterSteps, false};
}

double ChooseZoomFactor(const ZoomSetting& setting, int screenWidth, int screenHeight)
{
    return ChooseZoom(setting, screenWidth, screenHeight).factor;
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"
#include "settings/Zoom.h"

#include <gtest/gtest.h>

namespace {

// value is the text after zoom=, so each case goes through the settings reader, trimming and case
// rules included, before ChooseZoomFactor sees it.
struct ZoomCase
{
    const char* name;
    const char* value; // nullptr: no zoom key at all
    int width;
    int height;
    double factor;
};

class ChooseZoomFactorTest : public testing::TestWithParam<ZoomCase>
{};

// Through the settings reader, as the program takes it from ThSysOption.dat.
TEST_P(ChooseZoomFactorTest, Chooses)
{
    const ZoomCase& c = GetParam();
    std::string content = "[system]\ntestcount=5\n";
    if (c.value)
        content += std::string("zoom=") + c.value + "\n";
    muhe::OperatorSettings settings;
    muhe::ReadOperatorSettings(muhe::IniFile::FromBytes(content), settings);
    EXPECT_EQ(muhe::ChooseZoomFactor(settings.zoom, c.width, c.height), c.factor);
    // When the screen is smaller than 1024 x 720, only the floor of 1.0 is checked, since no
    // factor can leave that many logical pixels.
    if (settings.zoom.automatic) {
        // What auto promises: at least the smallest layout, and no quarter more would still give it.
        EXPECT_GE(c.factor, 1.0);
        if (c.width >= 1024 && c.height >= 720) {
            EXPECT_GE(c.width / c.factor, 1024.0);
            EXPECT_GE(c.height / c.factor, 720.0);
        }
        const double next = c.factor + 0.25;
        EXPECT_TRUE(c.width / next < 1024.0 || c.height / next < 720.0);
    }
}

// Auto picks the largest step of 0.25 that leaves at least 1024 x 720 logical pixels, never below
// 1.0. At 1920 x 1080 it picks 1.5, since 1080 / 1.5 = 720 while 1.75 would leave about 617. A
// screen 1279 wide stays at 1.0 because 1279 / 1.25 is under 1024.
INSTANTIATE_TEST_SUITE_P(Screens, ChooseZoomFactorTest,
                         testing::Values(ZoomCase{"missing1024x768", nullptr, 1024, 768, 1.0},
                                         ZoomCase{"auto1024x768", "auto", 1024, 768, 1.0},
                                         ZoomCase{"auto1024x720", "auto", 1024, 720, 1.0},
                                         ZoomCase{"autoTooSmall800x600", "auto", 800, 600, 1.0},
                                         ZoomCase{"auto1280x800", "auto", 1280, 800, 1.0},
                                         ZoomCase{"auto1920x1080", "auto", 1920, 1080, 1.5},
                                         ZoomCase{"auto2560x1440", "AUTO", 2560, 1440, 2.0},
                                         ZoomCase{"auto3840x2160", " Auto ", 3840, 2160, 3.0},
                                         ZoomCase{"autoPortrait1080x1920", "auto", 1080, 1920, 1.0},
                                         ZoomCase{"autoOneQuarterShort", "auto", 1279, 900, 1.0},
                                         ZoomCase{"autoExactQuarter", "auto", 1280, 900, 1.25},
                                         ZoomCase{"auto7680x4320", "auto", 7680, 4320, 6.0}),
                         [](const testing::TestParamInfo<ZoomCase>& info) { return info.param.name; });

// 100, 125, 150 and 400 are taken as fixed factors, on screens big enough for them. 50, 500, a
// word, a percent sign, a fraction and an empty value all turn into auto; each row's factor is
// what auto gives on that screen.
INSTANTIATE_TEST_SUITE_P(
    Values, ChooseZoomFactorTest,
    testing::Values(ZoomCase{"fixed100", "100", 3840, 2160, 1.0}, ZoomCase{"fixed150", "150", 3840, 2160, 1.5},
                    ZoomCase{"fixed400", "400", 7680, 4320, 4.0}, ZoomCase{"fixed125", " 125 ", 1920, 1080, 1.25},
                    ZoomCase{"below50IsAuto", "50", 3840, 2160, 3.0},
                    ZoomCase{"above500IsAuto", "500", 3840, 2160, 3.0}, ZoomCase{"wordIsAuto", "abc", 1920, 1080, 1.5},
                    ZoomCase{"percentSignIsAuto", "150%", 1920, 1080, 1.5},
                    ZoomCase{"fractionIsAuto", "1.5", 2560, 1440, 2.0}, ZoomCase{"emptyIsAuto", "", 2560, 1440, 2.0}),
    [](const testing::TestParamInfo<ZoomCase>& info) { return info.param.name; });

// percent is the fixed zoom asked for, and lowered says whether ChooseZoom had to give less than
// it.
struct FallbackCase
{
    const char* name;
    int percent;
    int width;
    int height;
    double factor;
    bool lowered;
};

class ZoomFallbackTest : public testing::TestWithParam<FallbackCase>
{};

// A fixed zoom that would leave less than 1024 x 720 logical pixels is lowered to
// the largest whole percentage that leaves them, never below 100.
TEST_P(ZoomFallbackTest, LowersToWhatTheScreenHolds)
{
    const FallbackCase& c = GetParam();
    const muhe::ZoomChoice choice = muhe::ChooseZoom({false, c.percent}, c.width, c.height);
    // EXPECT_DOUBLE_EQ tolerates rounding in a factor such as 1.33 that comes from a whole
    // percentage, where the zoom-factor test compares exactly.
    EXPECT_DOUBLE_EQ(choice.factor, c.factor);
    EXPECT_EQ(choice.lowered, c.lowered);
    if (c.width >= 1024 && c.height >= 720) {
        EXPECT_GE(c.width / choice.factor, 1024.0);
        EXPECT_GE(c.height / choice.factor, 720.0);
        // The fallback steps by whole percentages, so on a lowered choice one percent more must
        // break the 1024 x 720 floor; a choice that was not lowered may have room left.
        const double onePercentMore = choice.factor + 0.01;
        EXPECT_TRUE(!c.lowered || c.width / onePercentMore < 1024.0 || c.height / onePercentMore < 720.0);
    }
}

// At 1600 x 900, zoom 150 is limited by the height: 900 / 1.25 = 720, giving 1.25. At 1366 wide,
// zoom 300 is limited by the width: 1366 / 1.33 is about 1027, while 1.34 would give about 1019.
// With no screen (0 x 0), a fixed zoom above 100 drops to 1.0 and counts as lowered.
INSTANTIATE_TEST_SUITE_P(Screens, ZoomFallbackTest,
                         testing::Values(FallbackCase{"zoom200FullHd", 200, 1920, 1080, 1.5, true},
                                         FallbackCase{"zoom150On1024x768", 150, 1024, 768, 1.0, true},
                                         FallbackCase{"zoom400On4k", 400, 3840, 2160, 3.0, true},
                                         FallbackCase{"zoom250On2560x1440", 250, 2560, 1440, 2.0, true},
                                         FallbackCase{"zoom150On1600x900ByHeight", 150, 1600, 900, 1.25, true},
                                         FallbackCase{"zoom300On1366x768ByWidth", 300, 1366, 2160, 1.33, true},
                                         FallbackCase{"zoom150Fits", 150, 1920, 1080, 1.5, false},
                                         FallbackCase{"zoom100On1024x720", 100, 1024, 720, 1.0, false},
                                         // Below the smallest screen: 1, and the window refuses the screen.
                                         FallbackCase{"zoom100On800x600", 100, 800, 600, 1.0, false},
                                         FallbackCase{"zoom200On800x600", 200, 800, 600, 1.0, true},
                                         FallbackCase{"zoom200NoScreen", 200, 0, 0, 1.0, true}),
                         [](const testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

} // namespace

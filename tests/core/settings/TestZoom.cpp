// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"
#include "settings/Zoom.h"

#include <gtest/gtest.h>

namespace {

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

INSTANTIATE_TEST_SUITE_P(
    Values, ChooseZoomFactorTest,
    testing::Values(ZoomCase{"fixed100", "100", 3840, 2160, 1.0}, ZoomCase{"fixed150", "150", 3840, 2160, 1.5},
                    ZoomCase{"fixed150SmallScreen", "150", 1024, 768, 1.5},
                    ZoomCase{"fixed400", "400", 3840, 2160, 4.0}, ZoomCase{"fixed125", " 125 ", 1920, 1080, 1.25},
                    ZoomCase{"below50IsAuto", "50", 3840, 2160, 3.0},
                    ZoomCase{"above500IsAuto", "500", 3840, 2160, 3.0}, ZoomCase{"wordIsAuto", "abc", 1920, 1080, 1.5},
                    ZoomCase{"percentSignIsAuto", "150%", 1920, 1080, 1.5},
                    ZoomCase{"fractionIsAuto", "1.5", 2560, 1440, 2.0}, ZoomCase{"emptyIsAuto", "", 2560, 1440, 2.0}),
    [](const testing::TestParamInfo<ZoomCase>& info) { return info.param.name; });

} // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"

#include <gtest/gtest.h>

using muhe::OperatorSettings;

namespace {

struct SettingsCase
{
    const char* name;
    std::string content;
    int32_t testCount;
    bool enterPassOn;
    bool quitPassOn;
    std::string sysPass;
};

class ReadOperatorSettingsTest : public testing::TestWithParam<SettingsCase>
{};

TEST_P(ReadOperatorSettingsTest, Reads)
{
    const SettingsCase& c = GetParam();
    OperatorSettings settings;
    muhe::ReadOperatorSettings(muhe::IniFile::FromBytes(c.content), settings);
    EXPECT_EQ(settings.testCount, c.testCount);
    EXPECT_EQ(settings.enterPassOn, c.enterPassOn);
    EXPECT_EQ(settings.quitPassOn, c.quitPassOn);
    EXPECT_EQ(settings.sysPass, c.sysPass);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOperatorSettingsTest,
    testing::Values(
        SettingsCase{"emptyFile", "", 10, false, false, ""}, SettingsCase{"noKeys", "[system]\n", 10, false, false, ""},
        SettingsCase{"otherSection", "[options]\ntestcount=5\nQuitNeedPass=1\npass=x\n", 10, false, false, ""},
        SettingsCase{"everything", "[system]\ntestcount=5\nEnterNeedPass=1\nQuitNeedPass=1\npass=Secret\n", 5, true,
                     true, "Secret"},
        SettingsCase{"namesWithoutCase", "[SYSTEM]\nTESTCOUNT=5\nenterneedpass=1\nquitneedpass=1\nPASS=x\n", 5, true,
                     true, "x"},
        SettingsCase{"countNotANumber", "[system]\ntestcount=abc\n", 10, false, false, ""},
        SettingsCase{"countNegative", "[system]\ntestcount=-3\n", -3, false, false, ""},
        SettingsCase{"countZero", "[system]\ntestcount=0\n", 0, false, false, ""},
        SettingsCase{"countTooLarge", "[system]\ntestcount=99999999999\n", 10, false, false, ""},
        SettingsCase{"countEmpty", "[system]\ntestcount=\n", 10, false, false, ""},
        SettingsCase{"countWithBlanks", "[system]\ntestcount = 7 \n", 7, false, false, ""},
        SettingsCase{"countQuoted", "[system]\ntestcount=\"12\"\n", 12, false, false, ""},
        SettingsCase{"countDecimalPoint", "[system]\ntestcount=5.0\n", 10, false, false, ""},
        SettingsCase{"flagsTwo", "[system]\nEnterNeedPass=2\nQuitNeedPass=2\n", 10, false, false, ""},
        SettingsCase{"flagsYes", "[system]\nEnterNeedPass=yes\nQuitNeedPass=true\n", 10, false, false, ""},
        SettingsCase{"flagsEmpty", "[system]\nEnterNeedPass=\nQuitNeedPass=\n", 10, false, false, ""},
        SettingsCase{"flagsLeadingZero", "[system]\nEnterNeedPass=01\nQuitNeedPass=1.0\n", 10, false, false, ""},
        SettingsCase{"flagsEachAlone", "[system]\nEnterNeedPass=0\nQuitNeedPass=1\n", 10, false, true, ""},
        SettingsCase{"flagWithBlanks", "[system]\nEnterNeedPass= 1 \n", 10, true, false, ""},
        SettingsCase{"passGb2312WithInnerSpaces", "[system]\npass=  \xC3\xDC \xC2\xEB  1 \n", 10, false, false,
                     "\xC3\xDC \xC2\xEB  1"},
        SettingsCase{"passCaseKept", "[system]\npass=AbC\n", 10, false, false, "AbC"},
        SettingsCase{"passQuotedKeepsEndBlanks", "[system]\npass=\" pw \"\n", 10, false, false, " pw "}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

TEST(ReadOperatorSettings, MissingKeysResetToTheirDefaults)
{
    OperatorSettings settings{25, true, true, "old"};
    muhe::ReadOperatorSettings(muhe::IniFile::FromBytes("[system]\n"), settings);
    EXPECT_EQ(settings.testCount, 10);
    EXPECT_FALSE(settings.enterPassOn);
    EXPECT_FALSE(settings.quitPassOn);
    EXPECT_EQ(settings.sysPass, "");
}

#ifndef _WIN32
TEST(SettingsFilePath, AddsOneSeparator)
{
    EXPECT_EQ(muhe::SettingsFilePath("/etc"), "/etc/ThSysOption.dat");
    EXPECT_EQ(muhe::SettingsFilePath("/etc/"), "/etc/ThSysOption.dat");
    EXPECT_EQ(muhe::SettingsFilePath(""), "/ThSysOption.dat");
}
#endif

} // namespace

namespace {

TEST(ParseIdleSeconds, TakesZeroAndFiveToAnHour)
{
    const struct
    {
        const char* text;
        int32_t seconds;
    } cases[] = {{"", 120},      {"0", 0},      {"4", 120},   {"5", 5},    {"120", 120},
                 {"3600", 3600}, {"3601", 120}, {"abc", 120}, {"-5", 120}, {"-0", 0},
                 {"+30", 30},    {"30s", 120},  {"1e2", 120}, {"07", 7},   {"99999999999", 120}};
    for (const auto& c : cases)
        EXPECT_EQ(muhe::ParseIdleSeconds(c.text), c.seconds) << c.text;
}

TEST(ReadOperatorSettings, ReadsTheIdleTime)
{
    OperatorSettings settings;
    EXPECT_EQ(settings.idleSeconds, 120);
    muhe::ReadOperatorSettings(muhe::IniFile::FromBytes("[system]\nidle = 45\n"), settings);
    EXPECT_EQ(settings.idleSeconds, 45);
    muhe::ReadOperatorSettings(muhe::IniFile::FromBytes("[System]\nIDLE=0\n"), settings);
    EXPECT_EQ(settings.idleSeconds, 0);
    muhe::ReadOperatorSettings(muhe::IniFile::FromBytes("[system]\n"), settings);
    EXPECT_EQ(settings.idleSeconds, 120);
}

} // namespace

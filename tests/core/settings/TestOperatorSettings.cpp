// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TestFolder.h"
#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"

#include <fstream>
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

// Each case starts from a default-constructed OperatorSettings, so a field the file leaves out
// must come back at its default (testCount 10, both flags off, empty password); the otherSection
// row shows that the same keys under a section other than [system] are not read at all.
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

// The rows fix the reader's rules. Section and key names match in any case. testcount takes only a
// whole number from 1 up; 0, a negative, a decimal, a word and 99999999999 all fall back to 10.
// Values are trimmed of blanks and may be quoted. A flag is on only for exactly 1 after trimming,
// so 01, 1.0, 2 and yes leave it off. The password keeps its case and its inner blanks, and quotes
// keep its end blanks too.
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
        SettingsCase{"countNegative", "[system]\ntestcount=-3\n", 10, false, false, ""},
        SettingsCase{"countZero", "[system]\ntestcount=0\n", 10, false, false, ""},
        SettingsCase{"countOne", "[system]\ntestcount=1\n", 1, false, false, ""},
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

// Every read resets each field it reads. Starting from 25, both flags on and "old", a [system]
// section with no keys brings back 10, off, off and an empty password rather than keeping the old
// values.
TEST(ReadOperatorSettings, MissingKeysResetToTheirDefaults)
{
    OperatorSettings settings{25, true, true, "old"};
    muhe::ReadOperatorSettings(muhe::IniFile::FromBytes("[system]\n"), settings);
    EXPECT_EQ(settings.testCount, 10);
    EXPECT_FALSE(settings.enterPassOn);
    EXPECT_FALSE(settings.quitPassOn);
    EXPECT_EQ(settings.sysPass, "");
}

// Besides the messages, the table fixes which values are taken. testcount=250 is taken. idle takes
// 0 but not 3. zoom takes auto in any case and with blanks, but not 99 or a percent sign. passmark
// takes 0 to 100. answerseconds takes 0 but not 4 or 601. The word before "used" in each message
// is that key's default.
TEST(ReadOperatorSettings, NamesEveryValueItDoesNotTake)
{
    // Each value the file holds but the settings do not take, with the value used
    // instead; a key left empty is as good as missing, and the password is never told.
    const struct
    {
        const char* line;
        const char* rejected; // DescribeRejection's line, or nullptr for none
    } cases[] = {
        {"testcount=0", "setting testcount=0 not taken, 10 used"},
        {"testcount=-5", "setting testcount=-5 not taken, 10 used"},
        {"testcount=ten", "setting testcount=ten not taken, 10 used"},
        {"testcount=99999999999", "setting testcount=99999999999 not taken, 10 used"},
        {"testcount=", nullptr},
        {"testcount=250", nullptr},
        {"EnterNeedPass=yes", "setting EnterNeedPass=yes not taken, 0 used"},
        {"QuitNeedPass=2", "setting QuitNeedPass=2 not taken, 0 used"},
        {"QuitNeedPass=0", nullptr},
        {"idle=3", "setting idle=3 not taken, 120 used"},
        {"idle=0", nullptr},
        {"zoom=150%", "setting zoom=150% not taken, auto used"},
        {"zoom=99", "setting zoom=99 not taken, auto used"},
        {"zoom= Auto ", nullptr},
        {"passmark=101", "setting passmark=101 not taken, 60 used"},
        {"passmark=-1", "setting passmark=-1 not taken, 60 used"},
        {"passmark=0", nullptr},
        {"answerseconds=4", "setting answerseconds=4 not taken, 0 used"},
        {"answerseconds=601", "setting answerseconds=601 not taken, 0 used"},
        {"answerseconds=0", nullptr},
        {"pass=\x01\xFF", nullptr},
    };
    // Each line stands alone under [system] in a fresh settings object, so a refused value must
    // give exactly one RejectedSetting.
    for (const auto& c : cases) {
        OperatorSettings settings;
        const std::vector<muhe::RejectedSetting> rejected =
            muhe::ReadOperatorSettings(muhe::IniFile::FromBytes(std::string("[system]\n") + c.line + "\n"), settings);
        if (!c.rejected) {
            EXPECT_TRUE(rejected.empty()) << c.line;
            continue;
        }
        // ASSERT_EQ returns from the whole test function on failure, so a wrong count here ends
        // the test before the remaining lines are checked.
        ASSERT_EQ(rejected.size(), 1u) << c.line;
        EXPECT_EQ(muhe::DescribeRejection(rejected.front()), c.rejected);
    }
}

// On a path with no file yet, LoadOperatorSettings reports fileFound false, echoes the path and
// gives the defaults with nothing rejected; the same path is then written and loaded again.
TEST(LoadOperatorSettings, ReadsTheFileOrGivesTheDefaults)
{
    const muhe::test::TestFolder folder("settings");
    const std::string path = muhe::SettingsFilePath(folder.path().string());
    muhe::LoadedSettings missing = muhe::LoadOperatorSettings(path);
    EXPECT_FALSE(missing.fileFound);
    EXPECT_EQ(missing.path, path);
    EXPECT_EQ(missing.values.testCount, muhe::kDefaultTestCount);
    EXPECT_TRUE(missing.rejected.empty());

    // Written in binary with CR LF line ends, so the reader must strip the CR from each value.
    // testcount=0 is the only refusal, idle=30 is taken, and zoom=200 becomes a fixed 200 percent
    // rather than auto.
    std::ofstream(path, std::ios::binary) << "[system]\r\ntestcount=0\r\nidle=30\r\nzoom=200\r\n";
    const muhe::LoadedSettings loaded = muhe::LoadOperatorSettings(path);
    EXPECT_TRUE(loaded.fileFound);
    EXPECT_EQ(loaded.values.testCount, muhe::kDefaultTestCount);
    EXPECT_EQ(loaded.values.idleSeconds, 30);
    EXPECT_FALSE(loaded.values.zoom.automatic);
    EXPECT_EQ(loaded.values.zoom.percent, 200);
    ASSERT_EQ(loaded.rejected.size(), 1u);
    EXPECT_EQ(loaded.rejected.front().key, "testcount");
}

#ifndef _WIN32
// SettingsFilePath joins the folder and ThSysOption.dat with exactly one slash, whether or not the
// folder ends in one; an empty folder gives a path at the root.
TEST(SettingsFilePath, AddsOneSeparator)
{
    EXPECT_EQ(muhe::SettingsFilePath("/etc"), "/etc/ThSysOption.dat");
    EXPECT_EQ(muhe::SettingsFilePath("/etc/"), "/etc/ThSysOption.dat");
    EXPECT_EQ(muhe::SettingsFilePath(""), "/ThSysOption.dat");
}
#endif

} // namespace

namespace {

// Idle time is 0 or 5 to 3600 seconds. An empty value, 4, 3601, trailing letters, an exponent, a
// negative and an overflowing number all give the default 120. A plus sign, -0 and a leading zero
// (07) are accepted.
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

// One settings object is read three times. The idle value is replaced each time, and the section
// and key match in any case. A file without the key puts 120 back rather than keeping the earlier
// 0.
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

namespace {

// The pass mark (0..100, default 60) and the time for each question (0 off, default;
// or 5..600 seconds): what each value gives, and whether the writer takes it.
TEST(ReadOperatorSettings, ReadsThePassMarkAndTheAnswerTime)
{
    const struct
    {
        const char* line;
        int32_t passMark;
        int32_t answerSeconds;
        bool taken; // IsSettingValue: the writer puts it into the file
    } cases[] = {
        {"", 60, 0, false},
        {"passmark=", 60, 0, false},
        {"passmark=60", 60, 0, true},
        {"passmark=59", 59, 0, true},
        {"passmark=0", 0, 0, true},
        {"passmark=100", 100, 0, true},
        {"passmark=101", 60, 0, false},
        {"passmark=-1", 60, 0, false},
        {"passmark=sixty", 60, 0, false},
        {"passmark=60.5", 60, 0, false},
        {"PassMark = 75 ", 75, 0, true},
        {"answerseconds=0", 60, 0, true},
        {"answerseconds=4", 60, 0, false},
        {"answerseconds=5", 60, 5, true},
        {"answerseconds=30", 60, 30, true},
        {"answerseconds=600", 60, 600, true},
        {"answerseconds=601", 60, 0, false},
        {"answerseconds=-5", 60, 0, false},
        {"answerseconds=20s", 60, 0, false},
    };
    for (const auto& c : cases) {
        OperatorSettings settings;
        muhe::ReadOperatorSettings(muhe::IniFile::FromBytes(std::string("[system]\n") + c.line + "\n"), settings);
        EXPECT_EQ(settings.passMark, c.passMark) << c.line;
        EXPECT_EQ(settings.answerSeconds, c.answerSeconds) << c.line;
        const std::string line = c.line;
        // The key and value are split at the first '=' and trimmed of spaces, so IsSettingValue
        // gets "PassMark" and "75" from "PassMark = 75 ". The empty line has no '=' and skips this
        // check.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            std::string key = line.substr(0, equals);
            std::string value = line.substr(equals + 1);
            // On an empty or all-space string, find_last_not_of returns npos, and npos + 1 wraps
            // to 0, so erase clears it; this keeps the "passmark=" row from indexing out of range.
            key.erase(key.find_last_not_of(' ') + 1);
            value.erase(0, value.find_first_not_of(' '));
            value.erase(value.find_last_not_of(' ') + 1);
            EXPECT_EQ(muhe::IsSettingValue(key, value), c.taken) << c.line;
        }
    }
    // SettingKeyName gives the lowercase spelling of a key whatever case it is typed in.
    EXPECT_EQ(muhe::SettingKeyName("PASSMARK"), "passmark");
    EXPECT_EQ(muhe::SettingKeyName("AnswerSeconds"), "answerseconds");
}

} // namespace

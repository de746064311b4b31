// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TestFolder.h"
#include "common/FileReplacement.h"
#include "quiz/Scoring.h"
#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"
#include "settings/QuitLock.h"
#include "settings/SettingsWriter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using muhe::test::ReadTestFile;
using muhe::test::TestFolder;
using muhe::test::WriteTestFile;

namespace {

const fs::path kData = fs::path(MUHE_TEST_DATA_DIR) / "settings";

// One row of tests/data/settings/cases.txt, which the kiosk command's test reads too.
struct SettingsCase
{
    std::string file;
    std::string kioskQuit;
    std::string enterNeedPass;
};

std::vector<SettingsCase> Cases()
{
    std::vector<SettingsCase> cases;
    std::ifstream table(kData / "cases.txt");
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream fields(line);
        SettingsCase row;
        std::getline(fields, row.file, '\t');
        std::getline(fields, row.kioskQuit, '\t');
        std::getline(fields, row.enterNeedPass, '\t');
        cases.push_back(row);
    }
    return cases;
}

std::string NewHash()
{
    std::string hash = ReadTestFile(kData / "new-pass.txt");
    return hash.substr(0, hash.find('\n'));
}

// What the quiz makes of the file at start-up, in the words of cases.txt.
std::pair<std::string, std::string> QuizAnswers(const fs::path& path)
{
    const muhe::LoadedSettings loaded = muhe::LoadOperatorSettings(path.string());
    const muhe::OperatorSettings& values = loaded.values;
    const bool password = muhe::QuitLockFor(true, values.quitPassOn, values.sysPass) == muhe::QuitLock::Password;
    return {password ? "password" : "barred", values.enterPassOn ? "1" : "0"};
}

const std::vector<std::pair<std::string, std::string>> kLockValues = {{"QuitNeedPass", "1"}, {"EnterNeedPass", "1"}};

TEST(SettingsFiles, TheQuizReadsEachAsTheTableSays)
{
    const std::vector<SettingsCase> cases = Cases();
    ASSERT_GE(cases.size(), 7u);
    for (const SettingsCase& c : cases) {
        const auto [kioskQuit, enterNeedPass] = QuizAnswers(kData / c.file);
        EXPECT_EQ(kioskQuit, c.kioskQuit) << c.file;
        EXPECT_EQ(enterNeedPass, c.enterNeedPass) << c.file;
    }
}

// The locks set in each file give the .after file byte for byte (comments, GBK text,
// the byte order mark, line ends and the repeated section kept), which the quiz reads
// with the new password.
TEST(SettingsFiles, SettingTheLocksKeepsTheRest)
{
    const TestFolder folder("settings-writer");
    auto values = kLockValues;
    values.emplace_back("pass", NewHash());
    for (const SettingsCase& c : Cases()) {
        const fs::path path = folder.path() / c.file;
        if (fs::exists(kData / c.file))
            fs::copy_file(kData / c.file, path);
        muhe::WriteOperatorSettings(path.string(), values);
        EXPECT_EQ(ReadTestFile(path), ReadTestFile(kData / (c.file + ".after"))) << c.file;
        EXPECT_EQ(QuizAnswers(path), std::make_pair(std::string("password"), std::string("1"))) << c.file;
        const muhe::LoadedSettings loaded = muhe::LoadOperatorSettings(path.string());
        EXPECT_EQ(loaded.values.sysPass, NewHash()) << c.file;
    }
}

TEST(SetIniValues, PlacesEachValueWhereTheReaderLooks)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::string expected;
    };
    const Case cases[] = {
        {"replacesOnlyTheFirstOfAKey", "[system]\nk=1\nK=2\n", "[system]\nk=v\nK=2\n"},
        {"addsAfterTheLastEntry", "[system]\na=1\n\n; next\n[t]\nb=2\n", "[system]\na=1\nk=v\n\n; next\n[t]\nb=2\n"},
        {"addsAfterAnEmptySectionsHeader", "[system]\n[t]\n", "[system]\nk=v\n[t]\n"},
        {"endsALastLineFirst", "[system]\na=1", "[system]\na=1\nk=v\n"},
        {"appendsAMissingSection", "[t]\r\nb=2", "[t]\r\nb=2\r\n[system]\r\nk=v\r\n"},
        {"keepsCrLineEnds", "[system]\rk=1\ra=2\r", "[system]\rk=v\ra=2\r"},
        {"leavesCommentsAndKeysBeforeSections", "k=0\n[system]\n;k=1\n", "k=0\n[system]\nk=v\n;k=1\n"},
        {"startsAnEmptyFile", "", "[system]\nk=v\n"},
        {"keepsTheByteOrderMark", "\xEF\xBB\xBF", "\xEF\xBB\xBF\n[system]\nk=v\n"},
    };
    for (const Case& c : cases) {
        const std::string written = muhe::SetIniValues(c.content, "system", {{"k", "v"}});
        EXPECT_EQ(written, c.expected) << c.name;
        EXPECT_EQ(muhe::IniFile::FromBytes(written).ReadString("system", "k", ""), "v") << c.name;
    }
}

// A value the quiz would not take, or not read back as given, is refused and the file
// stays as it was.
TEST(WriteOperatorSettings, RefusesWhatTheQuizWouldReadOtherwise)
{
    const TestFolder folder("settings-writer");
    const fs::path path = folder.path() / "ThSysOption.dat";
    const std::string before = ReadTestFile(kData / "crlf.dat");
    WriteTestFile(path, before);
    const std::vector<std::pair<std::string, std::string>> refused[] = {
        {{"QuitNeedPass", "yes"}},
        {{"QuitNeedPass", "1"}, {"testcount", "0"}},
        {{"EnterNeedPass", ""}},
        {{"colour", "red"}},
        {{"pass", "secret"}},
        {{"pass", NewHash() + " "}},
        {{"pass", NewHash() + "\nQuitNeedPass=0"}},
        {{"pass", NewHash() + std::string("\0x", 2)}},
    };
    for (const auto& values : refused) {
        EXPECT_THROW(muhe::WriteOperatorSettings(path.string(), values), muhe::SettingValueError) << values[0].second;
        EXPECT_EQ(ReadTestFile(path), before);
    }
    EXPECT_THROW(muhe::WriteOperatorSettings(folder.path().string(), kLockValues), muhe::SettingsReadError);
}

TEST(WriteOperatorSettings, GivesTheNewFileItsRights)
{
    const TestFolder folder("settings-writer");
    const fs::path path = folder.path() / "ThSysOption.dat";
    WriteTestFile(path, "[system]\n");
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    struct stat written = {};

    muhe::WriteOperatorSettings(path.string(), kLockValues);
    ASSERT_EQ(::stat(path.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0604u) << "the old file's rights";

    muhe::WriteOperatorSettings(path.string(), kLockValues, {0640, ::getegid()});
    ASSERT_EQ(::stat(path.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0640u);
    EXPECT_EQ(written.st_gid, ::getegid());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << "nothing beside";
}

} // namespace

namespace {

// The comment file as operators have it: GB2312 comments, CR LF, a comment line and a
// section of their own around the bands.
const std::string kCommentFile = "; \xC6\xC0\xD3\xEF\r\n"          // ; 评语
                                 "[other]\r\n60=x\r\n"             //
                                 "[description]\r\n"               //
                                 "0=\xBC\xD3\xD3\xCD\r\n"          // 0=加油
                                 "60=\xBC\xB0\xB8\xF1\xC1\xCB\r\n" // 60=及格了
                                 "100=\xC2\xFA\xB7\xD6\r\n";       // 100=满分
const std::string kRong = "\xE9\x46";                              // 镕: GBK, not GB2312
const std::string kMin = "\x95\x46";                               // 旻: GBK, not GB2312

// Each comment set reads back through the quiz's own lookup, byte for byte; every other
// byte of the file stays.
TEST(WriteScoreComments, SetsTheBandsTheQuizReads)
{
    const TestFolder folder("comments");
    const fs::path path = folder.path() / "config.ini";
    WriteTestFile(path, kCommentFile);
    const std::string rong = "\xC8\xDA" + kRong + "\xB5\xC4\xCE\xC4\xD7\xD6";                 // 融镕的文字
    muhe::WriteScoreComments(path.string(), {{60, rong}, {90, "\xD3\xC5\xD0\xE3"}, {0, ""}}); // 90=优秀
    const std::string written = ReadTestFile(path);
    EXPECT_EQ(written, "; \xC6\xC0\xD3\xEF\r\n[other]\r\n60=x\r\n[description]\r\n0=\r\n60=" + rong +
                           "\r\n100=\xC2\xFA\xB7\xD6\r\n90=\xD3\xC5\xD0\xE3\r\n");
    const muhe::IniFile read = muhe::IniFile::FromBytes(written);
    EXPECT_EQ(muhe::DescriptionFor(65, &read), rong);
    EXPECT_EQ(muhe::DescriptionFor(99, &read), "\xD3\xC5\xD0\xE3");
    EXPECT_EQ(muhe::DescriptionFor(5, &read), "");
    EXPECT_EQ(muhe::DescriptionFor(100, &read), "\xC2\xFA\xB7\xD6");

    // A missing file is made, with LF line ends.
    const fs::path fresh = folder.path() / "new.ini";
    muhe::WriteScoreComments(fresh.string(), {{50, kMin}});
    EXPECT_EQ(ReadTestFile(fresh), "[description]\n50=" + kMin + "\n");
}

// What would not read back as given, or is not GBK, is refused, and the file stays.
TEST(WriteScoreComments, RefusesWhatWouldNotReadBack)
{
    const TestFolder folder("comments");
    const fs::path path = folder.path() / "config.ini";
    WriteTestFile(path, kCommentFile);
    const std::vector<std::pair<int32_t, std::string>> refused[] = {
        {{55, "x"}},
        {{110, "x"}},
        {{-10, "x"}},
        {{60, "\x81\x30\x81\x30"}}, // a four-byte GB18030 code: beyond GBK
        {{60, "\xFF\xFF"}},
        {{60, "\xE9"}}, // half a character
        {{60, "a\r\n70=b"}},
        {{60, " a"}},
        {{60, "\"a\""}},
        {{60, std::string("a\0b", 3)}},
        {{60, std::string(muhe::IniFile::kMaxValueBytes + 1, 'a')}},
        {{0, "ok"}, {60, "\x81\x30\x81\x30"}},
    };
    for (const auto& comments : refused) {
        EXPECT_THROW(muhe::WriteScoreComments(path.string(), comments), muhe::SettingValueError)
            << comments.back().first;
        EXPECT_EQ(ReadTestFile(path), kCommentFile);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << "nothing beside";
}

} // namespace

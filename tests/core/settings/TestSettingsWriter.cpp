// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TestFolder.h"
#include "common/FileReplacement.h"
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

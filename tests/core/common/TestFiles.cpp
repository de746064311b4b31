// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TestFolder.h"
#include "bank/BankFolder.h"
#include "common/Files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Tests ResolveAppFile, which finds a path below a folder by its exact name first, and otherwise
// by matching each part of the path in any letter case. It returns the exact path when nothing
// matches. The tests also cover BankFolder, which finds both bank files this way whether made
// beside the program or from a named folder. Each test builds its files with touch in its own
// temporary folder.
class ResolveAppFileTest : public testing::Test
{
protected:
    void touch(const std::string& relative)
    {
        fs::create_directories((m_root / relative).parent_path());
        // Parent folders are made first, and one byte is written so that the file exists.
        std::ofstream(m_root / relative) << "x";
    }

    muhe::test::TestFolder m_testFolder{"muhe-files"};
    fs::path m_root = m_testFolder.path();
    // The trailing slash lets the expected paths be written as m_folder plus the relative name.
    std::string m_folder = m_root.string() + "/";
};

TEST_F(ResolveAppFileTest, ExactNameWins)
{
    touch("data/dict.dat");
    touch("data/DICT.DAT");
    EXPECT_EQ(muhe::ResolveAppFile(m_folder, "data/dict.dat"), m_folder + "data/dict.dat");
}

TEST_F(ResolveAppFileTest, FindsNamesInAnotherCase)
{
    touch("DATA/DICT.DAT");
    EXPECT_EQ(muhe::ResolveAppFile(m_folder, "data/dict.dat"), m_folder + "DATA/DICT.DAT");
}

// A bank copied in from another system: both files are found, beside the program
// and in a folder named on the command line; a new bank gets the exact names.
TEST_F(ResolveAppFileTest, BankFolderFindsItsFilesInAnotherCase)
{
    touch("DATA/DICT.DAT");
    touch("DATA/Dict2.Dat");
    const muhe::BankPaths beside = muhe::BankFolder::BesideProgram(m_folder).files();
    EXPECT_EQ(beside.dictFileName, m_folder + "DATA/DICT.DAT");
    EXPECT_EQ(beside.dict2FileName, m_folder + "DATA/Dict2.Dat");
    const muhe::BankFolder named((m_root / "DATA").string());
    EXPECT_EQ(named.files().dictFileName, m_folder + "DATA/DICT.DAT");
    EXPECT_EQ(named.files().dict2FileName, m_folder + "DATA/Dict2.Dat");
    // questionsFile and keyFile return the lower-case names even though files in another case
    // exist.
    EXPECT_EQ(named.questionsFile(), m_folder + "DATA/dict.dat");
    EXPECT_EQ(named.keyFile(), m_folder + "DATA/dict2.dat");
}

TEST_F(ResolveAppFileTest, MissingFileGivesTheExactPath)
{
    touch("data/other.dat");
    const std::string resolved = muhe::ResolveAppFile(m_folder, "data/dict.dat");
    EXPECT_EQ(resolved, m_folder + "data/dict.dat");
    EXPECT_FALSE(muhe::FileExists(resolved));
}

TEST_F(ResolveAppFileTest, FolderIsNotAFile)
{
    // A folder at the resolved name must not count as an existing file.
    fs::create_directories(m_root / "data" / "dict.dat");
    EXPECT_FALSE(muhe::FileExists(muhe::ResolveAppFile(m_folder, "data/dict.dat")));
}

} // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TestFolder.h"
#include "common/Files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class ResolveAppFileTest : public testing::Test
{
protected:
    void touch(const std::string& relative)
    {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << "x";
    }

    muhe::test::TestFolder m_testFolder{"muhe-files"};
    fs::path m_root = m_testFolder.path();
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

TEST_F(ResolveAppFileTest, MissingFileGivesTheExactPath)
{
    touch("data/other.dat");
    const std::string resolved = muhe::ResolveAppFile(m_folder, "data/dict.dat");
    EXPECT_EQ(resolved, m_folder + "data/dict.dat");
    EXPECT_FALSE(muhe::FileExists(resolved));
}

TEST_F(ResolveAppFileTest, FolderIsNotAFile)
{
    fs::create_directories(m_root / "data" / "dict.dat");
    EXPECT_FALSE(muhe::FileExists(muhe::ResolveAppFile(m_folder, "data/dict.dat")));
}

} // namespace

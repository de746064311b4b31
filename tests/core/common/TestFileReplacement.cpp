// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TestFolder.h"
#include "common/FileReplacement.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using muhe::test::ReadTestFile;
using muhe::test::WriteTestFile;

// Every name in folder but those given.
std::vector<std::string> namesBesides(const fs::path& folder, const std::vector<std::string>& known)
{
    // Tests FileReplacement, which gathers new content for a file and puts it in place only when
    // commit() is called. Until then the old file reads as before, and dropping the object without
    // commit leaves the folder as it was. The target keeps its permissions across the swap. Its
    // temporary names follow "." + target name + ".part-" + six letters or digits, as IsPartFileOf
    // checks: leftovers with such names are removed, and links found there are never written
    // through. namesBesides lists the other entries in the folder to show that nothing is left
    // behind.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            names.push_back(name);
    }
    return names;
}

class FileReplacementTest : public testing::Test
{
protected:
    muhe::test::TestFolder m_testFolder{"muhe-file-replacement"};
    // This member is built after m_testFolder because members are initialised in declaration
    // order.
    fs::path m_folder = m_testFolder.path();
};

TEST_F(FileReplacementTest, ReplacesTheWholeFileAndKeepsItsRights)
{
    const fs::path target = m_folder / "out.txt";
    WriteTestFile(target, "older and longer content\n");
    // Owner-only rights make the check after commit show that they were carried over rather than
    // reset.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    // More than the buffer, so that the content goes out in several writes.
    const std::string content = std::string(200 * 1024, 'x') + "end\n";
    {
        muhe::FileReplacement file(target.string());
        file.write(content.substr(0, 10));
        file.write(content.substr(10));
        // Until the commit the old file stays as it was.
        EXPECT_EQ(ReadTestFile(target), "older and longer content\n");
        file.commit();
    }
    EXPECT_TRUE(ReadTestFile(target) == content);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(namesBesides(m_folder, {"out.txt"}), std::vector<std::string>{});
}

TEST_F(FileReplacementTest, WithoutCommitNothingChanges)
{
    const fs::path target = m_folder / "out.txt";
    WriteTestFile(target, "old\n");
    {
        muhe::FileReplacement file(target.string());
        // Dropping the object without commit must discard 100 KiB of written data along with its
        // temporary file.
        file.write(std::string(100 * 1024, 'n'));
    }
    EXPECT_EQ(ReadTestFile(target), "old\n");
    EXPECT_EQ(namesBesides(m_folder, {"out.txt"}), std::vector<std::string>{});

    // A file that did not exist is not made either.
    {
        muhe::FileReplacement file((m_folder / "new.txt").string());
    }
    EXPECT_FALSE(fs::exists(m_folder / "new.txt"));
}

// Links planted where a writer might write never lead it elsewhere, and a file of
// ours that a killed run left is cleared; files that only look alike stay.
TEST_F(FileReplacementTest, LeftoversGoAndPlantedLinksLeadNowhere)
{
    const fs::path victim = m_folder / "victim";
    WriteTestFile(victim, "precious\n");
    // The first two names match the part-file pattern and must be removed. The last two do not
    // match and must stay.
    const std::vector<std::string> planted = {".out.txt.part-AAAAAA", ".out.txt.part-zz9Zz9", "out.txt.part",
                                              "out.txt.new"};
    for (const std::string& name : planted)
        fs::create_symlink(victim, m_folder / name);
    // A real file at a matching name stands for what a killed run left behind, and it must be
    // removed as well.
    WriteTestFile(m_folder / ".out.txt.part-Left01", "left by a killed run");
    // Each name misses the pattern in one way: a five-character suffix, a '!' character, another
    // target name or no leading dot.
    const std::vector<std::string> alike = {".out.txt.part-Left0", ".out.txt.part-Left0!", ".other.part-Left01",
                                            "out.txt.part-Left01"};
    for (const std::string& name : alike)
        WriteTestFile(m_folder / name, "not ours");

    muhe::FileReplacement file((m_folder / "out.txt").string());
    file.write("new\n");
    file.commit();

    EXPECT_EQ(ReadTestFile(m_folder / "out.txt"), "new\n");
    EXPECT_EQ(ReadTestFile(victim), "precious\n");
    for (const char* name : {".out.txt.part-AAAAAA", ".out.txt.part-zz9Zz9", ".out.txt.part-Left01"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_folder / name))) << name;
    for (const std::string& name : alike)
        EXPECT_EQ(ReadTestFile(m_folder / name), "not ours") << name;
    // Links at names that are not ours are left alone, and were never written through.
    EXPECT_TRUE(fs::is_symlink(m_folder / "out.txt.part"));
    EXPECT_TRUE(fs::is_symlink(m_folder / "out.txt.new"));
}

// The file of a writer that is still at work is no leftover.
TEST_F(FileReplacementTest, TwoWritersOfOneFileBothFinish)
{
    const fs::path target = m_folder / "out.txt";
    muhe::FileReplacement first(target.string());
    first.write("first\n");
    // The second writer opens while the first still holds its part file, and must not clear that
    // file as a leftover.
    muhe::FileReplacement second(target.string());
    second.write("second\n");
    first.commit();
    EXPECT_EQ(ReadTestFile(target), "first\n");
    second.commit();
    EXPECT_EQ(ReadTestFile(target), "second\n");
}

TEST_F(FileReplacementTest, FailuresNameTheFileAndTheReason)
{
    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {(m_folder / "missing" / "out.txt").string(), "the folder does not exist"},
        {(m_folder / "..").string() + "/", "names a folder"},
    };
    // Both a missing parent folder and a path ending in a slash must fail in the constructor with
    // FileWriteError.
    for (const auto& c : cases) {
        try {
            muhe::FileReplacement file(c.path);
            ADD_FAILURE() << c.path << " was opened";
        } catch (const muhe::FileWriteError& error) {
            // rfind starting at position 0 only matches at the start, so this checks that the
            // message begins with "cannot write <path>: ".
            EXPECT_EQ(std::string(error.what()).rfind("cannot write " + c.path + ": ", 0), 0u) << error.what();
            EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.what();
        }
    }
    // DescribeFileError turns an errno value into the reason text that these errors carry.
    EXPECT_EQ(muhe::DescribeFileError(ENOSPC), "no space left on the device");
}

TEST(PartFileNames, OnlyOurOwnPattern)
{
    const struct
    {
        const char* fileName;
        bool ours;
    } cases[] = {
        {".dict.dat.part-a1B2c3", true},  {".dict.dat.part-a1B2c", false}, {".dict.dat.part-a1B2c3d", false},
        {".dict.dat.part-a1B2c.", false}, {"dict.dat.part-a1B2c3", false}, {".dict2.dat.part-a1B2c3", false},
        {".dict.dat.new-a1B2c3", false},  {"dict.dat.new", false},
    };
    // Only the exact pattern counts, e.g. a part file of dict2.dat is not one of dict.dat.
    for (const auto& c : cases)
        EXPECT_EQ(muhe::IsPartFileOf(c.fileName, "dict.dat"), c.ours) << c.fileName;
}

} // namespace

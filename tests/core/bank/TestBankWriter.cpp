// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "SampleBank.h"
#include "TestFolder.h"
#include "bank/AesEncrypt.h"
#include "bank/BankLoader.h"
#include "bank/BankWriter.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using muhe::test::ReadTestFile;
using muhe::test::WriteTestFile;

const std::string kKey = "Writer-Test-Key1";
const std::string kOtherKey = "Another-Key-0002";

class BankWriterTest : public testing::Test
{
protected:
    // The lines of the bank in the folder as the quiz loads them, or its message.
    std::vector<std::string> load() const
    {
        muhe::QuestionList list;
        std::string message;
        if (!muhe::LoadQuestionBank({(m_folder / "dict.dat").string(), (m_folder / "dict2.dat").string()}, list,
                                    message))
            return {"refused: " + message};
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < list.size(); ++i)
            lines.emplace_back(list.at(i));
        return lines;
    }

    void write(const std::vector<std::string>& lines, const std::string& key) const
    {
        muhe::WriteBankFiles(m_folder.string(), muhe::BuildBankFiles(muhe::JoinBankLines(lines), key));
    }

    muhe::test::TestFolder m_testFolder{"muhe-bank-writer"};
    fs::path m_folder = m_testFolder.path() / "data";
};

TEST_F(BankWriterTest, TheFolderKeepsItsKeyAndDict2Untouched)
{
    const std::vector<std::string> oldBank = muhe::test::SampleBankLines(40, 1);
    const std::vector<std::string> newBank = muhe::test::SampleBankLines(60, 2);
    write(oldBank, kKey);
    const std::string dict2 = ReadTestFile(m_folder / "dict2.dat");
    EXPECT_EQ(muhe::ReadFolderBankKey(m_folder.string()), kKey);

    // The same key, or one alike in its first 16 bytes, replaces dict.dat only.
    write(newBank, kKey + " and a tail that keys nothing");
    EXPECT_EQ(ReadTestFile(m_folder / "dict2.dat"), dict2);
    EXPECT_EQ(load(), newBank);

    // Another key would need both files replaced: refused, and the folder stays.
    const std::string dict = ReadTestFile(m_folder / "dict.dat");
    EXPECT_THROW(write(oldBank, kOtherKey), muhe::BankKeyConflict);
    EXPECT_EQ(ReadTestFile(m_folder / "dict.dat"), dict);
    EXPECT_EQ(ReadTestFile(m_folder / "dict2.dat"), dict2);
    EXPECT_EQ(load(), newBank);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 2);
}

// Where the folder has no key the quiz would take, any key goes in, with both files.
TEST_F(BankWriterTest, AFolderWithoutAUsableKeyTakesANewOne)
{
    const std::vector<std::string> bank = muhe::test::SampleBankLines(20, 3);
    const struct
    {
        const char* name;
        const char* dict2; // nullptr: no dict2.dat
    } cases[] = {{"noKeyFile", nullptr}, {"damagedKeyFile", "not an item container"}, {"emptyKeyFile", ""}};
    for (const auto& c : cases) {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        WriteTestFile(m_folder / "dict.dat", "an old dict.dat that no key reads");
        if (c.dict2)
            WriteTestFile(m_folder / "dict2.dat", c.dict2);
        EXPECT_EQ(muhe::ReadFolderBankKey(m_folder.string()), std::nullopt) << c.name;
        write(bank, kOtherKey);
        EXPECT_EQ(load(), bank) << c.name;
        EXPECT_EQ(muhe::ReadFolderBankKey(m_folder.string()), kOtherKey) << c.name;
    }
}

TEST_F(BankWriterTest, PairsFromDifferentPacksDoNotBelongTogether)
{
    const muhe::BankPaths paths{(m_folder / "dict.dat").string(), (m_folder / "dict2.dat").string()};
    fs::create_directories(m_folder);
    EXPECT_TRUE(muhe::BankFilesBelongTogether(paths)); // nothing to judge: the loader says what is missing

    const struct
    {
        const char* name;
        std::vector<std::string> lines;
    } banks[] = {
        {"sample", muhe::test::SampleBankLines(300, 4)},
        {"oneShortLine", {"q\xA1\xF6\xA3\xC1.x||\xA3\xC2.y\xA1\xF6x"}},
    };
    for (const auto& bank : banks) {
        fs::remove_all(m_folder);
        write(bank.lines, kKey);
        EXPECT_TRUE(muhe::BankFilesBelongTogether(paths)) << bank.name;
        // dict.dat of another pack, under another key, beside this dict2.dat.
        WriteTestFile(m_folder / "dict.dat",
                      muhe::EncryptBankText(muhe::JoinBankLines(bank.lines), kOtherKey, muhe::kBankPrefix));
        EXPECT_FALSE(muhe::BankFilesBelongTogether(paths)) << bank.name;
    }
}

TEST(LooksLikeBankText, TextOrNoise)
{
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 4096; ++i)
        noise.push_back(static_cast<char>(random() & 0xFF));
    const std::string sample = muhe::JoinBankLines(muhe::test::SampleBankLines(50, 5));
    const struct
    {
        const char* name;
        std::string plaintext;
        bool text;
    } cases[] = {
        {"bankText", sample, true},
        {"bankTextWithFiller", sample + std::string(13, '\0'), true},
        {"onlyFiller", std::string(32, '\0'), true},
        {"shorterThanAProbe", noise.substr(0, 15), true},
        {"aFewOddBytesInText", sample.substr(0, 200) + "\xFF\xFF\x01" + sample.substr(200, 200), true},
        {"noise", noise, false},
        {"oneBlockOfNoise", noise.substr(0, 32), false},
        {"noiseAfterALine", sample.substr(0, sample.find('\n') + 1) + noise, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(muhe::LooksLikeBankText(c.plaintext), c.text) << c.name;
}

} // namespace

// Which kept banks are earlier than the one in use goes by the files' times of writing:
// a pack after the clock was set back (a kiosk without a clock battery) still writes
// the newest bank, and a clock too coarse to tell two packs apart does not merge them.
TEST_F(BankWriterTest, APackIsTheNewestBankWhateverTheClockSays)
{
    const auto keep = [&](int seed) {
        muhe::WriteBankFiles(m_folder.string(),
                             muhe::BuildBankFiles(muhe::JoinBankLines(muhe::test::SampleBankLines(20, seed)), kKey),
                             muhe::PreviousBank::Keep);
    };
    write(muhe::test::SampleBankLines(20, 1), kKey);
    // The bank in use was written "tomorrow" by the clock of the day.
    const timespec tomorrow[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (m_folder / "dict.dat").c_str(), tomorrow, 0), 0);
    keep(2);
    keep(3);
    const muhe::KeptBanks kept = muhe::ReadKeptBanks(m_folder.string());
    EXPECT_EQ(kept.count, 2);
    EXPECT_EQ(kept.earlier, 2);
    muhe::RestorePreviousBank(m_folder.string());
    EXPECT_EQ(load(), muhe::test::SampleBankLines(20, 2));
    EXPECT_EQ(muhe::ReadKeptBanks(m_folder.string()).earlier, 1);
}

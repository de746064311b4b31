// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TestFolder.h"
#include "bank/BankLoader.h"
#include "bank/BankWriter.h"
#include "quiz/QuizBank.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSeparator = "\xA1\xF6"; // ■

// A line with answers; its first answer as given (an empty one, or one that is only
// a prefix, cannot be answered).
std::string Line(const std::string& firstAnswer)
{
    std::string question;
    for (int i = 0; i < 210; ++i)
        question += "\xCE\xCA"; // 问, a question past 200 characters
    return question + kSeparator + firstAnswer + "||\xA3\xC2.\xB4\xF0" + kSeparator + "\xB4\xF0";
}
const std::string kAnswerable = Line("\xA3\xC1.\xCB\xAE"); // Ａ.水
const std::string kOnlyPrefix = Line("\xA3\xC1.");         // Ａ.
const std::string kNoAnswers = "\xCE\xCA" + kSeparator + kSeparator + "\xB4\xF0";
const std::string kTooFewFields = "\xCE\xCA\xCC\xE2";

struct BankCase
{
    const char* name;
    std::vector<std::string> lines;
    int64_t answerable;
    bool refused;
};

class QuizBankCases : public testing::TestWithParam<BankCase>
{};

// The count that can be answered and the refusal, through the load as the quiz does it.
TEST_P(QuizBankCases, CountsWhatCanBeAnsweredAndRefusesNothing)
{
    const BankCase& row = GetParam();
    muhe::test::TestFolder folder("quiz-bank");
    muhe::WriteBankFiles(folder.path().string(),
                         muhe::BuildBankFiles(muhe::JoinBankLines(row.lines), "quiz-bank-key-01"));
    const muhe::BankPaths paths{(folder.path() / "dict.dat").string(), (folder.path() / "dict2.dat").string()};
    uint32_t ticks = 0xFFFFFFF0u; // the load's time is measured across the counter's wrap
    const muhe::QuizBank::Loaded loaded = muhe::QuizBank::Load(
        paths, [&] { return ticks += 20; }, "2026-12-14 10:43:49");
    ASSERT_TRUE(loaded.bank) << loaded.message;
    const muhe::QuizBank& bank = *loaded.bank;
    EXPECT_EQ(bank.lineCount(), static_cast<int64_t>(row.lines.size()));
    EXPECT_EQ(bank.answerable(), row.answerable);
    EXPECT_EQ(bank.refusal().has_value(), row.refused);
    EXPECT_EQ(bank.figures().dictBytes, static_cast<int64_t>(fs::file_size(paths.dictFileName)));
    EXPECT_EQ(bank.figures().loadMilliseconds, 20u);
    EXPECT_EQ(bank.figures().loadedAt, "2026-12-14 10:43:49");
    EXPECT_EQ(bank.logLine("bank loaded"), "bank loaded: " + std::to_string(row.lines.size()) + " lines, " +
                                               std::to_string(row.answerable) + " to answer, dict.dat " +
                                               std::to_string(bank.figures().dictBytes) + " bytes, in 20 ms");
}

INSTANTIATE_TEST_SUITE_P(
    Banks, QuizBankCases,
    testing::Values(BankCase{"all", {kAnswerable, kAnswerable, kAnswerable}, 3, false},
                    BankCase{"one of many", {kTooFewFields, kOnlyPrefix, kAnswerable, kNoAnswers, ""}, 1, false},
                    // Lines not in the bank's form, as two files of different packs give.
                    BankCase{"none", {kTooFewFields, kOnlyPrefix, kNoAnswers}, 0, true},
                    BankCase{"blank lines", {"", " ", ""}, 0, true}),
    [](const testing::TestParamInfo<BankCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        return name;
    });

// A load that fails gives the loader's message and no bank; the bank in use is the
// caller's and stays as it was.
TEST(QuizBank, GivesTheLoadersMessageWhenTheFilesDoNotLoad)
{
    muhe::test::TestFolder folder("quiz-bank");
    const muhe::BankPaths paths{(folder.path() / "dict.dat").string(), (folder.path() / "dict2.dat").string()};
    int reads = 0;
    const muhe::QuizBank::Loaded missing = muhe::QuizBank::Load(
        paths,
        [&] {
            ++reads;
            return 0u;
        },
        "now");
    EXPECT_FALSE(missing.bank);
    EXPECT_EQ(missing.message, muhe::bankmessages::kBankMissing);
    EXPECT_EQ(reads, 1);

    // The bank without its key file.
    muhe::WriteBankFiles(folder.path().string(), muhe::BuildBankFiles(kAnswerable, "quiz-bank-key-01"));
    fs::remove(paths.dict2FileName);
    const muhe::QuizBank::Loaded keyless = muhe::QuizBank::Load(
        paths, [] { return 0u; }, "now");
    EXPECT_FALSE(keyless.bank);
    EXPECT_EQ(keyless.message, muhe::bankmessages::kKeyFileMissing);
}

TEST(QuizBank, AnEmptyBankIsRefused)
{
    const muhe::QuizBank none;
    EXPECT_EQ(none.lineCount(), 0);
    EXPECT_EQ(none.refusal(), muhe::QuizBank::Refusal::NothingToAnswer);
}

} // namespace

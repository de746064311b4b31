// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "SampleBank.h"
#include "quiz/QuestionRecord.h"
#include "stats/QuestionIdentity.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using muhe::ParseQuestionRecord;
using muhe::stats::IdentifyQuestion;

// "下列哪一座城市是中国的首都？" in GBK, and its answers.
const std::string kQuestion = "\xCF\xC2\xC1\xD0\xC4\xC4\xD2\xBB\xD7\xF9\xB3\xC7\xCA\xD0\xCA\xC7\xD6\xD0\xB9\xFA"
                              "\xB5\xC4\xCA\xD7\xB6\xBC\xA3\xBF";
const std::string kBeijing = "\xB1\xB1\xBE\xA9";   // 北京
const std::string kShanghai = "\xC9\xCF\xBA\xA3";  // 上海
const std::string kGuangzhou = "\xB9\xE3\xD6\xDD"; // 广州
const std::string kSquare = "\xA1\xF6";            // ■
const char* const kLetters[] = {"\xA3\xC1.", "\xA3\xC2.", "\xA3\xC3.", "\xA3\xC4."};

// Builds a bank line: the question, kSquare, each answer with prefix kLetters[i] and joined by
// "||", kSquare, then the right answer's text. kLetters has four entries, so at most four answers
// fit. Three answers give question■p0 x||p1 y||p2 z■right, where p0 to p2 are the first three
// prefixes.
std::string Line(const std::string& question, const std::vector<std::string>& answers, const std::string& right)
{
    std::string line = question + kSquare;
    for (std::size_t i = 0; i < answers.size(); ++i)
        line += (i ? "||" : "") + std::string(kLetters[i]) + answers[i];
    return line + kSquare + right;
}

// The three records differ only in the order of the answers, in which prefix each answer carries,
// and in stray spaces around the parts. The identity must ignore all of these. canonicalOfShown
// maps each shown position to the answer's index in the canonical list.
TEST(QuestionIdentity, SurvivesNewOrderAndLettersAndKeepsTheChosenAnswer)
{
    const auto first =
        IdentifyQuestion(ParseQuestionRecord(Line(kQuestion, {kBeijing, kShanghai, kGuangzhou}, kBeijing)));
    const auto moved =
        IdentifyQuestion(ParseQuestionRecord(Line(kQuestion, {kGuangzhou, kBeijing, kShanghai}, kBeijing)));
    const auto spaced =
        IdentifyQuestion(ParseQuestionRecord("  " + kQuestion + " " + kSquare + " \xA3\xC1. " + kShanghai +
                                             " || \xA3\xC2." + kBeijing + "||" + kGuangzhou + kSquare + kBeijing));
    EXPECT_EQ(first.identity, moved.identity);
    EXPECT_EQ(first.identity, spaced.identity);
    // The canonical answers are equal even though the shown order differs, so they do not follow
    // the order in which the answers were shown.
    EXPECT_EQ(first.answers, moved.answers);
    // Line A of the first and line B of the second are both 北京, the key.
    EXPECT_EQ(first.canonicalOfShown[0], moved.canonicalOfShown[1]);
    // key is the canonical index of the right answer, so it equals the canonical index of the
    // position where that answer was shown.
    EXPECT_EQ(first.key, first.canonicalOfShown[0]);
    EXPECT_EQ(moved.key, first.key);
    // Only three answers are shown, so shown position 3 has no canonical answer and maps to -1.
    EXPECT_EQ(first.canonicalOfShown[3], -1);
    EXPECT_EQ(first.text, kQuestion);
}

// The right answer is left out of the identity. A corrected key therefore keeps the same question,
// and a right answer that matches none of the answers gives key -1.
TEST(QuestionIdentity, ACorrectedKeyKeepsTheQuestionAndChangedWordsMakeANewOne)
{
    const std::vector<std::string> answers{kBeijing, kShanghai, kGuangzhou};
    const auto original = IdentifyQuestion(ParseQuestionRecord(Line(kQuestion, answers, kShanghai)));
    const auto corrected = IdentifyQuestion(ParseQuestionRecord(Line(kQuestion, answers, kBeijing)));
    EXPECT_EQ(original.identity, corrected.identity);
    EXPECT_NE(original.key, corrected.key);

    const auto noKey = IdentifyQuestion(ParseQuestionRecord(Line(kQuestion, answers, "\xCE\xF7\xB0\xB2"))); // 西安
    EXPECT_EQ(noKey.identity, original.identity);
    EXPECT_EQ(noKey.key, -1);

    // Four variants are added: one extra character in the question, one answer replaced, one
    // answer dropped, and the same characters split at another answer boundary. Each must give an
    // identity of its own, so the set ends at five.
    std::set<std::uint64_t> identities{original.identity};
    identities.insert(IdentifyQuestion(ParseQuestionRecord(Line(kQuestion + "?", answers, kBeijing))).identity);
    identities.insert(
        IdentifyQuestion(ParseQuestionRecord(Line(kQuestion, {kBeijing, kShanghai, "\xCE\xF7\xB0\xB2"}, kBeijing)))
            .identity);
    identities.insert(IdentifyQuestion(ParseQuestionRecord(Line(kQuestion, {kBeijing, kShanghai}, kBeijing))).identity);
    // The answers' boundaries count: 北京|上海 is not 北|京上海.
    identities.insert(IdentifyQuestion(ParseQuestionRecord(Line(
                                           kQuestion, {"\xB1\xB1", "\xBE\xA9" + kShanghai, kGuangzhou}, "\xB1\xB1")))
                          .identity);
    EXPECT_EQ(identities.size(), 5U);
}

TEST(QuestionIdentity, StaysTheSameAcrossVersions)
{
    // The store keeps these numbers for years: the formula must never change. The value
    // is SHA-256 over the length-prefixed (64-bit little-endian) question and sorted
    // answers, computed independently with Python's hashlib.
    const auto identity =
        IdentifyQuestion(ParseQuestionRecord(Line(kQuestion, {kBeijing, kShanghai, kGuangzhou}, kBeijing)));
    EXPECT_EQ(identity.identity, 0x3b81447c6cf9781aULL);
}

TEST(QuestionIdentity, DistinctOverALargeBankAndOfLinesThatCannotBeShown)
{
    std::set<std::uint64_t> identities;
    // 20000 generated lines, with 7 as the seed; all must get different identities.
    const auto lines = muhe::test::SampleBankLines(20000, 7);
    for (const std::string& line : lines)
        identities.insert(muhe::stats::QuestionIdentityOfLine(line));
    EXPECT_EQ(identities.size(), lines.size());
    // 0 is never the identity of a real line, because QuestionIdentityOfLine returns 0 for a line
    // without the separator and answers, as the next check shows.
    EXPECT_EQ(identities.count(0), 0U);
    EXPECT_EQ(muhe::stats::QuestionIdentityOfLine(kQuestion), 0U);
    EXPECT_EQ(muhe::stats::BankIdentity("abc"), "ba7816bf8f01cfea"); // SHA-256("abc") begins so
}

} // namespace

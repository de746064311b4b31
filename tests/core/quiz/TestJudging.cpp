// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "quiz/Judging.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// GB2312 texts.
const std::string kBeijing = "\xB1\xB1\xBE\xA9";  // 北京
// 上 is C9 CF and 海 is BA A3, so byte 3 of this text is A3, the lead byte of the full-width letters
// below.
const std::string kShanghai = "\xC9\xCF\xBA\xA3"; // 上海: its second character ends in A3
// A full-width letter followed by an ASCII full stop: the prefix shape that RemoveAnswerPrefixes
// takes out.
const std::string kA = "\xA3\xC1.";               // "Ａ."
const std::string kB = "\xA3\xC2.";
const std::string kC = "\xA3\xC3.";
const std::string kD = "\xA3\xC4.";
// A double-byte blank that neither trimming nor prefix removal touches.
const std::string kFullWidthSpace = "\xA1\xA1";

// text is the raw answer, and expected is what is left after every prefix is removed.
struct PrefixCase
{
    const char* name;
    std::string text;
    std::string expected;
};

class RemoveAnswerPrefixesTest : public testing::TestWithParam<PrefixCase>
{};

TEST_P(RemoveAnswerPrefixesTest, Removes)
{
    EXPECT_EQ(muhe::RemoveAnswerPrefixes(GetParam().text), GetParam().expected);
}

// The Ａ pass runs before the Ｂ pass: a Ｂ removal that joins a new "Ａ." leaves it in place, while
// an Ａ removal that joins a "Ｂ." is caught later. A3 C1 without the full stop is kept, and after
// "Ａ." is removed a lone lead byte A3 at the end stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveAnswerPrefixesTest,
    testing::Values(PrefixCase{"none", kBeijing, kBeijing}, PrefixCase{"leading", kA + kBeijing, kBeijing},
                    PrefixCase{"inTheMiddle", kBeijing + kC + kShanghai + kC, kBeijing + kShanghai},
                    PrefixCase{"allFour", kA + "1" + kB + "2" + kC + "3" + kD + "4", "1234"},
                    PrefixCase{"allFourBackwards", kD + kC + kB + kA + "x", "x"},
                    // Each pass reads only the text it was given: removing the inner "Ａ."
                    // joins a new "Ａ." that the same pass does not see again.
                    PrefixCase{"passDoesNotRescan", "\xA3\xC1" + kA + ".x", kA + "x"},
                    // ...but a later pass sees what an earlier one joined.
                    PrefixCase{"laterPassSeesJoinedText", "\xA3\xC2" + kA + ".x", "x"},
                    PrefixCase{"earlierPassDoesNot", "\xA3\xC1" + kB + ".x", kA + "x"},
                    // 海 is BA A3; the A3 C1 2E after its first byte is not a prefix.
                    PrefixCase{"patternAcrossCharacterBoundary", kShanghai + "\xC1." + kBeijing,
                               kShanghai + "\xC1." + kBeijing},
                    PrefixCase{"fullWidthLowercaseKept", "\xA3\xE1.x", "\xA3\xE1.x"},
                    PrefixCase{"incompleteAtEnd", "x\xA3\xC1", "x\xA3\xC1"},
                    PrefixCase{"loneLeadByteAtEnd", "x" + kA + "\xA3", "x\xA3"}, PrefixCase{"empty", "", ""}),
    [](const testing::TestParamInfo<PrefixCase>& info) { return info.param.name; });

// answer is what was typed, and rightAnswer is the stored answer it is judged against.
struct JudgeCase
{
    const char* name;
    std::string answer;
    std::string rightAnswer;
    bool right;
};

class IsRightAnswerTest : public testing::TestWithParam<JudgeCase>
{};

TEST_P(IsRightAnswerTest, Judges)
{
    const JudgeCase& c = GetParam();
    EXPECT_EQ(muhe::IsRightAnswer(c.answer, c.rightAnswer), c.right);
}

// The typed answer is trimmed, stripped of prefixes and trimmed again, while the stored answer is
// only trimmed, so a prefixed stored answer matches nothing. Bytes must then match exactly: case
// counts, a full-width space is not trimmed, and an empty answer matches a stored single space.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsRightAnswerTest,
    testing::Values(JudgeCase{"prefixedAnswer", kA + kBeijing, kBeijing, true},
                    JudgeCase{"otherPrefix", kD + kBeijing, kBeijing, true},
                    JudgeCase{"plainAnswer", kBeijing, kBeijing, true},
                    JudgeCase{"blanksAroundAnswer", " \t" + kBeijing + " \r\n", kBeijing, true},
                    JudgeCase{"blanksAroundRightAnswer", kA + kBeijing, " " + kBeijing + "\t", true},
                    JudgeCase{"blankAfterPrefixTrimmedAgain", " " + kA + " " + kBeijing, kBeijing, true},
                    JudgeCase{"prefixedRightAnswerNeverMatchesPrefixed", kA + kBeijing, kA + kBeijing, false},
                    JudgeCase{"prefixedRightAnswerNeverMatchesPlain", kBeijing, kA + kBeijing, false},
                    JudgeCase{"otherAnswer", kA + kShanghai, kBeijing, false},
                    JudgeCase{"caseCounts", "Paris", "paris", false}, JudgeCase{"sameCase", "Paris", "Paris", true},
                    JudgeCase{"fullWidthSpaceBefore", kFullWidthSpace + kBeijing, kBeijing, false},
                    JudgeCase{"fullWidthSpaceAfter", kBeijing + kFullWidthSpace, kBeijing, false},
                    JudgeCase{"patternAcrossBoundaryStays", kShanghai + "\xC1." + kBeijing,
                              kShanghai + "\xC1." + kBeijing, true},
                    JudgeCase{"patternAcrossBoundaryNotCut", kShanghai + "\xC1." + kBeijing,
                              kShanghai.substr(0, 3) + kBeijing, false},
                    JudgeCase{"emptyAgainstEmpty", "", " ", true}),
    [](const testing::TestParamInfo<JudgeCase>& info) { return info.param.name; });

// line is a whole question record, and lettered is what LetteredRightAnswer gives for it.
struct LetterCase
{
    const char* name;
    std::string line;
    int index; // -1: no line shown is right
    std::string lettered;
};

class LetteredRightAnswerTest : public testing::TestWithParam<LetterCase>
{};

// "Ｃ．" is A3 C3 A3 AE: a full-width letter and a full-width full stop.
TEST_P(LetteredRightAnswerTest, NamesTheLineThatWasRight)
{
    // ParseQuestionRecord reads the ■-separated fields; RightAnswerIndex picks the first answer
    // line that judges as right, and LetteredRightAnswer names it by its full-width letter and
    // full stop.
    const LetterCase& c = GetParam();
    const muhe::QuestionRecord record = muhe::ParseQuestionRecord(c.line);
    const std::optional<std::size_t> index = muhe::RightAnswerIndex(record);
    EXPECT_EQ(index ? static_cast<int>(*index) : -1, c.index);
    EXPECT_EQ(muhe::LetteredRightAnswer(record), c.lettered);
}

// The field separator in a record, the same bytes as kBlackSquare in TestText.cpp.
const std::string kSep = "\xA1\xF6"; // ■

// A record reads question ■ answer lines joined by "||" ■ right answer, then an optional ■
// explanation. In "third" the line "Ｃ. 北京" loses its prefix and blank and matches, so index 2 is
// lettered A3 C3 A3 AE whatever stop the line used. With no right line among the first four, the
// stored answer comes back as it is; with a single answer line, the index is empty and so is the
// lettered text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LetteredRightAnswerTest,
    testing::Values(LetterCase{"third",
                               "q" + kSep + kA + kShanghai + "||" + kB + "x||" + kC + " " + kBeijing + kSep + kBeijing,
                               2, "\xA3\xC3\xA3\xAE" + kBeijing},
                    LetterCase{"withoutPrefixes", "q" + kSep + kBeijing + "||" + kShanghai + kSep + kShanghai, 1,
                               "\xA3\xC2\xA3\xAE" + kShanghai},
                    // An explanation changes nothing of the answer.
                    LetterCase{"withExplanation",
                               "q" + kSep + kA + kBeijing + "||" + kB + kShanghai + kSep + kBeijing + kSep + "e", 0,
                               "\xA3\xC1\xA3\xAE" + kBeijing},
                    // The first of two equal lines; a fifth line is never shown, so never right.
                    LetterCase{"firstOfTwo", "q" + kSep + "a||" + kBeijing + "||" + kBeijing + kSep + kBeijing, 1,
                               "\xA3\xC2\xA3\xAE" + kBeijing},
                    LetterCase{"fifthNotShown", "q" + kSep + "a||b||c||d||" + kBeijing + kSep + kBeijing, -1, kBeijing},
                    LetterCase{"noLineRight", "q" + kSep + "a||b" + kSep + kA + kBeijing, -1, kA + kBeijing},
                    LetterCase{"tooFewAnswers", "q" + kSep + kBeijing + kSep + kBeijing, -1, ""}),
    [](const testing::TestParamInfo<LetterCase>& info) { return info.param.name; });

} // namespace

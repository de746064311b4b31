// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "quiz/QuestionRecord.h"

#include <gtest/gtest.h>

using muhe::ByteList;
using muhe::RecordStatus;

namespace {

// GB2312 texts.
const std::string kSq = "\xA1\xF6";                // "■"
const std::string kBeijing = "\xB1\xB1\xBE\xA9";   // 北京
const std::string kShanghai = "\xC9\xCF\xBA\xA3";  // 上海
const std::string kGuangzhou = "\xB9\xE3\xD6\xDD"; // 广州
const std::string kShenzhen = "\xC9\xEE\xDB\xDA";  // 深圳
const std::string kCapital = "\xCA\xD7\xB6\xBC";   // 首都
// The letter prefix of an answer; a first answer holding only this prefix cannot be answered, as
// CanBeAnswered's cases show.
const std::string kA = "\xA3\xC1.";                // "Ａ."
const std::string kB = "\xA3\xC2.";
const std::string kC = "\xA3\xC3.";
const std::string kD = "\xA3\xC4.";
// 小鲫鱼 (D0 A1, F6 EA, D3 E3): the bytes A1 F6 of "■" stand across 小 and 鲫.
const std::string kLittleCrucian = "\xD0\xA1\xF6\xEA\xD3\xE3";

struct RecordCase
{
    const char* name;
    std::string line;
    // TooFewFields rows expect question, answers and right answer all empty; TooFewAnswers rows
    // keep question and answers but expect no right answer or explanation, even when the line has
    // them.
    RecordStatus status;
    std::string question;
    ByteList answers;
    std::string rightAnswer;
    // Defaults to empty so rows without an explanation can leave it out; emptyExplanationField
    // shows that an empty fourth field also gives an empty explanation, even with a fifth field
    // after it.
    std::string explanation = {};
};

class ParseQuestionRecordTest : public testing::TestWithParam<RecordCase>
{};

TEST_P(ParseQuestionRecordTest, SplitsTheLine)
{
    const RecordCase& c = GetParam();
    const muhe::QuestionRecord record = muhe::ParseQuestionRecord(c.line);
    // Every field is compared, not just the status, so a row also fails when a field its status
    // should clear is left filled.
    EXPECT_EQ(record.status, c.status);
    EXPECT_EQ(record.question, c.question);
    EXPECT_EQ(record.answers, c.answers);
    EXPECT_EQ(record.rightAnswer, c.rightAnswer);
    EXPECT_EQ(record.explanation, c.explanation);
    // The draw's quick check must agree with the full parse on every line.
    EXPECT_EQ(muhe::CanBeShown(c.line), c.status == RecordStatus::Shown);
}

// Four lettered answers joined by "||", shared by the rows that need a full question.
const std::string kFour = kA + kBeijing + "||" + kB + kShanghai + "||" + kC + kGuangzhou + "||" + kD + kShenzhen;

// Each field is trimmed of spaces, tabs, line ends and control bytes such as 0x01, 0x1F and 0, but
// not of 0x7F or the full-width space. A separator counts only where a character starts: in
// barAsTrailByte the '|' after 0x81 belongs to that character, so the split comes one bar later.
// tripleBar splits at the first "||" and keeps "|b". A blank answer between two separators stays
// as an empty answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseQuestionRecordTest,
    testing::Values(
        RecordCase{"fourAnswers",
                   kCapital + kSq + kFour + kSq + kBeijing,
                   RecordStatus::Shown,
                   kCapital,
                   {kA + kBeijing, kB + kShanghai, kC + kGuangzhou, kD + kShenzhen},
                   kBeijing},
        RecordCase{"threeAnswers", "Q" + kSq + "a||b||c" + kSq + "b", RecordStatus::Shown, "Q", {"a", "b", "c"}, "b"},
        RecordCase{"fiveAnswersAllKept",
                   "Q" + kSq + "a||b||c||d||e" + kSq + "e",
                   RecordStatus::Shown,
                   "Q",
                   {"a", "b", "c", "d", "e"},
                   "e"},
        RecordCase{"twoAnswersAreEnough", "Q" + kSq + "a||b" + kSq + "a", RecordStatus::Shown, "Q", {"a", "b"}, "a"},
        RecordCase{"oneAnswerKeepsTheQuestion",
                   "Q" + kSq + "only" + kSq + "only",
                   RecordStatus::TooFewAnswers,
                   "Q",
                   {"only"},
                   ""},
        RecordCase{"noAnswer", "Q" + kSq + " \t " + kSq + "x", RecordStatus::TooFewAnswers, "Q", {}, ""},
        RecordCase{
            "answerFieldEndsInSeparator", "Q" + kSq + "a||" + kSq + "a", RecordStatus::TooFewAnswers, "Q", {"a"}, ""},
        RecordCase{"twoFields", "Q" + kSq + "a||b", RecordStatus::TooFewFields, "", {}, ""},
        RecordCase{"trailingSeparatorAddsNoField", "Q" + kSq + "a||b" + kSq, RecordStatus::TooFewFields, "", {}, ""},
        RecordCase{"blankAfterTrailingSeparatorIsTrimmedAway",
                   "Q" + kSq + "a||b" + kSq + " \r\n",
                   RecordStatus::TooFewFields,
                   "",
                   {},
                   ""},
        RecordCase{"oneField", "just a question", RecordStatus::TooFewFields, "", {}, ""},
        RecordCase{"emptyLine", "", RecordStatus::TooFewFields, "", {}, ""},
        RecordCase{"blankLine", " \t\r", RecordStatus::TooFewFields, "", {}, ""},
        RecordCase{"emptyRightAnswerField", "Q" + kSq + "a||b" + kSq + kSq, RecordStatus::Shown, "Q", {"a", "b"}, ""},
        // The explanation: a fourth field changes nothing of the first three.
        RecordCase{"fourthFieldIsTheExplanation",
                   kCapital + kSq + kFour + kSq + kBeijing + kSq + " " + kBeijing + kCapital + " \t",
                   RecordStatus::Shown,
                   kCapital,
                   {kA + kBeijing, kB + kShanghai, kC + kGuangzhou, kD + kShenzhen},
                   kBeijing,
                   kBeijing + kCapital},
        RecordCase{"fieldsAfterTheFourthIgnored",
                   "Q" + kSq + "a||b" + kSq + "a" + kSq + "b" + kSq + "more",
                   RecordStatus::Shown,
                   "Q",
                   {"a", "b"},
                   "a",
                   "b"},
        RecordCase{"barsInTheExplanationAreText",
                   "Q" + kSq + "a||b" + kSq + "a" + kSq + "x||y",
                   RecordStatus::Shown,
                   "Q",
                   {"a", "b"},
                   "a",
                   "x||y"},
        RecordCase{"emptyExplanationField",
                   "Q" + kSq + "a||b" + kSq + "a" + kSq + kSq + "c",
                   RecordStatus::Shown,
                   "Q",
                   {"a", "b"},
                   "a"},
        RecordCase{"explanationOfALineThatCannotBeShown",
                   "Q" + kSq + "a" + kSq + "a" + kSq + "why",
                   RecordStatus::TooFewAnswers,
                   "Q",
                   {"a"},
                   ""},
        RecordCase{"blanksAndControlBytesAroundFields",
                   std::string("\x01\t Q \x1F", 6) + kSq + " \r a \t|| b\x7F \n" + kSq + std::string(" x \0", 4),
                   RecordStatus::Shown,
                   "Q",
                   {"a", "b\x7F"},
                   "x"},
        RecordCase{"fullWidthSpaceIsNotTrimmed",
                   "Q" + kSq +
                       "\xA1\xA1"
                       "a||b" +
                       kSq + "a\xA1\xA1",
                   RecordStatus::Shown,
                   "Q",
                   {"\xA1\xA1"
                    "a",
                    "b"},
                   "a\xA1\xA1"},
        RecordCase{"emptyQuestionField", kSq + "a||b" + kSq + "a", RecordStatus::Shown, "", {"a", "b"}, "a"},
        RecordCase{"emptyAnswerBetweenSeparators",
                   "Q" + kSq + "a|| ||b" + kSq + "b",
                   RecordStatus::Shown,
                   "Q",
                   {"a", "", "b"},
                   "b"},
        RecordCase{"tripleBar", "Q" + kSq + "a|||b" + kSq + "a", RecordStatus::Shown, "Q", {"a", "|b"}, "a"},
        // B0 A1 F6 A1 is two characters: the A1 F6 across them is no separator.
        RecordCase{"separatorAcrossGbCharacters",
                   "\xB0\xA1\xF6\xA1" + kSq + "a||b" + kSq + "a",
                   RecordStatus::Shown,
                   "\xB0\xA1\xF6\xA1",
                   {"a", "b"},
                   "a"},
        RecordCase{"littleCrucianCarp",
                   kLittleCrucian + kSq + kFour + kSq + kBeijing,
                   RecordStatus::Shown,
                   kLittleCrucian,
                   {kA + kBeijing, kB + kShanghai, kC + kGuangzhou, kD + kShenzhen},
                   kBeijing},
        // The same pair inside an answer and inside the right answer.
        RecordCase{"separatorAcrossCharactersInTheAnswers",
                   "Q" + kSq + "a" + kLittleCrucian + "||b" + kSq + "a" + kLittleCrucian,
                   RecordStatus::Shown,
                   "Q",
                   {"a" + kLittleCrucian, "b"},
                   "a" + kLittleCrucian},
        // A GBK character with '|' as its trail byte, right before the answer separator.
        RecordCase{
            "barAsTrailByte", "Q" + kSq + "a\x81|||b" + kSq + "b", RecordStatus::Shown, "Q", {"a\x81|", "b"}, "b"}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// A line counts only when it parses as shown and its first answer, once trimmed, holds more than
// the letter prefix: kA with blanks around it fails, while kA followed by a letter passes even
// when the second answer is kB alone.
TEST(CanBeAnswered, NeedsAFirstAnswerToClick)
{
    const std::pair<std::string, bool> cases[] = {
        {"Q" + kSq + "a||b" + kSq + "a", true},
        {"Q" + kSq + "  a || b " + kSq + "a", true},
        {"Q" + kSq + "||b" + kSq + "b", false},
        {"Q" + kSq + " \t||b||c" + kSq + "b", false},
        {"Q" + kSq + "a" + kSq + "a", false},
        {"Q" + kSq + "a||b", false},
        {kLittleCrucian + kSq + "a||b" + kSq + "a", true},
        {"Q" + kSq + kLittleCrucian + "||b" + kSq + "b", true},
        // Only the prefix, as an empty spreadsheet cell used to be written: nothing to judge.
        {"Q" + kSq + kA + "||" + kB + "b" + kSq + "b", false},
        {"Q" + kSq + " " + kA + " ||b" + kSq + "b", false},
        {"Q" + kSq + kA + "a||" + kB + kSq + "a", true},
    };
    for (const auto& [line, answerable] : cases)
        EXPECT_EQ(muhe::CanBeAnswered(line), answerable) << line;
}

// Only a name of the bank's own shape is a picture: nothing else is ever joined to
// the picture folder.
TEST(QuestionRecordPicture, OnlyAContentNameIsAPicture)
{
    // Sixty-four lowercase hex digits: the body a picture name must have.
    const std::string hex = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    // Only that body plus ".jpg" or ".png", after the usual trim, becomes the picture; another
    // letter case, one digit fewer or more, any path part or a trailing slash makes the field a
    // bad picture instead.
    const struct
    {
        std::string field;
        bool picture;
    } cases[] = {
        {hex + ".jpg", true},
        {hex + ".png", true},
        {" " + hex + ".png ", true}, // trimmed as every field
        {hex + ".gif", false},
        {hex + ".JPG", false},
        {"0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef.jpg", false},
        {hex.substr(1) + ".jpg", false},
        {hex + "0.jpg", false},
        {"../" + hex.substr(3) + ".jpg", false},
        {"/etc/passwd", false},
        {hex + ".jpg/", false},
        {hex + ".jpg\\", false},
        {"photo.jpg", false},
    };
    // Every case sits in a line that is otherwise shown, so only the fifth field changes from case
    // to case.
    for (const auto& c : cases) {
        // The two separators leave an empty fourth field, so c.field sits in the fifth, where the
        // picture name is read.
        const muhe::QuestionRecord record =
            muhe::ParseQuestionRecord("Q" + kSq + "a||b" + kSq + "a" + kSq + kSq + c.field);
        EXPECT_EQ(record.status, RecordStatus::Shown) << c.field;
        // Every case sets exactly one of the two, never both and never neither.
        EXPECT_EQ(!record.picture.empty(), c.picture) << c.field;
        EXPECT_EQ(record.badPicture, !c.picture) << c.field;
        // The picture field never spills into the explanation, which is empty here.
        EXPECT_TRUE(record.explanation.empty());
    }
    // With only four fields there is no picture field at all.
    EXPECT_TRUE(muhe::ParseQuestionRecord("Q" + kSq + "a||b" + kSq + "a" + kSq + "why").picture.empty());
    // An empty fifth field after a trailing separator is neither a picture nor a bad one.
    EXPECT_FALSE(muhe::ParseQuestionRecord("Q" + kSq + "a||b" + kSq + "a" + kSq + "why" + kSq).badPicture);
}

} // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "common/Gb2312.h"
#include "quiz/Judging.h"
#include "quiz/QuestionRecord.h"
#include "quiz/RecordWriter.h"

#include <gtest/gtest.h>

namespace {

using muhe::BankRecord;
using muhe::RecordField;

// Test text is written as UTF-8 source and converted, because the writer and the parser both work
// on GB2312 bytes.
std::string gb(const std::string& utf8)
{
    return muhe::Utf8ToGb2312(utf8);
}

// The writer puts fullwidth letter prefixes and '||' between answers and '■' between fields, and
// writes the right answer without a prefix, so IsRightAnswer must match the prefixed 'Ｃ.东海'
// against a plain '东海'.
TEST(RecordWriter, WritesALineTheParserReadsBack)
{
    const BankRecord record{gb("长江最终注入哪里？"), {gb("渤海"), gb("黄海"), gb("东海"), gb("南海")}, gb("东海")};
    const std::string line = muhe::WriteBankLine(record);
    EXPECT_EQ(muhe::Gb2312ToUtf8(line), "长江最终注入哪里？■Ａ.渤海||Ｂ.黄海||Ｃ.东海||Ｄ.南海■东海");
    const muhe::QuestionRecord parsed = muhe::ParseQuestionRecord(line);
    ASSERT_EQ(parsed.status, muhe::RecordStatus::Shown);
    ASSERT_EQ(parsed.answers.size(), 4u);
    EXPECT_TRUE(muhe::IsRightAnswer(parsed.answers[2], parsed.rightAnswer));
    // Prefixes are zero-based: index 4 gives the fifth letter, one past the four answers written
    // here.
    EXPECT_EQ(muhe::Gb2312ToUtf8(muhe::AnswerPrefix(4)), "Ｅ.");
}

// An empty explanation adds nothing, so the line ends at the right answer with no trailing '■'.
TEST(RecordWriter, WritesTheExplanationAsAFourthFieldOnlyWhenThereIsOne)
{
    const std::string three = gb("问■Ａ.甲||Ｂ.乙■甲");
    const struct
    {
        std::string explanation;
        std::string line;
    } cases[] = {
        {"", three},
        {gb("因为甲。"), three + gb("■因为甲。")},
        {gb("甲||乙都常见"), three + gb("■甲||乙都常见")}, // "||" separates nothing in the last field
    };
    // Each case must also parse back with the same explanation and still count as answerable.
    for (const auto& c : cases) {
        const BankRecord record{gb("问"), {gb("甲"), gb("乙")}, gb("甲"), c.explanation};
        const std::string line = muhe::WriteBankLine(record);
        EXPECT_EQ(line, c.line);
        const muhe::QuestionRecord parsed = muhe::ParseQuestionRecord(line);
        EXPECT_EQ(parsed.status, muhe::RecordStatus::Shown);
        EXPECT_EQ(parsed.rightAnswer, gb("甲"));
        EXPECT_EQ(parsed.explanation, c.explanation);
        EXPECT_TRUE(muhe::CanBeAnswered(line));
    }
}

TEST(RecordWriter, APictureIsAFifthFieldAfterTheExplanationFieldEvenAnEmptyOne)
{
    const std::string three = gb("问■Ａ.甲||Ｂ.乙■甲");
    const std::string name = std::string(64, 'a') + ".jpg";
    const struct
    {
        std::string explanation;
        std::string line;
    } cases[] = {
        {"", three + gb("■■") + name},
        {gb("因为甲。"), three + gb("■因为甲。■") + name},
    };
    for (const auto& c : cases) {
        BankRecord record{gb("问"), {gb("甲"), gb("乙")}, gb("甲"), c.explanation};
        // With a picture, the explanation field is written even when it is empty ('■■'), so the
        // name lands in the fifth field.
        record.picture = name;
        const std::string line = muhe::WriteBankLine(record);
        EXPECT_EQ(line, c.line);
        const muhe::QuestionRecord parsed = muhe::ParseQuestionRecord(line);
        EXPECT_EQ(parsed.explanation, c.explanation);
        EXPECT_EQ(parsed.picture, name);
        EXPECT_TRUE(muhe::CanBeAnswered(line));
    }
    BankRecord outside{gb("问"), {gb("甲"), gb("乙")}, gb("甲")};
    outside.picture = "../../etc/passwd";
    // This name is refused with std::invalid_argument rather than RecordFieldError.
    EXPECT_THROW(muhe::WriteBankLine(outside), std::invalid_argument);
}

// Each case gives the field kind, the answer index (0 when the field is not an answer), the byte
// offset inside that field, and the separator's bytes: for gb("甲■乙") the offset is 2, after the
// two bytes of 甲, and in '$-2|A^T||B|$' the lone '|' characters pass while '||' at 7 is reported.
TEST(RecordWriter, RefusesSeparatorsInEveryField)
{
    const struct
    {
        BankRecord record;
        RecordField::Kind kind;
        std::size_t answer;
        std::size_t offset;
        std::string separator;
    } cases[] = {
        {{gb("甲■乙"), {"a", "b"}, "a"}, RecordField::Kind::Question, 0, 2, "\xA1\xF6"},
        {{"q", {"a", "$-2|A^T||B|$"}, "a"}, RecordField::Kind::Answer, 1, 7, "||"},
        {{"q", {"a", "b"}, gb("a■")}, RecordField::Kind::RightAnswer, 0, 1, "\xA1\xF6"},
        // A "■" in the explanation would cut it short in the quiz.
        {{"q", {"a", "b"}, "a", gb("见■下")}, RecordField::Kind::Explanation, 0, 2, "\xA1\xF6"},
        // "x|" then "||" would read as "x" and "|Ｂ.y".
        {{"q", {"x|", "y"}, "y"}, RecordField::Kind::Answer, 0, 1, "|"},
    };
    for (const auto& c : cases) {
        try {
            muhe::WriteBankLine(c.record);
            ADD_FAILURE() << "written: " << c.record.question;
        } catch (const muhe::RecordFieldError& error) {
            EXPECT_EQ(error.field().kind, c.kind);
            EXPECT_EQ(error.field().answer, c.answer);
            EXPECT_EQ(error.offset(), c.offset);
            EXPECT_EQ(error.separator(), c.separator);
        }
    }
}

TEST(RecordWriter, SeparatorBytesAcrossTwoCharactersAreText)
{
    // 小鲫 is D0 A1 F6 EA: the bytes of "■" stand across the two characters. 關東 is
    // EA 50 96 7C in GBK: the second byte of 東 is "|", and the answer does not end in one.
    const BankRecord record{gb("小鲫鱼"), {gb("鱼类"), "x|y", gb("關東"), gb("關東|")}, gb("鱼类")};
    // The writer scans by character, so the '■' bytes that straddle 鲫's halves and the '|' trail
    // byte of 東 are not separators; 'x|y' and a '|' that ends the last answer are accepted.
    const std::string line = muhe::WriteBankLine(record);
    const muhe::QuestionRecord parsed = muhe::ParseQuestionRecord(line);
    EXPECT_EQ(parsed.question, gb("小鲫鱼"));
    ASSERT_EQ(parsed.answers.size(), 4u);
    // RemoveAnswerPrefixes strips the 'Ｃ.' the writer added.
    EXPECT_EQ(muhe::RemoveAnswerPrefixes(parsed.answers[2]), gb("關東"));

    // The same bytes, with "|" a character of its own, are refused before "||".
    try {
        // Here '|' is a character of its own and would run into the '||' join, so it is reported
        // at offset 4, after the four bytes of 關東.
        muhe::WriteBankLine({"q", {gb("關東|"), "y"}, "y"});
        ADD_FAILURE() << "written";
    } catch (const muhe::RecordFieldError& error) {
        EXPECT_EQ(error.offset(), 4u);
        EXPECT_EQ(error.separator(), "|");
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "RecordWriter.h"

#include "QuestionRecord.h"
#include "common/Text.h"

namespace muhe {

namespace {

// The last character is "|": a lead byte takes the next byte with it, so the trail
// byte 7C of a GBK character is no bar.
bool endsInBar(std::string_view text)
{
    // The walk must start at the front: a lone byte cannot tell whether it is a lead or a trail. A
    // lead byte at the very end counts as one character.
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        last = i;
        i += IsGbLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    // Empty text has no last character and never ends in a bar.
    return last != std::string_view::npos && text[last] == '|';
}

// Field separator is checked before the answer separator, so a field with both reports "■".
// Explanations skip "||" because only the answers field is cut at it.
void refuseSeparators(std::string_view text, RecordField field)
{
    const bool last = field.kind == RecordField::Kind::Explanation;
    for (const std::string_view separator : {kFieldSeparator, kAnswerSeparator}) {
        if (last && separator == kAnswerSeparator)
            continue;
        const std::size_t at = FindAtCharacter(text, separator);
        if (at != std::string_view::npos)
            throw RecordFieldError(field, at, separator);
    }
}

} // namespace

RecordFieldError::RecordFieldError(RecordField field, std::size_t offset, std::string_view separator)
    : std::runtime_error("a field holds a separator of the bank line"), m_field(field), m_offset(offset),
      m_separator(separator)
{}

std::string WriteBankLine(const BankRecord& record)
{
    // Fields are checked in line order, so the error names the first bad field, and the picture
    // name only after all text fields pass.
    refuseSeparators(record.question, {RecordField::Kind::Question, 0});
    for (std::size_t i = 0; i < record.answers.size(); ++i) {
        const std::string& answer = record.answers[i];
        refuseSeparators(answer, {RecordField::Kind::Answer, i});
        // "x|" followed by "||" reads as "x" and an answer that starts with "|".
        if (i + 1 < record.answers.size() && endsInBar(answer))
            throw RecordFieldError({RecordField::Kind::Answer, i}, answer.size() - 1, "|");
    }
    refuseSeparators(record.rightAnswer, {RecordField::Kind::RightAnswer, 0});
    refuseSeparators(record.explanation, {RecordField::Kind::Explanation, 0});
    if (!record.picture.empty() && !IsPictureName(record.picture))
        throw std::invalid_argument("a picture of a bank line is named by its content's hash");

    std::string line = record.question;
    line += kFieldSeparator;
    for (std::size_t i = 0; i < record.answers.size(); ++i) {
        if (i > 0)
            line += kAnswerSeparator;
        // Only answers get prefixes; IsRightAnswer strips them from the answer, so a plain right
        // answer matches.
        line += AnswerPrefix(i);
        line += record.answers[i];
    }
    line += kFieldSeparator;
    line += record.rightAnswer;
    // With a picture the explanation field is written even when empty, so the picture stays the
    // fifth field.
    if (!record.explanation.empty() || !record.picture.empty()) {
        line += kFieldSeparator;
        line += record.explanation;
    }
    if (!record.picture.empty()) {
        line += kFieldSeparator;
        line += record.picture;
    }
    return line;
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuestionRecord.h"

#include "Judging.h"

namespace muhe {

namespace {

// True when SplitAtCharacters(text, separator, ..., 0) would give at least `wanted`
// pieces. The n-th piece exists when the search for it starts before the end of
// the text: every found separator ends a piece, and the rest after the last one
// (if any) is the final piece.
bool hasPieces(std::string_view text, std::string_view separator, int wanted)
{
    if (separator.empty())
        return wanted <= 1 && !text.empty();
    std::size_t position = 0;
    int pieces = 0;
    while (position < text.size()) {
        if (++pieces >= wanted)
            return true;
        const std::size_t found = FindAtCharacter(text, separator, position);
        if (found == std::string_view::npos)
            return false;
        position = found + separator.size();
    }
    return false;
}

// The trimmed answers field of a trimmed line that has at least three fields,
// so that its first two separators are there.
std::string_view answersField(std::string_view text)
{
    const std::size_t begin = FindAtCharacter(text, kFieldSeparator) + kFieldSeparator.size();
    const std::size_t end = FindAtCharacter(text, kFieldSeparator, begin);
    return TrimView(text.substr(begin, end - begin));
}

} // namespace

QuestionRecord ParseQuestionRecord(std::string_view line)
{
    QuestionRecord record;
    ByteList fields;
    if (SplitAtCharacters(Trim(line), kFieldSeparator, fields, 0) < 3)
        return record;

    record.question = Trim(fields[0]);
    ByteList answers;
    SplitAtCharacters(Trim(fields[1]), kAnswerSeparator, answers, 0);
    record.answers.reserve(answers.size());
    for (const std::string& answer : answers)
        record.answers.push_back(Trim(answer));
    if (record.answers.size() < 2) {
        record.status = RecordStatus::TooFewAnswers;
        return record;
    }
    record.rightAnswer = Trim(fields[2]);
    if (fields.size() > 3)
        record.explanation = Trim(fields[3]);
    if (fields.size() > 4) {
        std::string picture = Trim(fields[4]);
        if (IsPictureName(picture))
            record.picture = std::move(picture);
        else
            record.badPicture = !picture.empty();
    }
    record.status = RecordStatus::Shown;
    return record;
}

bool IsPictureName(std::string_view name)
{
    constexpr std::size_t kHexDigits = 64;
    if (name.size() != kHexDigits + 4)
        return false;
    for (std::size_t i = 0; i < kHexDigits; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    const std::string_view extension = name.substr(kHexDigits);
    return extension == ".jpg" || extension == ".png";
}

bool CanBeShown(std::string_view line)
{
    const std::string_view text = TrimView(line);
    return hasPieces(text, kFieldSeparator, 3) && hasPieces(answersField(text), kAnswerSeparator, 2);
}

bool CanBeAnswered(std::string_view line)
{
    if (!CanBeShown(line))
        return false;
    const std::string_view answers = answersField(TrimView(line));
    const std::string_view first = TrimView(answers.substr(0, FindAtCharacter(answers, kAnswerSeparator)));
    // A first answer that is only its prefix ("Ａ.") leaves nothing to judge by.
    return !first.empty() && !TrimView(RemoveAnswerPrefixes(first)).empty();
}

} // namespace muhe

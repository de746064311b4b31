// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuestionRecord.h"

namespace muhe {

namespace {

// True when SplitString(text, separator, ..., 0) would give at least `wanted`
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
        const std::size_t found = text.find(separator, position);
        if (found == std::string_view::npos)
            return false;
        position = found + separator.size();
    }
    return false;
}

} // namespace

QuestionRecord ParseQuestionRecord(std::string_view line)
{
    QuestionRecord record;
    ByteList fields;
    if (SplitString(Trim(line), kFieldSeparator, fields, 0) < 3)
        return record;

    record.question = Trim(fields[0]);
    ByteList answers;
    SplitString(Trim(fields[1]), kAnswerSeparator, answers, 0);
    record.answers.reserve(answers.size());
    for (const std::string& answer : answers)
        record.answers.push_back(Trim(answer));
    if (record.answers.size() < 2) {
        record.status = RecordStatus::TooFewAnswers;
        return record;
    }
    record.rightAnswer = Trim(fields[2]);
    record.status = RecordStatus::Shown;
    return record;
}

bool CanBeShown(std::string_view line)
{
    const std::string_view text = TrimView(line);
    if (!hasPieces(text, kFieldSeparator, 3))
        return false;
    // Three pieces exist, so the first two separators were found.
    const std::size_t answersBegin = text.find(kFieldSeparator) + kFieldSeparator.size();
    const std::size_t answersEnd = text.find(kFieldSeparator, answersBegin);
    const std::string_view answers = TrimView(text.substr(answersBegin, answersEnd - answersBegin));
    return hasPieces(answers, kAnswerSeparator, 2);
}

} // namespace muhe

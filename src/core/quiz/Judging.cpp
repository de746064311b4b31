// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Judging.h"

#include "common/Text.h"

#include <algorithm>
#include <array>

namespace muhe {

namespace {

const std::array<std::string, kJudgedPrefixes>& judgedPrefixes()
{
    static const std::array<std::string, kJudgedPrefixes> prefixes = [] {
        std::array<std::string, kJudgedPrefixes> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = AnswerPrefix(i);
        return all;
    }();
    return prefixes;
}

std::string removeAll(std::string_view text, std::string_view prefix)
{
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, prefix.size(), prefix) == 0) {
            i += prefix.size();
            continue;
        }
        // A lead byte takes the next byte with it, whatever that is; a lead byte
        // at the very end stands alone.
        const std::size_t width = IsGbLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        result.append(text, i, width);
        i += width;
    }
    return result;
}

} // namespace

std::string AnswerPrefix(std::size_t index)
{
    // Ａ is A3 C1; the letters follow in order up to Ｚ.
    std::string prefix = "\xA3";
    prefix += static_cast<char>(0xC1 + static_cast<int>(index % 26));
    prefix += '.';
    return prefix;
}

std::string RemoveAnswerPrefixes(std::string_view text)
{
    std::string result(text);
    for (const std::string& prefix : judgedPrefixes())
        result = removeAll(result, prefix);
    return result;
}

bool IsRightAnswer(std::string_view answerCaption, std::string_view rightAnswerCaption)
{
    return Trim(RemoveAnswerPrefixes(Trim(answerCaption))) == Trim(rightAnswerCaption);
}

std::optional<std::size_t> RightAnswerIndex(const QuestionRecord& record)
{
    if (record.status != RecordStatus::Shown)
        return std::nullopt;
    const std::size_t shown = std::min(record.answers.size(), static_cast<std::size_t>(kShownAnswers));
    for (std::size_t i = 0; i < shown; ++i) {
        // An empty line cannot be clicked, so it is never the one to point at.
        if (!record.answers[i].empty() && IsRightAnswer(record.answers[i], record.rightAnswer))
            return i;
    }
    return std::nullopt;
}

std::string LetteredAnswer(const QuestionRecord& record, std::size_t index)
{
    if (index >= record.answers.size() || index >= kJudgedPrefixes)
        return {};
    // Ａ is A3 C1, the full-width full stop A3 AE.
    std::string lettered = "\xA3";
    lettered += static_cast<char>(0xC1 + static_cast<int>(index));
    lettered += "\xA3\xAE";
    return lettered + Trim(RemoveAnswerPrefixes(Trim(record.answers[index])));
}

std::string LetteredRightAnswer(const QuestionRecord& record)
{
    const std::optional<std::size_t> index = RightAnswerIndex(record);
    if (!index)
        return record.rightAnswer;
    return LetteredAnswer(record, *index);
}

} // namespace muhe

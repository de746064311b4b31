// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "QuestionRecord.h" // kShownAnswers

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace muhe {

// The prefix of the answer at index (0 is "Ａ."): a full-width capital and an ASCII
// full stop. The writer gives every answer one; judging strips those of the first
// kJudgedPrefixes, the answers the screen shows.
std::string AnswerPrefix(std::size_t index);
inline constexpr std::size_t kJudgedPrefixes = kShownAnswers;

// Removes every "Ａ.", then every "Ｂ.", "Ｃ." and "Ｄ." (a full-width capital and an
// ASCII full stop, 3 bytes). Each pass replaces left to right without looking at
// its own result again, and a match must begin on a GB2312 character boundary:
// the A3 of a prefix can be the second byte of the character before it.
std::string RemoveAnswerPrefixes(std::string_view text);

// The answer line's caption, trimmed, stripped of its prefixes and trimmed again,
// equals the trimmed right answer byte for byte. The right answer keeps any prefix,
// so a right answer written with one never matches.
bool IsRightAnswer(std::string_view answerCaption, std::string_view rightAnswerCaption);

// The first answer line shown (index from 0) that is right for the record; none
// when the record cannot be shown or no line shown is right.
std::optional<std::size_t> RightAnswerIndex(const QuestionRecord& record);

// Shown answer line `index` (from 0) with its letter and a full-width full stop
// ("Ｂ．") before its text without prefixes; empty past the record's answers.
std::string LetteredAnswer(const QuestionRecord& record, std::size_t index);

// The right answer as the wrong-answer window shows it, so that a visitor sees which
// line was right: the line's full-width letter and full stop ("Ｃ．") and its text
// without prefixes. A record with no right line shown keeps its third field as it is.
std::string LetteredRightAnswer(const QuestionRecord& record);

} // namespace muhe

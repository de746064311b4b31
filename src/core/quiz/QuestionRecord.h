// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// One line of the question bank: question, answers, right answer and, when the
// author wrote one, an explanation, e.g.
//   question■Ａ.北京||Ｂ.上海||Ｃ.广州||Ｄ.深圳■北京■北京是首都。
// with "■" (GB2312 A1 F6) between the fields and "||" between the answers. A line
// of three fields is a whole record; readers that know only three fields ignore
// the fourth, so banks with and without explanations are read by both.
//
// A question that shows a picture has a fifth field, the picture's name, after an
// explanation field that may be empty:
//   question■Ａ.甲||Ｂ.乙■甲■■3f5a…c2.jpg
// The name is the lower-case hex SHA-256 of the stored file and its extension, and
// the file lies in the folder pictures/ beside dict.dat. Readers that know four
// fields ignore the fifth; a bank without pictures is written as before.

#include "common/Text.h"

#include <string>
#include <string_view>

namespace muhe {

// The window has four answer lines; further answers are not shown.
inline constexpr int kShownAnswers = 4;

inline constexpr std::string_view kFieldSeparator = "\xA1\xF6"; // "■"
inline constexpr std::string_view kAnswerSeparator = "||";

// The folder beside dict.dat that holds the bank's pictures.
inline constexpr const char* kPictureFolder = "pictures";

// Whether name is a picture name of the bank's own shape: 64 lower-case hex digits,
// ".jpg" or ".png", nothing else. Only such a name is ever joined to the picture
// folder, so a record cannot name a file outside it ("../", "/etc/...", a link's name).
bool IsPictureName(std::string_view name);

enum class RecordStatus {
    Shown,         // at least three fields and two answers
    TooFewFields,  // fewer than three fields: nothing can be shown
    TooFewAnswers, // fewer than two answers: only the question text can be shown
};

struct QuestionRecord
{
    RecordStatus status = RecordStatus::TooFewFields;
    std::string question;    // field 1, trimmed
    ByteList answers;        // every answer of field 2, each trimmed, in order
    std::string rightAnswer; // field 3, trimmed; empty unless the record is Shown
    std::string explanation; // field 4, trimmed; empty when absent or not Shown
    // field 5, trimmed, when IsPictureName; empty when absent, not Shown or of
    // another shape (then badPicture)
    std::string picture;
    bool badPicture = false; // a fifth field that is no picture name: no picture is shown
};

// Splits a bank line. The line is trimmed, then cut at "■" only where a character
// starts (SplitAtCharacters: the bytes A1 F6 across two characters are no
// separator); the answer field is trimmed as a whole and cut at "||" the same way.
// Fields after the fifth are ignored. TooFewFields leaves every member empty;
// TooFewAnswers keeps the question text and the answers found.
QuestionRecord ParseQuestionRecord(std::string_view line);

// ParseQuestionRecord(line).status == RecordStatus::Shown, without copying anything,
// so that a draw can look at every line of a large bank.
bool CanBeShown(std::string_view line);

// A line that can be shown and whose first answer is not empty, nor only a prefix
// ("Ａ."), which judging strips to nothing. The window takes no answer while its
// first answer line is empty, so only such lines are asked.
bool CanBeAnswered(std::string_view line);

} // namespace muhe

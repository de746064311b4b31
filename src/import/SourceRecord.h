// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A question as a reader found it in an outside file: UTF-8 text with its places,
// before any fix or check.

#include "Messages.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace muhe::import {

struct Field
{
    std::string text;  // UTF-8, as read (unquoted, unescaped)
    SourcePlace start; // of the first character
    // A spreadsheet cell: every character is placed at the cell itself.
    bool inCell = false;
    // Byte offsets in text of characters that stood for two in the source (a CSV
    // "" or a GIFT escape), so that the columns after them stay right.
    std::vector<std::size_t> escapes;

    // The place of the character at byte offset in text.
    SourcePlace PlaceOf(std::size_t offset) const;
};

// How the right answer's value is to be read.
enum class RightAnswerForm {
    Index,          // rightIndex names it; the reader resolved it
    LetterOrText,   // a letter A-D names an answer, anything else is its text
    PositionOrText, // also a number 1-4 names an answer (a header that says so)
};

struct SourceRecord
{
    SourcePlace place; // where the question starts
    Field question;
    std::vector<Field> answers;
    Field rightAnswer;
    RightAnswerForm form = RightAnswerForm::LetterOrText;
    std::size_t rightIndex = 0; // for RightAnswerForm::Index
};

using RecordSink = std::function<void(SourceRecord&&)>;

// What every reader is told.
struct ReadOptions
{
    std::optional<std::string> encoding; // forced input encoding, else detected
    std::optional<std::string> sheet;    // an xlsx sheet by name, else the first
    char delimiter = ',';                // CSV: ',' or '\t'
};

} // namespace muhe::import

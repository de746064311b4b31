// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Moodle's GIFT text: "::title:: question {=right ~wrong ~wrong}", questions
// separated by blank lines, "//" comment lines, "$CATEGORY:" lines and the escapes
// \: \# \= \{ \} \~ \\ \n. Multiple choice comes in with its one right answer;
// true/false ({T}, {F}) becomes the answers 对 and 错; other kinds are skipped
// with a note. The general feedback after "####" becomes the explanation; an
// answer's own feedback after "#" is dropped with a note.

#include "SourceRecord.h"

#include <string_view>

namespace muhe::import {

class GiftReader final
{
public:
    explicit GiftReader(ReadOptions options) : m_options(std::move(options)) {}

    void Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const;

    // Reads UTF-8 text that is already decoded.
    void ReadText(std::string_view text, MessageLog& log, const RecordSink& sink) const;

private:
    ReadOptions m_options;
};

} // namespace muhe::import

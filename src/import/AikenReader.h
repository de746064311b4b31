// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Aiken text: the question line, the options "A. text" or "A) text", then
// "ANSWER: B"; blank lines may stand between questions.

#include "SourceRecord.h"

#include <string_view>

namespace muhe::import {

class AikenReader final
{
public:
    explicit AikenReader(ReadOptions options) : m_options(std::move(options)) {}

    void Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const;
    void ReadText(std::string_view text, MessageLog& log, const RecordSink& sink) const;

private:
    ReadOptions m_options;
};

} // namespace muhe::import

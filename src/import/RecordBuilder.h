// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// From what a reader found to a bank line: fixes, trimming, the answers' prefixes,
// the right answer read as a letter, a position or a text, then GBK and the
// core's record writer. Every problem goes to the log with its place.

#include "Messages.h"
#include "SourceRecord.h"
#include "TextFixer.h"

#include <string>
#include <vector>

namespace muhe::import {

struct ImportedLine
{
    std::size_t file = 0;
    SourcePlace place;                     // of the question
    std::vector<SourcePlace> answerPlaces; // of each answer, for messages about one
    // GBK; empty when no line could be written. A character the bank cannot hold is
    // kept as its GB18030 code, so that the checks tell it from others; such a line
    // has an error and goes into no bank.
    std::string bankLine;
    bool written = false;             // bankLine holds the record
    bool hasError = false;            // something about it was reported as an error
    bool rightAnswerReported = false; // an error about its right answer was reported already
};

class RecordBuilder final
{
public:
    RecordBuilder(FixOptions options, MessageLog& log);

    ImportedLine Build(SourceRecord&& record);

    // A line of bank text, already split into its fields by its separators: only the
    // character fixes apply.
    ImportedLine BuildBankTextLine(const Field& line);

private:
    std::string cleanField(const Field& field, bool& clean);
    // Warns of a label such as "解析：" that starts the explanation, or with --fix
    // removes it. sourceOffset: where the explanation's text starts in source.
    void dropExplanationLabel(std::string& explanation, const Field& source, std::size_t sourceOffset);

    FixOptions m_options;
    MessageLog& m_log;
    TextFixer m_fixer;
};

// The answers' own letter prefixes ("A.", "A、", "(A)", "Ａ.", ...), when every
// non-empty answer starts with the one of its position; they are removed so that
// the bank gets one "Ａ."-style prefix each, never two. Exposed for the tests.
bool StripSourcePrefixes(std::vector<std::string>& answers);

} // namespace muhe::import

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Looks at a bank's lines the way the quiz will put them up and judge them, and
// says in plain words which ones will go wrong, in the import's message log.

#include "Messages.h"
#include "RecordBuilder.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace muhe::tool {

// How a message names another line ("row 12", "bank.csv:12").
using LineNamer = std::function<std::string(const import::ImportedLine& line)>;

// Puts a check's message on a line: at the place of the answer it is about (from 0)
// where that is known, else at the line's, in the line's file; an error marks the
// line. Each check says everything it finds, and what one says hides nothing of
// another's.
class LineReporter final
{
public:
    LineReporter(import::MessageLog& log, import::ImportedLine& line) : m_log(log), m_line(line) {}

    void Report(import::Level level, std::string kind, std::string text,
                std::optional<std::size_t> answer = std::nullopt);

private:
    import::MessageLog& m_log;
    import::ImportedLine& m_line;
};

// Checks every written line (GBK) in order. Errors are what the quiz cannot show or
// can never judge right, warnings what works but not as its author will expect. A
// right answer that the import reported where it was read (rightAnswerReported) is
// not reported again. Without nameOf, another line is named by RecordName.
void LintBankLines(std::vector<import::ImportedLine>& lines, import::MessageLog& log, const LineNamer& nameOf = {});

// Bank text as UTF-8 for a message, read as the quiz draws it (GB18030, whose
// two-byte codes are GBK's); bytes that are not such text are written as <XX> so
// that nothing is lost from sight.
std::string DisplayText(const std::string& gb);

} // namespace muhe::tool

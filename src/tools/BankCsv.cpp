// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankCsv.h"

#include "BankLint.h"
#include "CsvWriter.h"
#include "ToolText.h"
#include "common/Text.h"
#include "quiz/Judging.h"
#include "quiz/QuestionRecord.h"

namespace muhe::tool {

std::string PictureCell(const std::string& name)
{
    // Joins kPictureFolder and the name with a slash; it does not check for an empty name, so Row
    // tests record.picture before calling it.
    return std::string(kPictureFolder) + "/" + name;
}

std::string BankCsvRows::Head() const
{
    // Every row built by Row must have these cells in this order, plus the picture cell exactly
    // when m_withPictures is set, or the columns shift under the head.
    std::vector<std::string> head = {"题目", "选项A", "选项B", "选项C", "选项D", "答案", "解析"};
    if (m_withPictures)
        head.emplace_back("图片");
    return import::CsvWriter::kByteOrderMark + import::CsvWriter::FormatRow(head);
}

std::string BankCsvRows::Row(std::string_view line)
{
    const std::size_t number = ++m_lineNumber;
    const QuestionRecord record = ParseQuestionRecord(line);
    if (record.status != RecordStatus::Shown) {
        m_warnings << Fill(Tr("line %1: not a question record; written whole into the question column"),
                           {std::to_string(number)})
                   << "\n";
        // The trimmed line goes whole into the question column and the other six cells stay empty,
        // so the row is as wide as the head.
        std::vector<std::string> whole = {DisplayText(Trim(line)), "", "", "", "", "", ""};
        if (m_withPictures)
            whole.emplace_back();
        return import::CsvWriter::FormatRow(whole);
    }
    if (record.answers.size() > std::size_t{kShownAnswers})
        m_warnings << Fill(Tr("line %1: answers past the fourth are never shown and are left out"),
                           {std::to_string(number)})
                   << "\n";
    std::vector<std::string> row = {DisplayText(record.question)};
    // Stays the right answer's own text when no shown answer matches it, so such a row keeps what
    // the bank gave.
    std::string right = DisplayText(record.rightAnswer);
    bool named = false;
    // Always pushes kShownAnswers cells, empty past the last answer; answers beyond that index are
    // dropped.
    for (std::size_t a = 0; a < std::size_t{kShownAnswers}; ++a) {
        if (a >= record.answers.size()) {
            row.emplace_back();
            continue;
        }
        row.push_back(DisplayText(Trim(RemoveAnswerPrefixes(record.answers[a]))));
        // The letter names the answer without doubt, even when two texts look alike.
        if (!named && IsRightAnswer(record.answers[a], record.rightAnswer)) {
            // The letter comes from the index: a match at index 2 gives 'C'. Only the first
            // matching answer is named.
            right = std::string(1, static_cast<char>('A' + a));
            named = true;
        }
    }
    row.push_back(right);
    row.push_back(DisplayText(record.explanation));
    if (m_withPictures)
        row.push_back(record.picture.empty() ? std::string() : PictureCell(record.picture));
    return import::CsvWriter::FormatRow(row);
}

std::string BankLinesAsCsv(const std::vector<std::string>& lines, std::ostream& warnings)
{
    // A first pass over every line is needed because the head, which decides the picture column,
    // is written before any row; a single line with a picture gives every row the column.
    bool withPictures = false;
    for (const std::string& line : lines)
        withPictures = withPictures || !ParseQuestionRecord(line).picture.empty();
    BankCsvRows rows(warnings, withPictures);
    std::string text = rows.Head();
    for (const std::string& line : lines)
        text += rows.Row(line);
    return text;
}

} // namespace muhe::tool

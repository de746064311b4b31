// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Rows of a table (a CSV file or a sheet) to questions. The header row is found by
// its names, in any order and column; rows above it (titles, instructions) are
// skipped, and so are empty rows.

#include "Pictures.h"
#include "SourceRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace muhe::import {

enum class ColumnRole { None, Question, Answer, RightAnswer, Explanation, Picture, Ignored };

struct HeaderMatch
{
    ColumnRole role = ColumnRole::None;
    std::size_t answer = 0;  // 0 for A or 1 with ColumnRole::Answer
    bool positional = false; // the right answer may be given as a number
    std::string name;        // the name that matched
};

// The name a header cell carries: the cell is the name or starts with it followed by
// a blank, "-", "(", "（", ":" or "：", ignoring case and blanks; the longest wins.
HeaderMatch MatchHeader(std::string_view cell);

class TableRecords final
{
public:
    // options: where the files a picture column names are read from, and the limits.
    TableRecords(MessageLog& log, RecordSink sink, ReadOptions options = {});

    // One row; cells[i] is column i + 1. line is the row's line or number. pictures:
    // those a workbook places on the row; one, or the file the picture column names,
    // is the question's picture.
    void Row(std::vector<Field>&& cells, std::size_t line, std::vector<RowPicture>&& pictures = {});
    // After the last row: reports a table without a header.
    void Finish();

private:
    bool takeHeader(const std::vector<Field>& cells, std::size_t line);

    void takePicture(SourceRecord& record, const Field* named, std::vector<RowPicture>&& pictures);

    MessageLog& m_log;
    RecordSink m_sink;
    ReadOptions m_options;
    bool m_haveHeader = false;
    std::size_t m_rowsAbove = 0;
    std::size_t m_questionColumn = 0;
    std::vector<std::size_t> m_answerColumns;
    std::size_t m_rightColumn = 0;
    std::optional<std::size_t> m_explanationColumn;
    std::optional<std::size_t> m_pictureColumn;
    bool m_positional = false;
};

} // namespace muhe::import

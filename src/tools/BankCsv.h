// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Bank lines as the operator's spreadsheet: UTF-8 CSV with a byte order mark, the
// header 题目, 选项A…选项D, 答案, 解析, the answers without their prefixes and the right
// answer as the letter of the answer it matches. The importer reads it back to the
// same lines. A bank with pictures gets a further column 图片, naming each picture as
// pictures/NAME beside the CSV, where convert and unpack write them.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace muhe::tool {

// Row by row, so that a bank can be written out as it is read. Warnings (a line that
// is no record, answers past the fourth) go to warnings with the line's number.
class BankCsvRows final
{
public:
    explicit BankCsvRows(std::ostream& warnings, bool withPictures = false)
        : m_warnings(warnings), m_withPictures(withPictures)
    {}

    // The byte order mark and the header row.
    std::string Head() const;
    // The next bank line (GB2312) as a row.
    std::string Row(std::string_view line);

private:
    std::ostream& m_warnings;
    bool m_withPictures;
    std::size_t m_lineNumber = 0;
};

// With a 图片 column when a line names a picture.
std::string BankLinesAsCsv(const std::vector<std::string>& lines, std::ostream& warnings);

// The 图片 column's text for a picture of the bank: its path beside the CSV.
std::string PictureCell(const std::string& name);

} // namespace muhe::tool

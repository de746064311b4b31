// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// CSV read back into cells for the tests: a byte order mark, quoted fields with
// doubled quotes and line breaks, rows ending in CR LF or LF.

#include <string>
#include <string_view>
#include <vector>

namespace muhe::test {

using CsvRows = std::vector<std::vector<std::string>>;

inline CsvRows ParseCsvCells(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    CsvRows rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The cell of the row whose first column is label, empty when there is none.
inline std::string CellOf(const CsvRows& rows, const std::string& label, std::size_t column = 1)
{
    for (const std::vector<std::string>& row : rows)
        if (!row.empty() && row[0] == label)
            return column < row.size() ? row[column] : std::string();
    return {};
}

} // namespace muhe::test

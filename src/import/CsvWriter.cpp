// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "CsvWriter.h"

namespace muhe::import {

// The text opens with the byte order mark, so what Take returns opens as UTF-8 in a spreadsheet;
// FormatRow leaves it out, so a streaming writer writes kByteOrderMark itself first.
CsvWriter::CsvWriter() : m_text(kByteOrderMark) {}

void CsvWriter::Row(const std::vector<std::string>& fields)
{
    m_text += FormatRow(fields);
}

std::string CsvWriter::FormatRow(const std::vector<std::string>& fields)
{
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += ',';
        const std::string& field = fields[i];
        // A field with no comma, quote, CR or LF goes in bare; any other is quoted with each quote
        // doubled, so say "hi" becomes "say ""hi""".
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            row += field;
            continue;
        }
        row += '"';
        for (const char c : field) {
            if (c == '"')
                row += '"';
            row += c;
        }
        row += '"';
    }
    row += "\r\n";
    return row;
}

} // namespace muhe::import

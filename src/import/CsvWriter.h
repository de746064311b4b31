// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// CSV as a spreadsheet opens it right: UTF-8 with a byte order mark, CR LF line ends,
// fields quoted when they hold a comma, a quote or a line break (RFC 4180).

#include <string>
#include <vector>

namespace muhe::import {

class CsvWriter final
{
public:
    CsvWriter();
    void Row(const std::vector<std::string>& fields);
    // One row with its CR LF, for a writer that streams.
    static std::string FormatRow(const std::vector<std::string>& fields);
    static constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

} // namespace muhe::import

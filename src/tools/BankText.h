// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The operator's bank text: one question record per line, UTF-8 or GB2312, with LF
// or CR LF line ends. Turned into the GB2312 lines that go into a bank.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace muhe::tool {

enum class TextEncoding { Utf8, Gb2312 };

// A line that cannot go into a bank; line and column count from 1, the column in
// characters of the input.
class BankTextError final : public std::runtime_error
{
public:
    BankTextError(std::size_t line, std::size_t column, const std::string& problem);
    std::size_t line() const { return m_line; }
    std::size_t column() const { return m_column; }

private:
    std::size_t m_line;
    std::size_t m_column;
};

// Splits at LF, dropping one CR before it and a UTF-8 byte order mark at the start;
// a last line without LF counts, an empty text after the last LF does not. Each line
// becomes GB2312 (UTF-8 input is converted, GB2312 input checked). A character that
// GB2312 cannot hold, a byte that is not text of the encoding, a NUL and a lone CR
// (which would end the line in the bank) are refused with their place.
std::vector<std::string> ReadBankText(std::string_view bytes, TextEncoding encoding);

} // namespace muhe::tool

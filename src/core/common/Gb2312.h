// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Conversion between the UTF-8 of the operator's files and the 8-bit GB2312 of the
// bank, through the C library's iconv. Writing is strict: GB2312 proper, so every
// character that reaches a bank has a glyph in a GB2312 font, with the codes that code
// page 936 gives them (A1AA is the em dash, A1A4 the middle dot). Reading accepts code
// page 936 (GBK), the superset the bank's 8-bit text was always read as.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace muhe {

// Text that cannot be converted. Line and column are counted from 1 in the input;
// the column counts characters of the input's encoding, not bytes.
class EncodingError final : public std::runtime_error
{
public:
    // what() reads "line L, column C: problem".
    EncodingError(const std::string& problem, std::size_t line, std::size_t column, std::size_t offset);

    const std::string& problem() const { return m_problem; }
    std::size_t line() const { return m_line; }
    std::size_t column() const { return m_column; }
    std::size_t offset() const { return m_offset; } // of the first byte that failed

private:
    std::string m_problem;
    std::size_t m_line;
    std::size_t m_column;
    std::size_t m_offset;
};

// UTF-8 to GB2312. Throws EncodingError at the first character GB2312 cannot hold
// or the first byte that is not UTF-8.
std::string Utf8ToGb2312(std::string_view utf8);

// Code page 936 (GBK) to UTF-8. Throws EncodingError at the first byte sequence
// that is not such text.
std::string Gb2312ToUtf8(std::string_view gb);

// Throws EncodingError at the first byte sequence that is not GB2312 proper: ASCII
// and the assigned double-byte codes, the same rule Utf8ToGb2312 writes by.
void CheckGb2312(std::string_view gb);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Conversion between the UTF-8 of the operator's files and the 8-bit text of the
// bank, through the C library's iconv. The bank's text is code page 936, GBK: ASCII
// and GBK's double-byte codes, each of which the quiz reads back as the character it
// was written for (its text is read through GB18030, which has the same codes there).
// The names say GB2312, as the bank's text has always been called; GBK is its superset
// with the same codes for every GB2312 character (A1AA is the em dash, A1A4 the middle
// dot, as in every operator's editor).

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

// UTF-8 to the bank's GBK. Throws EncodingError at the first character GBK cannot
// hold or the first byte that is not UTF-8. A character only GB2312's own table has
// (the katakana middle dot U+30FB) is written with that table's code.
std::string Utf8ToGb2312(std::string_view utf8);

// Code page 936 (GBK) to UTF-8. Throws EncodingError at the first byte sequence
// that is not such text.
std::string Gb2312ToUtf8(std::string_view gb);

// UTF-8 to GB18030 and back: the quiz draws the bank's text through GB18030, whose
// two-byte codes are GBK's, so this reads a bank as the screen will show it. Outside
// GBK every character has a four-byte code (lead byte, digit, lead byte, digit),
// which the core's text routines walk as two double-byte characters.
std::string Utf8ToGb18030(std::string_view utf8);
std::string Gb18030ToUtf8(std::string_view gb);

// Throws EncodingError at the first byte sequence that is not GBK: ASCII and the
// assigned double-byte codes, the same rule Utf8ToGb2312 writes by. The single byte
// 80, the euro sign of some code page 936 tables, is no such code.
void CheckGbk(std::string_view gb);

} // namespace muhe

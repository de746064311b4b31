// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankText.h"

#include "common/Gb2312.h"

namespace muhe::tool {

namespace {

// Stripped only from UTF-8 input, and only once, at the very start of the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Characters before offset in a line that converted cleanly up to there.
std::size_t columnOf(std::string_view line, std::size_t offset, TextEncoding encoding)
{
    // Counts characters by their lead byte, taking the bytes before offset as well formed. In
    // GB2312 a byte 0x81–0xFE starts a two-byte pair; in UTF-8 a byte of 0xC0, 0xE0 or 0xF0 and up
    // starts a sequence of 2, 3 or 4 bytes. For the UTF-8 line "中a\r" and offset 4, i goes 0→3→4
    // and the column returned is 3.
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < line.size(); ++column) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (encoding == TextEncoding::Gb2312)
            i += byte >= 0x81 && byte <= 0xFE ? 2 : 1;
        else
            i += byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    }
    return column;
}

} // namespace

BankTextError::BankTextError(std::size_t line, std::size_t column, const std::string& problem)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + problem),
      m_line(line), m_column(column)
{}

std::vector<std::string> ReadBankText(std::string_view bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8 && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());

    std::vector<std::string> lines;
    std::size_t lineNumber = 0;
    while (!bytes.empty()) {
        ++lineNumber;
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // Consumes the LF too. After a final LF nothing is left, so no empty last line is made,
        // while an empty line between two LFs is kept.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        // The explicit length 2 puts the NUL into the set, since a view built from the literal
        // alone would end at it. Any CR found here is not the one before the LF, which was dropped
        // above.
        const std::size_t control = line.find_first_of(std::string_view("\r\0", 2));
        if (control != std::string_view::npos)
            throw BankTextError(lineNumber, columnOf(line, control, encoding),
                                line[control] == '\r' ? "a carriage return inside the line would split it in the bank"
                                                      : "a NUL byte would end the bank there");
        try {
            if (encoding == TextEncoding::Utf8) {
                lines.push_back(Utf8ToGb2312(line));
            } else {
                CheckGb2312(line);
                lines.emplace_back(line);
            }
        } catch (const EncodingError& error) {
            // The converter saw one line, so only its column counts.
            throw BankTextError(lineNumber, error.column(), error.problem());
        }
    }
    return lines;
}

} // namespace muhe::tool

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "LogText.h"

#include <cstdint>

namespace muhe {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends exactly `digits` uppercase hex digits, most significant first, dropping any higher bits;
// for example value 0x1B with digits 2 gives "1B".
void appendHex(std::string& out, std::uint32_t value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHexDigits[(value >> shift) & 0xF];
}

// Every character accepted here is at most U+2069, so the four hex digits that EscapeForLog writes
// for it always hold the whole value.
bool isHiddenFormat(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The length of the well-formed UTF-8 sequence at text[0], and its character; 0
// when the bytes there are not one.
std::size_t decodeAt(std::string_view text, char32_t& character)
{
    // Reads each byte as unsigned so that the comparisons with 0x80 and above work where char is
    // signed; the caller passes a non-empty text, so byte(0) is in range.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // Lead bytes C0, C1 and F5 to FF fall through to the rejecting branch: C0 and C1 can only
    // start overlong two-byte forms, and F5 and above start values beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        // Each continuation byte must have the form 10xxxxxx and adds its low 6 bits to the value.
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values above U+10FFFF (F4 90 80
    // 80) and UTF-16 surrogates (ED A0 80 and on).
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    // `character` is written only when the sequence is accepted.
    character = value;
    return length;
}

} // namespace

std::string EscapeForLog(std::string_view utf8)
{
    std::string out;
    // Reserves the input size, since printable text passes through unchanged.
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto byte = static_cast<unsigned char>(utf8.front());
        if (byte < 0x80) {
            if (byte == '\\') {
                out += "\\\\";
            } else if (byte == '\n') {
                out += "\\n";
            } else if (byte == '\r') {
                out += "\\r";
            } else if (byte == '\t') {
                out += "\\t";
            } else if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                appendHex(out, byte, 2);
            } else {
                out += static_cast<char>(byte);
            }
            utf8.remove_prefix(1);
            continue;
        }
        char32_t character = 0;
        const std::size_t length = decodeAt(utf8, character);
        // Only the first byte of a malformed or truncated sequence is escaped; the bytes after it
        // are looked at afresh, so a valid sequence that follows still passes through (a lone C3
        // becomes \xC3).
        if (length == 0) {
            out += "\\x";
            appendHex(out, byte, 2);
            utf8.remove_prefix(1);
        } else {
            if (isHiddenFormat(character)) {
                out += "\\u";
                appendHex(out, character, 4);
            } else {
                // Copies the original bytes rather than encoding the decoded character again.
                out.append(utf8.substr(0, length));
            }
            utf8.remove_prefix(length);
        }
    }
    return out;
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Utf8.h"

#include "common/Text.h"

#include <cstdio>

namespace muhe::import {

// Reads text[offset], so offset must be below text.size(). A bad lead byte (0x80 to 0xC1 or 0xF5
// to 0xFF), a missing or wrong continuation byte, an overlong form, a surrogate or a value past
// U+10FFFF all give U+FFFD with length left at 1, so the caller moves on by one byte.
char32_t DecodeUtf8At(std::string_view text, std::size_t offset, std::size_t& length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const unsigned char first = byte(0);
    length = 1;
    if (first < 0x80)
        return first;
    std::size_t need = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        need = 1, value = first & 0x1Fu, minimum = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        need = 2, value = first & 0x0Fu, minimum = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        need = 3, value = first & 0x07u, minimum = 0x10000;
    } else {
        return kReplacementCharacter;
    }
    // The last byte needed sits at offset + need, so it must be below the size: a two-byte lead as
    // the final byte of the text is cut short.
    if (offset + need >= text.size())
        return kReplacementCharacter;
    for (std::size_t i = 1; i <= need; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return kReplacementCharacter;
        value = (value << 6) | (byte(i) & 0x3Fu);
    }
    // The minimum rejects overlong forms: E0 80 80 builds the value 0, below 0x800. ED A0 80
    // builds 0xD800, a surrogate, and is refused too.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacementCharacter;
    length = need + 1;
    return value;
}

// The byte count follows the value alone. U+98CE gives E0|9, 80|0x23, 80|0x0E, that is E9 A3 8E.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ToUtf8(char32_t codePoint)
{
    std::string out;
    AppendUtf8(out, codePoint);
    return out;
}

std::size_t FindInvalidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // A real U+FFFD in the text (EF BF BD) decodes with length 3, so only length 1 marks a
        // byte that is not well-formed.
        if (DecodeUtf8At(text, i, length) == kReplacementCharacter && length == 1)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

// Counts every byte that is not of the form 10xxxxxx, which is one per character in well-formed
// text. "风a" (E9 A3 8E 61) gives 2.
std::size_t CountCharacters(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1 : 0;
    return count;
}

std::string CodePointName(char32_t codePoint)
{
    char name[16];
    // %04X pads to at least four hex digits: 0x41 gives "U+0041" and 0x2F800 gives "U+2F800".
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

std::string_view TrimBlanks(std::string_view text, bool alsoWide)
{
    static constexpr std::string_view kWideSpace = "\xE3\x80\x80";
    static constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    text = TrimView(text);
    if (!alsoWide)
        return text;
    for (bool changed = true; changed;) {
        changed = false;
        for (const std::string_view blank : {kWideSpace, kNoBreakSpace}) {
            if (text.substr(0, blank.size()) == blank) {
                text.remove_prefix(blank.size());
                changed = true;
            }
            if (text.size() >= blank.size() && text.substr(text.size() - blank.size()) == blank) {
                text.remove_suffix(blank.size());
                changed = true;
            }
        }
        text = TrimView(text);
    }
    return text;
}

} // namespace muhe::import

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Gb2312Repertoire.h"

#include "Utf8.h"
#include "common/Gb2312.h"

namespace muhe::import {

const Gb2312Repertoire& Gb2312Repertoire::Instance()
{
    static const Gb2312Repertoire repertoire;
    return repertoire;
}

Gb2312Repertoire::Gb2312Repertoire() : m_codes(0x10000, 0)
{
    for (char32_t c = 0; c < 0x80; ++c)
        m_basic.set(c);
    // Every assigned double-byte code, decoded in one pass; the unassigned ones are
    // left out because the writer refuses them.
    std::string codes;
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            try {
                CheckGb2312(code);
            } catch (const EncodingError&) {
                continue;
            }
            codes += code;
        }
    }
    const std::string text = Gb2312ToUtf8(codes);
    std::size_t code = 0;
    for (std::size_t i = 0; i < text.size(); code += 2) {
        std::size_t length = 0;
        const char32_t c = DecodeUtf8At(text, i, length);
        add(c, codes.substr(code, 2));
        i += length;
    }
    // The writer also takes the horizontal bar and the katakana middle dot, which other
    // GB2312 tables put where code page 936 has the em dash and the middle dot.
    for (const char32_t c : {char32_t{0x2015}, char32_t{0x30FB}}) {
        try {
            add(c, Utf8ToGb2312(ToUtf8(c)));
        } catch (const EncodingError&) {
        }
    }
}

void Gb2312Repertoire::add(char32_t codePoint, const std::string& code)
{
    if (codePoint >= 0x10000 || code.size() != 2)
        return;
    m_basic.set(codePoint);
    m_codes[codePoint] =
        static_cast<std::uint16_t>(static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]));
}

std::string Gb2312Repertoire::Encode(std::string_view utf8, bool& outside) const
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 0;
        const char32_t c = DecodeUtf8At(utf8, i, length);
        i += length;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (Contains(c)) {
            out += static_cast<char>(m_codes[c] >> 8);
            out += static_cast<char>(m_codes[c] & 0xFF);
        } else {
            out += '?';
            outside = true;
        }
    }
    return out;
}

} // namespace muhe::import

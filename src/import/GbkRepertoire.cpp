// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "GbkRepertoire.h"

#include "Utf8.h"
#include "common/Gb2312.h"

namespace muhe::import {

const GbkRepertoire& GbkRepertoire::Instance()
{
    static const GbkRepertoire repertoire;
    return repertoire;
}

GbkRepertoire::GbkRepertoire() : m_codes(0x10000, 0)
{
    for (char32_t c = 0; c < 0x80; ++c)
        m_basic.set(c);
    // Every assigned double-byte code, decoded in one pass; the unassigned ones are
    // left out because the writer refuses them.
    std::string codes;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            try {
                CheckGbk(code);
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
    // The writer also takes the katakana middle dot, which GBK lacks and GB2312's own
    // table puts where code page 936 has the middle dot.
    try {
        add(0x30FB, Utf8ToGb2312(ToUtf8(0x30FB)));
    } catch (const EncodingError&) {
    }
}

void GbkRepertoire::add(char32_t codePoint, const std::string& code)
{
    if (codePoint >= 0x10000 || code.size() != 2)
        return;
    m_basic.set(codePoint);
    m_codes[codePoint] =
        static_cast<std::uint16_t>(static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]));
}

std::string GbkRepertoire::Encode(std::string_view utf8, bool& outside) const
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
            out += Utf8ToGb18030(ToUtf8(c));
            outside = true;
        }
    }
    return out;
}

} // namespace muhe::import

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Which characters a bank can hold: exactly those the core's GBK writer accepts,
// asked of the core once, so that the importer's checks and the writer never differ.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace muhe::import {

class GbkRepertoire final
{
public:
    static const GbkRepertoire& Instance();

    bool Contains(char32_t codePoint) const { return codePoint < 0x10000 && m_basic.test(codePoint); }

    // A character of GB2312's ideograph rows (B0A1 to F7FE): what the bank held
    // before it took the whole of GBK.
    bool IsGb2312Ideograph(char32_t codePoint) const
    {
        if (!Contains(codePoint))
            return false;
        const std::uint16_t code = m_codes[codePoint];
        return code >= 0xB0A1 && code <= 0xF7FE && (code & 0xFF) >= 0xA1;
    }

    // UTF-8 to the bank's GBK bytes, the same the core's writer gives, without a
    // converter opened per field. A character outside is written with its four-byte
    // GB18030 code and outside is set: such text never goes into a bank, but the
    // checks can still tell two such characters apart.
    std::string Encode(std::string_view utf8, bool& outside) const;

private:
    GbkRepertoire();
    void add(char32_t codePoint, const std::string& code);

    std::bitset<0x10000> m_basic;
    std::vector<std::uint16_t> m_codes; // by code point: lead byte << 8 | trail byte
};

} // namespace muhe::import

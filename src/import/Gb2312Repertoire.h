// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Which characters a bank can hold: exactly those the core's GB2312 writer accepts,
// asked of the core once, so that the importer's checks and the writer never differ.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace muhe::import {

class Gb2312Repertoire final
{
public:
    static const Gb2312Repertoire& Instance();

    bool Contains(char32_t codePoint) const { return codePoint < 0x10000 && m_basic.test(codePoint); }

    // UTF-8 to the bank's GB2312 bytes, the same the core's writer gives, without a
    // converter opened per field; a character outside becomes '?' and found is set.
    std::string Encode(std::string_view utf8, bool& outside) const;

private:
    Gb2312Repertoire();
    void add(char32_t codePoint, const std::string& code);

    std::bitset<0x10000> m_basic;
    std::vector<std::uint16_t> m_codes; // by code point: lead byte << 8 | trail byte
};

} // namespace muhe::import

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Which characters a bank can hold: exactly those the core's GB2312 writer accepts,
// asked of the core once, so that the importer's checks and the writer never differ.

#include <bitset>
#include <string>

namespace muhe::import {

class Gb2312Repertoire final
{
public:
    static const Gb2312Repertoire& Instance();

    bool Contains(char32_t codePoint) const { return codePoint < 0x10000 && m_basic.test(codePoint); }

private:
    Gb2312Repertoire();
    std::bitset<0x10000> m_basic;
};

} // namespace muhe::import

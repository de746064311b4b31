// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Bank lines shaped like real ones, in code page 936: questions of a few to some
// three hundred characters, four answers, the right one, now and then a character
// that only GBK has (as banks from other producers hold them).

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace muhe::test {

inline std::vector<std::string> SampleBankLines(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // A character of the first level of GB2312 (rows B0 to D6 are all assigned).
    const auto hanzi = [&]() {
        return std::string{static_cast<char>(pick(0xB0, 0xD6)), static_cast<char>(pick(0xA1, 0xFE))};
    };
    const std::string square = "\xA1\xF6";                                          // ■
    const std::string gbkOnly = "\x81\x40";                                         // 丂, in GBK only
    const std::string fullStop = "\xA3\xBF";                                        // ？
    const char* const letters[] = {"\xA3\xC1", "\xA3\xC2", "\xA3\xC3", "\xA3\xC4"}; // Ａ Ｂ Ｃ Ｄ
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        std::string line = std::to_string(n + 1) + ". ";
        const int length = n % 7 == 0 ? pick(200, 320) : pick(8, 120);
        for (int i = 0; i < length; ++i)
            line += i % 97 == 50 ? gbkOnly : hanzi();
        line += fullStop + square;
        std::string right;
        for (int a = 0; a < 4; ++a) {
            std::string answer;
            for (int i = pick(1, 12); i > 0; --i)
                answer += hanzi();
            if (a == 1)
                right = answer;
            line += (a == 0 ? "" : "||") + std::string(letters[a]) + "." + answer;
        }
        lines.push_back(line + square + right);
    }
    return lines;
}

} // namespace muhe::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Produces the two bank files that LoadQuestionBank reads: the encrypted bank text
// (dict.dat) and the item container that holds its scrambled key (dict2.dat).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace muhe {

// What the writer puts in the 8 bytes before the encrypted text; the quiz never
// reads them, so they only tell a person what the file is.
inline constexpr char kBankPrefix[] = "MUHEBANK";

// The quiz refuses a key text shorter than this; only this many bytes key the cipher.
inline constexpr std::size_t kMinimumBankKeyLength = 10;
inline constexpr std::size_t kEffectiveBankKeyLength = 16;

struct BankFiles
{
    std::string dict;  // bytes of dict.dat
    std::string dict2; // bytes of dict2.dat
};

// The bank text of GB2312 lines: each line is ended with CR LF, so that a last empty
// line survives the load as well. Throws std::invalid_argument naming the line (from
// 1) when a line holds CR, LF or NUL, which would cut it into other lines.
std::string JoinBankLines(const std::vector<std::string>& lines);

// Encrypts bankText under keyText and files the key under system/itemvalue.
// Throws std::invalid_argument for a key text shorter than kMinimumBankKeyLength or
// one holding a NUL byte, and for an empty bank text (the quiz cannot load it).
BankFiles BuildBankFiles(std::string_view bankText, std::string_view keyText);

// Writes folder/dict.dat and folder/dict2.dat, creating folder as needed. Both files
// are written beside their final names first and renamed only then; a failed run
// leaves the old pair, or no dict.dat, but never a new bank beside an old key. Throws
// std::runtime_error naming the file on failure.
void WriteBankFiles(const std::string& folder, const BankFiles& files);

} // namespace muhe

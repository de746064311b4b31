// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Byte-string routines. Text in the quiz's logic is 8-bit GB2312 (code page 936):
// lengths, positions and searches count bytes, and a Chinese character is two bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace muhe {

using ByteList = std::vector<std::string>;

// Lead byte of a double-byte GB2312/GBK character.
constexpr bool IsGbLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// Cuts text at every byte-wise occurrence of separator and replaces the list's
// content with the pieces. An empty text returns 0 and leaves the list as it was.
// A separator at the very end adds no empty piece; an empty separator is never found.
// A positive maxCount stops after that many pieces. Returns the number of pieces.
int32_t SplitString(std::string_view text, std::string_view separator, ByteList& list, int32_t maxCount);

// The first place at or after `from` where pattern starts a character, or npos.
// The text is walked character by character from `from`, which must itself start a
// character: a lead byte takes the next byte with it, so a pattern is never found
// across two characters (in 小鲫, D0 A1 F6 EA, the "■" A1 F6 stands across them).
// An empty pattern is never found.
std::size_t FindAtCharacter(std::string_view text, std::string_view pattern, std::size_t from = 0);

// SplitString's rules, with the separator found only where a character starts
// (FindAtCharacter). Bank lines are cut into fields and answers with this.
int32_t SplitAtCharacters(std::string_view text, std::string_view separator, ByteList& list, int32_t maxCount);

// Removes every byte of value 0 to 32 from both ends. A full-width space stays.
std::string Trim(std::string_view text);
// The same without a copy: a view into text.
std::string_view TrimView(std::string_view text);

// The whole text as a signed 32-bit decimal integer (an optional sign, then digits);
// nullopt for anything else, an empty text or a value out of range included.
std::optional<int32_t> ParseInt32(std::string_view text);

// ParseInt32 with a fallback value.
int32_t ToInt32(std::string_view text, int32_t fallback);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The bank key travels in the item container as scrambled hexadecimal text.
// The scrambler runs a 16-bit value k along the bytes; its multiplier, addend and
// the key's starting value are build-time secrets (muhe/BankSecrets.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace muhe {

// "0".."9" give 0..9; every other character gives its code minus 55, so "A".."F"
// give 10..15 and lower-case letters give 42..47 (stored keys use capitals).
int HexCharValue(char c);

// Two characters per byte, high digit first, taken modulo 256; an odd last
// character is ignored.
std::string HexToStr(std::string_view hex);

// Descrambles the bytes of hex: with h the high byte of k, a byte equal to h passes
// unchanged and k becomes k*M+A; any other byte c gives c^h and k becomes (k+c)*M+A.
std::string DecodeString(std::string_view hex, uint16_t start);

// Capital hexadecimal digits, two per byte: the inverse of HexToStr for such text.
std::string StrToHex(std::string_view bytes);

// The scrambled hexadecimal text that DecodeString turns back into text.
// A NUL byte can only be written where the running value's high byte is 0, since
// the descrambler yields 0 nowhere else; elsewhere it throws std::invalid_argument.
std::string EncodeString(std::string_view text, uint16_t start);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The forward cipher, for the tool that produces banks. Plain FIPS-197 code: it runs
// once per bank, so it is written for clarity, not speed.

#include <cstdint>
#include <string>
#include <string_view>

namespace muhe {

// The FIPS-197 key expansion of a 128-bit key: 11 round keys of four big-endian
// column words, round key 0 first.
struct AesEncryptSchedule128
{
    uint32_t words[44];
};

void BuildEncryptSchedule(const uint8_t key[16], AesEncryptSchedule128& schedule);

// in and out may be the same block.
void EncryptBlock(const uint8_t in[16], uint8_t out[16], const AesEncryptSchedule128& schedule);

// A bank file's bytes: prefix8 (exactly 8 bytes, else std::invalid_argument), then the
// text padded with NUL bytes to whole 16-byte blocks and encrypted with AES-128 in ECB
// mode under the key text's first 16 bytes (a shorter text filled with zero bytes).
// An empty text gives the prefix alone, zero blocks, which the quiz refuses to load
// as a damaged bank.
std::string EncryptBankText(std::string_view plainText, std::string_view keyText, std::string_view prefix8);

} // namespace muhe

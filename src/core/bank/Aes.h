// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// AES-128 decryption (FIPS-197), block by block: the banks are AES-128-ECB, and the
// bank reader (BankStream.h) runs it over each piece. Blocks and keys are in FIPS-197
// byte order.

#include <cstdint>

namespace muhe {

// The schedule of the equivalent inverse cipher: the expanded key with InvMixColumns
// applied to round keys 1 to 9, as big-endian column words, round key 0 first.
struct AesDecryptSchedule128
{
    uint32_t words[44];
};

void BuildDecryptSchedule(const uint8_t key[16], AesDecryptSchedule128& schedule);

// in and out may be the same block.
void DecryptBlock(const uint8_t in[16], uint8_t out[16], const AesDecryptSchedule128& schedule);

} // namespace muhe

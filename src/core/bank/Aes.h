// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// AES decryption (FIPS-197) for 128-, 192- and 256-bit keys, block by block (ECB).
// Blocks and keys are in FIPS-197 byte order.

#include "bank/ByteStream.h"

#include <cstdint>
#include <string_view>

namespace muhe {

enum class AesKeySize { Aes128 = 0, Aes192 = 1, Aes256 = 2 };

// Schedules of the equivalent inverse cipher: the expanded key with InvMixColumns
// applied to round keys 1 to Nr - 1, as big-endian column words, round key 0 first.
struct AesDecryptSchedule128
{
    uint32_t words[44];
};
struct AesDecryptSchedule192
{
    uint32_t words[52];
};
struct AesDecryptSchedule256
{
    uint32_t words[60];
};

void BuildDecryptSchedule(const uint8_t key[16], AesDecryptSchedule128& schedule);
void BuildDecryptSchedule(const uint8_t key[24], AesDecryptSchedule192& schedule);
void BuildDecryptSchedule(const uint8_t key[32], AesDecryptSchedule256& schedule);

// in and out may be the same block.
void DecryptBlock(const uint8_t in[16], uint8_t out[16], const AesDecryptSchedule128& schedule);
void DecryptBlock(const uint8_t in[16], uint8_t out[16], const AesDecryptSchedule192& schedule);
void DecryptBlock(const uint8_t in[16], uint8_t out[16], const AesDecryptSchedule256& schedule);

// Decrypts count bytes of source, from its position on, to destination at its
// position. A count of 0 rewinds source and takes all of it; a larger count than
// is left takes what is left. A span that is not whole blocks raises
// EAESError("Invalid buffer size for decryption") before anything is read; a block
// that comes short raises EStreamError("Stream read error"), and one the destination
// does not take EStreamError("Stream write error").
void DecryptStreamEcb(ByteStream& source, int32_t count, const uint8_t (&key)[16], ByteStream& destination);
void DecryptStreamEcb(ByteStream& source, int32_t count, const uint8_t (&key)[24], ByteStream& destination);
void DecryptStreamEcb(ByteStream& source, int32_t count, const uint8_t (&key)[32], ByteStream& destination);
void DecryptStreamEcb(ByteStream& source, int32_t count, const AesDecryptSchedule128& schedule,
                      ByteStream& destination);
void DecryptStreamEcb(ByteStream& source, int32_t count, const AesDecryptSchedule192& schedule,
                      ByteStream& destination);
void DecryptStreamEcb(ByteStream& source, int32_t count, const AesDecryptSchedule256& schedule,
                      ByteStream& destination);

// Decrypts everything behind the stream's first 8 bytes, which are never read, with
// the key text's first 16, 24 or 32 bytes (a shorter text is filled with zero bytes).
// On true the stream holds only the plaintext, 8 bytes shorter, positioned at its end.
// A stream of 8 bytes or fewer, or one whose length behind the 8 bytes is not whole
// blocks, raises EAESError("Invalid buffer size for decryption") and keeps its bytes.
// The work is done in the stream's own buffer, so no second copy of a bank is held.
bool DecryptStream(ByteStream& stream, std::string_view keyText, AesKeySize size);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/AesEncrypt.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace muhe {

namespace {

// Written apart from the decryption unit's tables on purpose: the two directions
// check each other in the tests only if they share no code.

uint8_t xtime(uint8_t a)
{
    // Multiplies a by x (that is, by 2) in the AES field. When the top bit is set, the shift drops
    // it and XOR with 0x1b reduces the result, so xtime(0x80) = 0x1b.
    return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

std::array<uint8_t, 256> makeSbox()
{
    // Walk the field with generator 3 and its inverse 0xf6 at the same time: p runs
    // through 3^k and q through 3^-k, so q is the inverse of p.
    std::array<uint8_t, 256> sbox{};
    uint8_t p = 1;
    uint8_t q = 1;
    // 3 generates all 255 nonzero bytes, so p comes back to 1 after exactly 255 steps. Each
    // nonzero byte is written once.
    do {
        // p XOR 2p is 3p.
        p = static_cast<uint8_t>(p ^ xtime(p));
        // These shift-XOR steps and the conditional 0x09 divide q by 3, so q stays the inverse of
        // p after p was multiplied by 3.
        q = static_cast<uint8_t>(q ^ (q << 1));
        q = static_cast<uint8_t>(q ^ (q << 2));
        q = static_cast<uint8_t>(q ^ (q << 4));
        if (q & 0x80)
            q ^= 0x09;
        auto rotl = [](uint8_t x, int n) { return static_cast<uint8_t>((x << n) | (x >> (8 - n))); };
        // The affine map is applied to the inverse. For p = 1, q = 1, so 0x1f ^ 0x63 gives sbox[1]
        // = 0x7c.
        sbox[p] = static_cast<uint8_t>(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4) ^ 0x63);
    } while (p != 1);
    // The walk never reaches 0. Its inverse is taken as 0, and the affine map turns 0 into 0x63.
    sbox[0] = 0x63;
    return sbox;
}

const std::array<uint8_t, 256>& sbox()
{
    // Built on the first call only; later calls reuse the table.
    static const std::array<uint8_t, 256> table = makeSbox();
    return table;
}

uint32_t subWord(uint32_t word)
{
    const auto& s = sbox();
    return static_cast<uint32_t>(s[word >> 24]) << 24 | static_cast<uint32_t>(s[(word >> 16) & 0xff]) << 16 |
           static_cast<uint32_t>(s[(word >> 8) & 0xff]) << 8 | static_cast<uint32_t>(s[word & 0xff]);
}

void addRoundKey(uint8_t (&state)[16], const uint32_t* roundKey)
{
    // The column word's high byte goes to row 0. Row 2, for example, takes bits 8 to 15.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            state[4 * column + row] ^= static_cast<uint8_t>(roundKey[column] >> (24 - 8 * row));
}

void subBytes(uint8_t (&state)[16])
{
    for (uint8_t& byte : state)
        byte = sbox()[byte];
}

// Row r moves r columns to the left; byte (row, column) sits at 4 * column + row.
void shiftRows(uint8_t (&state)[16])
{
    uint8_t shifted[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            shifted[4 * column + row] = state[4 * ((column + row) % 4) + row];
    // The copy goes through shifted because writing into state directly would overwrite bytes not
    // yet read.
    std::memcpy(state, shifted, 16);
}

void mixColumns(uint8_t (&state)[16])
{
    for (int column = 0; column < 4; ++column) {
        uint8_t* c = state + 4 * column;
        const uint8_t a0 = c[0], a1 = c[1], a2 = c[2], a3 = c[3];
        const uint8_t all = a0 ^ a1 ^ a2 ^ a3;
        // Expanded, this is 2·a0 ^ 3·a1 ^ a2 ^ a3. The other rows follow the same pattern, shifted
        // one place.
        c[0] = static_cast<uint8_t>(a0 ^ all ^ xtime(a0 ^ a1));
        c[1] = static_cast<uint8_t>(a1 ^ all ^ xtime(a1 ^ a2));
        c[2] = static_cast<uint8_t>(a2 ^ all ^ xtime(a2 ^ a3));
        c[3] = static_cast<uint8_t>(a3 ^ all ^ xtime(a3 ^ a0));
    }
}

} // namespace

void BuildEncryptSchedule(const uint8_t key[16], AesEncryptSchedule128& schedule)
{
    uint32_t* w = schedule.words;
    // Key byte 0 becomes the high byte of word 0.
    for (int i = 0; i < 4; ++i)
        w[i] = static_cast<uint32_t>(key[4 * i]) << 24 | static_cast<uint32_t>(key[4 * i + 1]) << 16 |
               static_cast<uint32_t>(key[4 * i + 2]) << 8 | static_cast<uint32_t>(key[4 * i + 3]);
    uint8_t roundConstant = 0x01;
    for (int i = 4; i < 44; ++i) {
        uint32_t temp = w[i - 1];
        if (i % 4 == 0) {
            // The word is rotated left by one byte, then substituted, then the round constant is
            // XORed into its high byte. The constant runs 01, 02, 04 … 80, 1b, 36 over the ten
            // key-expansion steps.
            temp = subWord((temp << 8) | (temp >> 24)) ^ (static_cast<uint32_t>(roundConstant) << 24);
            roundConstant = xtime(roundConstant);
        }
        w[i] = w[i - 4] ^ temp;
    }
}

void EncryptBlock(const uint8_t in[16], uint8_t out[16], const AesEncryptSchedule128& schedule)
{
    uint8_t state[16];
    // The state is a local copy, so in and out may be the same block.
    std::memcpy(state, in, 16);
    addRoundKey(state, schedule.words);
    for (int round = 1; round <= 10; ++round) {
        subBytes(state);
        shiftRows(state);
        // The tenth round has no MixColumns.
        if (round != 10)
            mixColumns(state);
        addRoundKey(state, schedule.words + 4 * round);
    }
    std::memcpy(out, state, 16);
}

std::string EncryptBankText(std::string_view plainText, std::string_view keyText, std::string_view prefix8)
{
    // The prefix is checked before any other work is done.
    if (prefix8.size() != 8)
        throw std::invalid_argument("a bank's prefix is 8 bytes long");
    uint8_t key[16] = {};
    // Key bytes beyond the text stay zero, and text beyond 16 bytes is ignored. The guard skips
    // the copy for an empty text.
    if (!keyText.empty())
        std::memcpy(key, keyText.data(), keyText.size() < 16 ? keyText.size() : 16);
    AesEncryptSchedule128 schedule;
    BuildEncryptSchedule(key, schedule);

    // 17 text bytes give 2 blocks and a 40-byte bank whose last 15 plaintext bytes are NUL.
    const std::size_t blocks = (plainText.size() + 15) / 16;
    std::string bank(prefix8);
    bank.resize(8 + 16 * blocks, '\0');
    if (!plainText.empty())
        std::memcpy(bank.data() + 8, plainText.data(), plainText.size());
    auto* data = reinterpret_cast<uint8_t*>(bank.data()) + 8;
    // ECB: each block is encrypted on its own, in place.
    for (std::size_t block = 0; block < blocks; ++block)
        EncryptBlock(data + 16 * block, data + 16 * block, schedule);
    return bank;
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/Aes.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace muhe {

namespace {

// ---- Tables, computed by the compiler from the field arithmetic of FIPS-197 ----

constexpr uint8_t xtime(uint8_t a)
{
    return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

constexpr uint8_t gfMultiply(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    while (b != 0) {
        if (b & 1)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

struct SboxTables
{
    std::array<uint8_t, 256> forward{};
    std::array<uint8_t, 256> inverse{};
};

constexpr SboxTables makeSboxes()
{
    // Powers of the generator 3 give logarithms, and with them the multiplicative
    // inverse 3^(255 - log x) in one step per byte.
    std::array<uint8_t, 256> power{};
    std::array<uint8_t, 256> logarithm{};
    uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
        power[static_cast<std::size_t>(i)] = p;
        logarithm[p] = static_cast<uint8_t>(i);
        p = static_cast<uint8_t>(p ^ xtime(p));
    }
    SboxTables tables;
    for (int x = 0; x < 256; ++x) {
        const uint8_t inverse = x == 0 ? 0 : power[static_cast<std::size_t>((255 - logarithm[x]) % 255)];
        // The affine map: the inverse XOR its four left rotations XOR 0x63.
        uint8_t s = inverse;
        uint8_t rotated = inverse;
        for (int i = 0; i < 4; ++i) {
            rotated = static_cast<uint8_t>((rotated << 1) | (rotated >> 7));
            s ^= rotated;
        }
        s ^= 0x63;
        tables.forward[static_cast<std::size_t>(x)] = s;
        tables.inverse[s] = static_cast<uint8_t>(x);
    }
    return tables;
}

constexpr SboxTables kSboxes = makeSboxes();
constexpr const std::array<uint8_t, 256>& kSbox = kSboxes.forward;
constexpr const std::array<uint8_t, 256>& kInvSbox = kSboxes.inverse;

// InvSubBytes and InvMixColumns for a byte in the top row of a column: the column word
// (big-endian, row 0 in the high byte) 0e.s, 09.s, 0d.s, 0b.s with s the inverse S-box
// value. The other rows are the same word rotated right by 8, 16 and 24 bits.
constexpr std::array<uint32_t, 256> makeInverseRoundTable()
{
    std::array<uint32_t, 256> table{};
    for (std::size_t x = 0; x < 256; ++x) {
        const uint8_t s = kInvSbox[x];
        table[x] = static_cast<uint32_t>(gfMultiply(s, 0x0e)) << 24 | static_cast<uint32_t>(gfMultiply(s, 0x09)) << 16 |
                   static_cast<uint32_t>(gfMultiply(s, 0x0d)) << 8 | static_cast<uint32_t>(gfMultiply(s, 0x0b));
    }
    return table;
}

alignas(64) constexpr std::array<uint32_t, 256> kTd = makeInverseRoundTable();
alignas(64) constexpr std::array<uint8_t, 256> kTd4 = kInvSbox;

static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xed && kSbox[0xff] == 0x16, "S-box");
static_assert(kTd[0] == 0x51f4a750, "inverse round table");

// ---- Word helpers ----

inline uint32_t rotr(uint32_t value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}

inline uint32_t loadBigEndian(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap32(value);
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return value;
#else
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
#endif
}

inline void storeBigEndian(uint32_t value, uint8_t* bytes)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    value = __builtin_bswap32(value);
    std::memcpy(bytes, &value, 4);
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::memcpy(bytes, &value, 4);
#else
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
#endif
}

inline uint32_t subWord(uint32_t word)
{
    return static_cast<uint32_t>(kSbox[word >> 24]) << 24 | static_cast<uint32_t>(kSbox[(word >> 16) & 0xff]) << 16 |
           static_cast<uint32_t>(kSbox[(word >> 8) & 0xff]) << 8 | static_cast<uint32_t>(kSbox[word & 0xff]);
}

// InvMixColumns of one column: the round table undoes the S-box it starts with when
// it is indexed by S-box values.
inline uint32_t invMixColumn(uint32_t word)
{
    return kTd[kSbox[word >> 24]] ^ rotr(kTd[kSbox[(word >> 16) & 0xff]], 8) ^
           rotr(kTd[kSbox[(word >> 8) & 0xff]], 16) ^ rotr(kTd[kSbox[word & 0xff]], 24);
}

// FIPS-197 5.2 key expansion of a 128-bit key, then InvMixColumns on the round keys
// 1 to 9 (the equivalent inverse cipher, 5.3.5).
void buildSchedule(const uint8_t* key, uint32_t (&words)[44])
{
    constexpr std::size_t kKeyWords = 4;
    for (std::size_t i = 0; i < kKeyWords; ++i)
        words[i] = loadBigEndian(key + 4 * i);
    uint32_t roundConstant = 0x01;
    for (std::size_t i = kKeyWords; i < 44; ++i) {
        uint32_t temp = words[i - 1];
        if (i % kKeyWords == 0) {
            temp = subWord(rotr(temp, 24)) ^ (roundConstant << 24);
            roundConstant = xtime(static_cast<uint8_t>(roundConstant));
        }
        words[i] = words[i - kKeyWords] ^ temp;
    }
    for (std::size_t i = 4; i < 40; ++i)
        words[i] = invMixColumn(words[i]);
}

// ---- Block decryption ----

// One inverse round from state s into state t with the four round-key words at rk.
// All four lookups per column come from the one table, rotated for their row.
#define MUHE_AES_INV_ROUND(t, s, rk)                                                                                   \
    do {                                                                                                               \
        t##0 = kTd[s##0 >> 24] ^ rotr(kTd[(s##3 >> 16) & 0xff], 8) ^ rotr(kTd[(s##2 >> 8) & 0xff], 16) ^               \
               rotr(kTd[s##1 & 0xff], 24) ^ (rk)[0];                                                                   \
        t##1 = kTd[s##1 >> 24] ^ rotr(kTd[(s##0 >> 16) & 0xff], 8) ^ rotr(kTd[(s##3 >> 8) & 0xff], 16) ^               \
               rotr(kTd[s##2 & 0xff], 24) ^ (rk)[1];                                                                   \
        t##2 = kTd[s##2 >> 24] ^ rotr(kTd[(s##1 >> 16) & 0xff], 8) ^ rotr(kTd[(s##0 >> 8) & 0xff], 16) ^               \
               rotr(kTd[s##3 & 0xff], 24) ^ (rk)[2];                                                                   \
        t##3 = kTd[s##3 >> 24] ^ rotr(kTd[(s##2 >> 16) & 0xff], 8) ^ rotr(kTd[(s##1 >> 8) & 0xff], 16) ^               \
               rotr(kTd[s##0 & 0xff], 24) ^ (rk)[3];                                                                   \
    } while (false)

// The first AddRoundKey, with round key 10.
#define MUHE_AES_LOAD(in, rk)                                                                                          \
    uint32_t s0 = loadBigEndian(in) ^ (rk)[0];                                                                         \
    uint32_t s1 = loadBigEndian((in) + 4) ^ (rk)[1];                                                                   \
    uint32_t s2 = loadBigEndian((in) + 8) ^ (rk)[2];                                                                   \
    uint32_t s3 = loadBigEndian((in) + 12) ^ (rk)[3];                                                                  \
    uint32_t t0, t1, t2, t3

inline uint32_t lastRoundColumn(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t roundKey)
{
    return (static_cast<uint32_t>(kTd4[a >> 24]) << 24 | static_cast<uint32_t>(kTd4[(b >> 16) & 0xff]) << 16 |
            static_cast<uint32_t>(kTd4[(c >> 8) & 0xff]) << 8 | static_cast<uint32_t>(kTd4[d & 0xff])) ^
           roundKey;
}

// The last round has no InvMixColumns and so uses the inverse S-box, with round key 0.
inline void storeLastRound(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3, const uint32_t* rk, uint8_t* out)
{
    const uint32_t o0 = lastRoundColumn(t0, t3, t2, t1, rk[0]);
    const uint32_t o1 = lastRoundColumn(t1, t0, t3, t2, rk[1]);
    const uint32_t o2 = lastRoundColumn(t2, t1, t0, t3, rk[2]);
    const uint32_t o3 = lastRoundColumn(t3, t2, t1, t0, rk[3]);
    storeBigEndian(o0, out);
    storeBigEndian(o1, out + 4);
    storeBigEndian(o2, out + 8);
    storeBigEndian(o3, out + 12);
}

} // namespace

void BuildDecryptSchedule(const uint8_t key[16], AesDecryptSchedule128& schedule)
{
    buildSchedule(key, schedule.words);
}

void DecryptBlock(const uint8_t in[16], uint8_t out[16], const AesDecryptSchedule128& schedule)
{
    const uint32_t* rk = schedule.words;
    MUHE_AES_LOAD(in, rk + 40);
    MUHE_AES_INV_ROUND(t, s, rk + 36);
    MUHE_AES_INV_ROUND(s, t, rk + 32);
    MUHE_AES_INV_ROUND(t, s, rk + 28);
    MUHE_AES_INV_ROUND(s, t, rk + 24);
    MUHE_AES_INV_ROUND(t, s, rk + 20);
    MUHE_AES_INV_ROUND(s, t, rk + 16);
    MUHE_AES_INV_ROUND(t, s, rk + 12);
    MUHE_AES_INV_ROUND(s, t, rk + 8);
    MUHE_AES_INV_ROUND(t, s, rk + 4);
    storeLastRound(t0, t1, t2, t3, rk, out);
}

#undef MUHE_AES_INV_ROUND
#undef MUHE_AES_LOAD

} // namespace muhe

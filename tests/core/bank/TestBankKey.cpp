// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/BankKey.h"

#include <gtest/gtest.h>
#include <muhe/BankSecrets.h>
#include <stdexcept>
#include <string>

using muhe::DecodeString;
using muhe::EncodeString;
using muhe::HexToStr;
using muhe::StrToHex;

namespace {

// Builds a string from byte values, each truncated to char, so cases can spell 0xFF and similar
// bytes without escapes.
std::string bytes(std::initializer_list<unsigned> values)
{
    std::string result;
    for (unsigned value : values)
        result.push_back(static_cast<char>(value));
    return result;
}

// Predicts, from the test's side, the 16-bit state step. It adds the scrambled byte, multiplies by
// the build's multiplier and adds the addend in unsigned arithmetic, then keeps the low 16 bits
// through the cast.
uint16_t advance(uint16_t k, unsigned scrambled)
{
    return static_cast<uint16_t>((k + scrambled) * unsigned{muhe::secrets::kKeyMultiplier} + muhe::secrets::kKeyAddend);
}

// Only '0' to '9' count as digits; every other code has 55 taken off. So 'A' (65) gives 10, 'a'
// (97) gives 42, ' ' (32) gives -23 and ':' (58) gives 3. '\xFF' gives 200, so the char is read as
// unsigned 255.
TEST(HexCharValue, DigitsThenCodeMinus55)
{
    const struct
    {
        char c;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},   {'A', 10}, {'F', 15}, {'G', 16},    {'a', 42},
                 {'f', 47}, {' ', -23}, {'/', -8}, {':', 3},  {'\xFF', 200}};
    for (const auto& c : cases)
        EXPECT_EQ(muhe::HexCharValue(c.c), c.value) << "character code " << int(static_cast<unsigned char>(c.c));
}

// Each pair becomes high * 16 + low modulo 256. For example "7f" gives 7 * 16 + 47 = 159.
TEST(HexToStr, TwoCharactersPerByteModulo256)
{
    const struct
    {
        const char* hex;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"4", ""},    // a lone digit makes no byte
        {"414", "A"}, // an odd last digit is ignored
        {"00FF7f", bytes({0x00, 0xFF, 7 * 16 + 47})},
        {"ab", bytes({(42 * 16 + 43) % 256})}, // lower case reads as 42..47, not 10..15
        {"zz", bytes({(67 * 16 + 67) % 256})},
        {"  ", bytes({(-23 * 16 - 23 + 512) % 256})}, // negative values wrap as well
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexToStr(c.hex), c.expected) << '"' << c.hex << '"';
}

// Worked out by hand for the descrambler values a build has by default.
TEST(DecodeString, KnownAnswerForTheDefaultSecrets)
{
    // The expected strings were worked out only for these two values, so a build with other
    // secrets skips the test rather than failing it.
    if (muhe::secrets::kKeyMultiplier != 0x6D2B || muhe::secrets::kKeyAddend != 0x3E91)
        GTEST_SKIP() << "this build's descrambler values differ from the defaults";
    EXPECT_EQ(StrToHex(DecodeString("00112233445566778899AABBCCDDEEFF", 0x5A3C)), "5AE3A3653A0B06A7207501353F92705B");
    // 5A equals the high byte of 5A3C and passes through.
    EXPECT_EQ(StrToHex(DecodeString("5A4142", 0x5A3C)), "5AB3BB");
}

TEST(DecodeString, FirstByteIsXoredWithTheStartsHighByte)
{
    // With start 0x0000 the high byte is 0, so 0x41 comes out unchanged. With 0x0300 it becomes
    // 0x41 ^ 0x03 = 0x42.
    EXPECT_EQ(DecodeString("41", 0x0000), "A");
    EXPECT_EQ(DecodeString("41", 0x0300), bytes({0x41 ^ 0x03}));
    EXPECT_EQ(DecodeString("", 0x1234), "");
}

TEST(DecodeString, PassThroughByteAdvancesWithoutItself)
{
    // The starts cover a zero high byte, 0x5A, 0xFF and a set top bit.
    for (const uint16_t start : {uint16_t{0x0000}, uint16_t{0x5A3C}, uint16_t{0xFF01}, uint16_t{0x8000}}) {
        const unsigned high = start >> 8;
        // A first byte equal to the start's high byte decodes to itself. The state then advances
        // as if the scrambled byte were 0, so the second byte must match a lone "41" decoded from
        // advance(start, 0).
        const std::string passed = DecodeString(StrToHex(bytes({high, 0x41})), start);
        ASSERT_EQ(passed.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(passed[0]), high);
        EXPECT_EQ(passed[1], DecodeString("41", advance(start, 0))[0]) << "start " << start;

        // XOR with 0x5C never gives back high, so this byte takes the normal path: it comes out as
        // other ^ high, and the state advances by other.
        const unsigned other = high ^ 0x5C;
        const std::string xored = DecodeString(StrToHex(bytes({other, 0x41})), start);
        EXPECT_EQ(static_cast<unsigned char>(xored[0]), other ^ high);
        EXPECT_EQ(xored[1], DecodeString("41", advance(start, other))[0]) << "start " << start;
    }
}

TEST(DecodeString, OddTrailingDigitIsIgnored)
{
    // The string is encoded from the build's seed, then one extra digit is appended, which
    // decoding drops like HexToStr does.
    const std::string hex = EncodeString("question bank key", muhe::secrets::kKeySeed);
    EXPECT_EQ(DecodeString(hex + "7", muhe::secrets::kKeySeed), "question bank key");
}

TEST(EncodeString, RoundTripsThroughDecodeString)
{
    // The keys cover plain ASCII, bytes with the top bit set, runs of 0x5A, and 300 bytes so the
    // state runs through many steps.
    const std::string keys[] = {
        "0123456789",
        "MuheQuiz-Sample-2026",
        bytes({0xB1, 0xB1, 0xBE, 0xA9, 0xFF, 0x80, 0x01, 0x7F, 0x20, 0x5A, 0x5A, 0x5A}),
        std::string(300, '\x5A'),
    };
    for (const std::string& key : keys) {
        for (const uint16_t start : {muhe::secrets::kKeySeed, uint16_t{0}, uint16_t{0xFFFF}}) {
            const std::string hex = EncodeString(key, start);
            // Encoding writes upper-case hex only. Lower case would read as 42 to 47 in
            // HexCharValue and decode to other bytes.
            EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
            EXPECT_EQ(DecodeString(hex, start), key) << "start " << start;
        }
    }
}

TEST(EncodeString, NulOnlyWhereTheHighByteIsZero)
{
    // A decoded byte equal to the high byte passes through as itself, so NUL can only come out
    // when the high byte is 0. Under 0x0100 no scrambled byte yields a leading NUL, and encoding
    // throws.
    EXPECT_EQ(DecodeString(EncodeString(std::string("\0a", 2), 0x00FF), 0x00FF), std::string("\0a", 2));
    EXPECT_THROW(EncodeString(std::string("\0a", 2), 0x0100), std::invalid_argument);
}

} // namespace

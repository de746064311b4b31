// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/Aes.h"
#include "bank/AesEncrypt.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Reads two hex digits per byte through std::stoi in base 16. The loop needs i + 1 < size, so a
// trailing odd digit is dropped: "abc" gives the single byte 0xab. A non-hex pair makes std::stoi
// throw.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Views the string's bytes as uint8_t without copying, so the pointer is only good while the
// string lives and stays unchanged.
const uint8_t* u8(const std::string& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

// Builds a decryption schedule from the key and decrypts one 16-byte block. Every caller here
// passes 16-byte strings for both key and block, because the library reads them through raw
// pointers.
std::string decryptBlock(const std::string& key, const std::string& cipher)
{
    muhe::AesDecryptSchedule128 schedule;
    muhe::BuildDecryptSchedule(u8(key), schedule);
    uint8_t out[16];
    muhe::DecryptBlock(u8(cipher), out, schedule);
    return std::string(reinterpret_cast<const char*>(out), 16);
}

// Forward counterpart built on its own encrypt schedule, so the round trip and the writer test
// check decryption against separate code.
std::string encryptBlock128(const std::string& key, const std::string& plain)
{
    muhe::AesEncryptSchedule128 schedule;
    muhe::BuildEncryptSchedule(u8(key), schedule);
    uint8_t out[16];
    muhe::EncryptBlock(u8(plain), out, schedule);
    return std::string(reinterpret_cast<const char*>(out), 16);
}

// One test vector as hex text; name also becomes the parameter suffix of the generated test names.
struct KnownAnswer
{
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a failing parameter,
// so a failure shows the vector's name rather than a dump of raw pointers.
void PrintTo(const KnownAnswer& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// FIPS-197, Appendix C.1 (example vectors) and Appendix B (cipher example).
const KnownAnswer kKnownAnswers[] = {
    {"C1_Aes128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"B_Aes128", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
};

class AesKnownAnswer : public testing::TestWithParam<KnownAnswer>
{};

TEST_P(AesKnownAnswer, Decrypts)
{
    const KnownAnswer& vector = GetParam();
    EXPECT_EQ(decryptBlock(fromHex(vector.key), fromHex(vector.cipher)), fromHex(vector.plain));
}

// The name generator gives test names such as Fips197/AesKnownAnswer.Decrypts/C1_Aes128. Those
// names must be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fips197, AesKnownAnswer, testing::ValuesIn(kKnownAnswers),
                         [](const testing::TestParamInfo<KnownAnswer>& info) { return info.param.name; });

class AesKnownAnswerForward : public testing::TestWithParam<KnownAnswer>
{};

TEST_P(AesKnownAnswerForward, Encrypts)
{
    const KnownAnswer& vector = GetParam();
    EXPECT_EQ(encryptBlock128(fromHex(vector.key), fromHex(vector.plain)), fromHex(vector.cipher));
}

INSTANTIATE_TEST_SUITE_P(Fips197, AesKnownAnswerForward, testing::ValuesIn(kKnownAnswers),
                         [](const testing::TestParamInfo<KnownAnswer>& info) { return info.param.name; });

// The schedule holds 44 big-endian 32-bit words, four for each of the 11 round keys of AES-128.
// words[0] is the first four key bytes, 2b 7e 15 16. Only words 0, 3, 40 and 43 are checked, which
// are the two ends of the first and last round keys.
TEST(AesSchedule, KeepsFirstAndLastRoundKeysAsExpanded)
{
    // Appendix A.1: the expansion of 2b7e..4f3c ends in d014f9a8 c9ee2589 e13f0cc8 b6630ca6.
    const std::string key = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    muhe::AesDecryptSchedule128 schedule;
    muhe::BuildDecryptSchedule(u8(key), schedule);
    EXPECT_EQ(schedule.words[0], 0x2b7e1516u);
    EXPECT_EQ(schedule.words[3], 0x09cf4f3cu);
    EXPECT_EQ(schedule.words[40], 0xd014f9a8u);
    EXPECT_EQ(schedule.words[43], 0xb6630ca6u);
}

TEST(AesRoundTrip, DecryptionUndoesTheIndependentForwardCipher)
{
    // The fixed seed makes the 200 cases the same on every run, since the mt19937 sequence is
    // fixed by the standard.
    std::mt19937 random(197);
    auto randomBytes = [&random](std::size_t count) {
        std::string bytes(count, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xff);
        return bytes;
    };
    for (int round = 0; round < 200; ++round) {
        const std::string key = randomBytes(16);
        const std::string plain = randomBytes(16);
        // ASSERT stops at the first mismatch, and the round index is streamed so that case can be
        // replayed.
        ASSERT_EQ(decryptBlock(key, encryptBlock128(key, plain)), plain) << "case " << round;
    }
}

// This passes only if DecryptBlock never overwrites input bytes it still needs when out and in are
// the same buffer.
TEST(AesBlock, InputAndOutputMayBeTheSameBuffer)
{
    const std::string key = fromHex("000102030405060708090a0b0c0d0e0f");
    std::string block = fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    muhe::AesDecryptSchedule128 schedule;
    muhe::BuildDecryptSchedule(u8(key), schedule);
    auto* data = reinterpret_cast<uint8_t*>(block.data());
    muhe::DecryptBlock(data, data, schedule);
    EXPECT_EQ(block, fromHex("00112233445566778899aabbccddeeff"));
}

// ---- The forward cipher for banks ----

TEST(EncryptBankText, PadsWithNulToWholeBlocksBehindThePrefix)
{
    // Each case pairs a text with the number of 16-byte blocks expected. Empty text gives 0
    // blocks, 1 to 16 bytes give 1, and 17 bytes give 2.
    struct Case
    {
        std::string text;
        std::size_t blocks;
    };
    for (const Case& textCase :
         {Case{"", 0}, Case{"a", 1}, Case{std::string(16, 'x'), 1}, Case{std::string(17, 'y'), 2}}) {
        SCOPED_TRACE("text of " + std::to_string(textCase.text.size()) + " bytes");
        const std::string encrypted = muhe::EncryptBankText(textCase.text, "0123456789", "ABCDEFGH");
        // The output is the 8-byte prefix followed by whole blocks. For 17 bytes that is 8 + 16 *
        // 2 = 40.
        ASSERT_EQ(encrypted.size(), 8 + 16 * textCase.blocks);
        EXPECT_EQ(encrypted.substr(0, 8), "ABCDEFGH");
        std::string padded = textCase.text;
        // Pads the text with NUL to whole blocks, as the writer does. A 16-byte text gets no extra
        // block.
        padded.resize(16 * textCase.blocks, '\0');
        // The s literal keeps the embedded NULs; without it the string would end after
        // "0123456789". The comparison shows that the 10-byte key text is zero-extended to 16
        // bytes.
        const std::string key = "0123456789\0\0\0\0\0\0"s;
        for (std::size_t block = 0; block < textCase.blocks; ++block)
            EXPECT_EQ(encrypted.substr(8 + 16 * block, 16), encryptBlock128(key, padded.substr(16 * block, 16)));
    }
    // A five-byte prefix is rejected with std::invalid_argument.
    EXPECT_THROW(muhe::EncryptBankText("a", "key", "short"), std::invalid_argument);
}

} // namespace

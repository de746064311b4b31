// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/Aes.h"
#include "bank/AesEncrypt.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;
using muhe::AesKeySize;
using muhe::ByteStream;

namespace {

std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

const uint8_t* u8(const std::string& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

// Decrypts one block with a schedule built for the key's length.
std::string decryptBlock(const std::string& key, const std::string& cipher)
{
    uint8_t out[16];
    if (key.size() == 16) {
        muhe::AesDecryptSchedule128 schedule;
        muhe::BuildDecryptSchedule(u8(key), schedule);
        muhe::DecryptBlock(u8(cipher), out, schedule);
    } else if (key.size() == 24) {
        muhe::AesDecryptSchedule192 schedule;
        muhe::BuildDecryptSchedule(u8(key), schedule);
        muhe::DecryptBlock(u8(cipher), out, schedule);
    } else {
        muhe::AesDecryptSchedule256 schedule;
        muhe::BuildDecryptSchedule(u8(key), schedule);
        muhe::DecryptBlock(u8(cipher), out, schedule);
    }
    return std::string(reinterpret_cast<const char*>(out), 16);
}

std::string encryptBlock128(const std::string& key, const std::string& plain)
{
    muhe::AesEncryptSchedule128 schedule;
    muhe::BuildEncryptSchedule(u8(key), schedule);
    uint8_t out[16];
    muhe::EncryptBlock(u8(plain), out, schedule);
    return std::string(reinterpret_cast<const char*>(out), 16);
}

struct KnownAnswer
{
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

void PrintTo(const KnownAnswer& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// FIPS-197, Appendix C.1 to C.3 (example vectors) and Appendix B (cipher example).
const KnownAnswer kKnownAnswers[] = {
    {"C1_Aes128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"C2_Aes192", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"C3_Aes256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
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

INSTANTIATE_TEST_SUITE_P(Fips197, AesKnownAnswer, testing::ValuesIn(kKnownAnswers),
                         [](const testing::TestParamInfo<KnownAnswer>& info) { return info.param.name; });

// The forward cipher exists for 128-bit keys only.
class AesKnownAnswerForward : public testing::TestWithParam<KnownAnswer>
{};

TEST_P(AesKnownAnswerForward, Encrypts)
{
    const KnownAnswer& vector = GetParam();
    EXPECT_EQ(encryptBlock128(fromHex(vector.key), fromHex(vector.plain)), fromHex(vector.cipher));
}

INSTANTIATE_TEST_SUITE_P(Fips197, AesKnownAnswerForward, testing::Values(kKnownAnswers[0], kKnownAnswers[3]),
                         [](const testing::TestParamInfo<KnownAnswer>& info) { return info.param.name; });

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

    // Appendix A.2 and A.3: the last expanded words of the 192- and 256-bit examples.
    muhe::AesDecryptSchedule192 schedule192;
    muhe::BuildDecryptSchedule(u8(fromHex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b")), schedule192);
    EXPECT_EQ(schedule192.words[51], 0x01002202u);
    muhe::AesDecryptSchedule256 schedule256;
    muhe::BuildDecryptSchedule(u8(fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4")),
                               schedule256);
    EXPECT_EQ(schedule256.words[59], 0x706c631eu);
}

TEST(AesRoundTrip, DecryptionUndoesTheIndependentForwardCipher)
{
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
        ASSERT_EQ(decryptBlock(key, encryptBlock128(key, plain)), plain) << "case " << round;
    }
}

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

// ---- DecryptStream ----

const std::string kKeyText = "0123456789abcdef";

// prefix + the text encrypted block by block with the forward cipher.
std::string bank(const std::string& plain, const std::string& prefix = "PREFIX!!")
{
    return muhe::EncryptBankText(plain, kKeyText, prefix);
}

std::string plainOfBlocks(int blocks)
{
    std::string plain;
    for (int i = 0; i < 16 * blocks; ++i)
        plain.push_back(static_cast<char>('A' + i % 26));
    return plain;
}

struct LengthCase
{
    const char* name;
    std::size_t length; // bytes in the stream, prefix included
    bool decrypts;
};

void PrintTo(const LengthCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const LengthCase kLengthCases[] = {
    {"Empty", 0, false},
    {"SevenBytes", 7, false},
    {"PrefixOnly", 8, false},
    {"OneBlock", 8 + 16, true},
    {"TwoBlocks", 8 + 32, true},
    {"OneBlockAndOne", 8 + 16 + 1, false},
    {"OneBlockAndFive", 8 + 16 + 5, false},
    {"OneBlockAndFifteen", 8 + 16 + 15, false},
    {"FiveBytes", 8 + 5, false},
};

class DecryptStreamLength : public testing::TestWithParam<LengthCase>
{};

TEST_P(DecryptStreamLength, DecryptsWholeBlocksOrKeepsTheBytes)
{
    const LengthCase& lengthCase = GetParam();
    // Two whole blocks of a real bank, cut or padded to the length under test.
    std::string bytes = bank(plainOfBlocks(2));
    bytes.resize(lengthCase.length, '\x5a');
    ByteStream stream(bytes);
    stream.seek(3);

    if (!lengthCase.decrypts) {
        try {
            muhe::DecryptStream(stream, kKeyText, AesKeySize::Aes128);
            ADD_FAILURE() << "no error";
        } catch (const muhe::EAESError& error) {
            EXPECT_STREQ(error.what(), "Invalid buffer size for decryption");
        }
        EXPECT_EQ(stream.bytes(), bytes);
        return;
    }
    ASSERT_TRUE(muhe::DecryptStream(stream, kKeyText, AesKeySize::Aes128));
    const std::size_t plainLength = lengthCase.length - 8;
    EXPECT_EQ(stream.bytes(), plainOfBlocks(2).substr(0, plainLength));
    EXPECT_EQ(stream.size(), static_cast<int64_t>(plainLength));
    EXPECT_EQ(stream.position(), stream.size());
}

INSTANTIATE_TEST_SUITE_P(Lengths, DecryptStreamLength, testing::ValuesIn(kLengthCases),
                         [](const testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

TEST(DecryptStream, EqualCipherBlocksGiveEqualPlainBlocks)
{
    const std::string cipher = fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    const std::string key = fromHex("000102030405060708090a0b0c0d0e0f");
    ByteStream stream("12345678" + cipher + cipher + cipher);
    ASSERT_TRUE(muhe::DecryptStream(stream, key, AesKeySize::Aes128));
    const std::string plain = fromHex("00112233445566778899aabbccddeeff");
    EXPECT_EQ(stream.bytes(), plain + plain + plain);
}

TEST(DecryptStream, PrefixBytesDoNotMatter)
{
    const std::string plain = plainOfBlocks(3);
    for (const std::string& prefix : {"\0\0\0\0\0\0\0\0"s, "\xff\xff\xff\xff\xff\xff\xff\xff"s, "anything"s}) {
        ByteStream stream(bank(plain, prefix));
        ASSERT_TRUE(muhe::DecryptStream(stream, kKeyText, AesKeySize::Aes128));
        EXPECT_EQ(stream.bytes(), plain);
    }
}

TEST(DecryptStream, UnknownKeySizeDecryptsNothing)
{
    const std::string bytes = bank(plainOfBlocks(1));
    ByteStream stream(bytes);
    EXPECT_FALSE(muhe::DecryptStream(stream, kKeyText, static_cast<AesKeySize>(3)));
    EXPECT_EQ(stream.bytes(), bytes);
}

struct KeyTextCase
{
    const char* name;
    AesKeySize size;
    std::string keyText;
    std::string key; // the key bytes the text stands for
};

void PrintTo(const KeyTextCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const KeyTextCase kKeyTextCases[] = {
    {"TenCharacters", AesKeySize::Aes128, "0123456789", "0123456789\0\0\0\0\0\0"s},
    {"SixteenCharacters", AesKeySize::Aes128, "0123456789ABCDEF", "0123456789ABCDEF"},
    {"TwentyCharacters", AesKeySize::Aes128, "0123456789ABCDEFGHIJ", "0123456789ABCDEF"},
    {"Empty", AesKeySize::Aes128, "", std::string(16, '\0')},
    {"TwentyCharactersFor192", AesKeySize::Aes192, "0123456789ABCDEFGHIJ", "0123456789ABCDEFGHIJ\0\0\0\0"s},
    {"FortyCharactersFor256", AesKeySize::Aes256, "0123456789ABCDEFGHIJ0123456789abcdefghij",
     "0123456789ABCDEFGHIJ0123456789ab"},
};

class DecryptStreamKeyText : public testing::TestWithParam<KeyTextCase>
{};

TEST_P(DecryptStreamKeyText, UsesTheLeadingBytesZeroFilled)
{
    const KeyTextCase& keyCase = GetParam();
    const std::string cipher = fromHex("00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    ByteStream stream("prefix.." + cipher);
    ASSERT_TRUE(muhe::DecryptStream(stream, keyCase.keyText, keyCase.size));
    EXPECT_EQ(stream.bytes(),
              decryptBlock(keyCase.key, cipher.substr(0, 16)) + decryptBlock(keyCase.key, cipher.substr(16, 16)));
}

INSTANTIATE_TEST_SUITE_P(Keys, DecryptStreamKeyText, testing::ValuesIn(kKeyTextCases),
                         [](const testing::TestParamInfo<KeyTextCase>& info) { return info.param.name; });

// ---- DecryptStreamEcb ----

const std::string kEcbKey = fromHex("000102030405060708090a0b0c0d0e0f");

// Three cipher blocks whose plaintexts differ.
std::string threeCipherBlocks()
{
    std::string plain;
    for (int i = 0; i < 48; ++i)
        plain.push_back(static_cast<char>(i * 7));
    return muhe::EncryptBankText(plain, kEcbKey, "--------").substr(8);
}

std::string plainOfCipher(const std::string& cipher)
{
    std::string plain;
    for (std::size_t offset = 0; offset + 16 <= cipher.size(); offset += 16)
        plain += decryptBlock(kEcbKey, cipher.substr(offset, 16));
    return plain;
}

enum class Outcome { Decrypts, BufferSizeError, ReadError };

struct EcbCase
{
    const char* name;
    int64_t sourcePosition;
    int32_t count;
    Outcome outcome;
    std::size_t from = 0;   // first source byte decrypted
    std::size_t length = 0; // bytes decrypted
    int64_t positionAfter = 0;
};

void PrintTo(const EcbCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const EcbCase kEcbCases[] = {
    {"WholeBlocksFromThePosition", 16, 16, Outcome::Decrypts, 16, 16, 32},
    {"CountLargerThanWhatIsLeft", 16, 1000, Outcome::Decrypts, 16, 32, 48},
    {"CountZeroRewindsAndTakesAll", 32, 0, Outcome::Decrypts, 0, 48, 48},
    {"NothingLeft", 48, 16, Outcome::Decrypts, 48, 0, 48},
    {"CountNotWholeBlocks", 0, 20, Outcome::BufferSizeError, 0, 0, 0},
    {"RestNotWholeBlocks", 40, 16, Outcome::BufferSizeError, 0, 0, 40},
    // Beyond the end the span is negative: -8 is not whole blocks, -16 is and runs into a short read.
    {"NegativeSpanNotWholeBlocks", 56, 16, Outcome::BufferSizeError, 0, 0, 56},
    {"NegativeSpanOfWholeBlocks", 64, 16, Outcome::ReadError, 0, 0, 64},
    // A negative count taken as unsigned decrypts what there is, then runs into the end.
    {"NegativeCount", 0, -16, Outcome::ReadError, 0, 48, 48},
};

class DecryptStreamEcbSpan : public testing::TestWithParam<EcbCase>
{};

TEST_P(DecryptStreamEcbSpan, FollowsTheCountRules)
{
    const EcbCase& ecbCase = GetParam();
    const std::string cipher = threeCipherBlocks();
    ByteStream source(cipher);
    source.seek(ecbCase.sourcePosition);
    // The destination is written from its own position on.
    ByteStream destination("kept"s);
    destination.seek(2);

    const uint8_t(&key)[16] = *reinterpret_cast<const uint8_t(*)[16]>(kEcbKey.data());
    const auto call = [&] { muhe::DecryptStreamEcb(source, ecbCase.count, key, destination); };
    const std::string written =
        ecbCase.length == 0 ? "kept"s : "ke" + plainOfCipher(cipher.substr(ecbCase.from, ecbCase.length));
    switch (ecbCase.outcome) {
    case Outcome::Decrypts:
        call();
        EXPECT_EQ(destination.bytes(), written);
        break;
    case Outcome::BufferSizeError:
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const muhe::EAESError& error) {
            EXPECT_STREQ(error.what(), "Invalid buffer size for decryption");
        }
        EXPECT_EQ(destination.bytes(), "kept");
        break;
    case Outcome::ReadError:
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const muhe::EStreamError& error) {
            EXPECT_STREQ(error.what(), "Stream read error");
        }
        EXPECT_EQ(destination.bytes(), written);
        break;
    }
    EXPECT_EQ(source.position(), ecbCase.positionAfter);
    EXPECT_EQ(source.bytes(), cipher);
}

INSTANTIATE_TEST_SUITE_P(Counts, DecryptStreamEcbSpan, testing::ValuesIn(kEcbCases),
                         [](const testing::TestParamInfo<EcbCase>& info) { return info.param.name; });

TEST(DecryptStreamEcb, KeyAndScheduleFormsAgreeForEverySize)
{
    std::string cipher(64, '\0');
    for (std::size_t i = 0; i < cipher.size(); ++i)
        cipher[i] = static_cast<char>(i * 13 + 1);
    const std::string key = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const auto* keyBytes = u8(key);

    auto run = [&](const std::function<void(ByteStream&, ByteStream&)>& decrypt) {
        ByteStream source(cipher);
        ByteStream destination;
        decrypt(source, destination);
        return destination.takeBytes();
    };
    auto expected = [&](std::size_t keyLength) {
        std::string plain;
        for (std::size_t offset = 0; offset < cipher.size(); offset += 16)
            plain += decryptBlock(key.substr(0, keyLength), cipher.substr(offset, 16));
        return plain;
    };

    muhe::AesDecryptSchedule128 s128;
    muhe::AesDecryptSchedule192 s192;
    muhe::AesDecryptSchedule256 s256;
    muhe::BuildDecryptSchedule(keyBytes, s128);
    muhe::BuildDecryptSchedule(keyBytes, s192);
    muhe::BuildDecryptSchedule(keyBytes, s256);
    const auto& k128 = *reinterpret_cast<const uint8_t(*)[16]>(keyBytes);
    const auto& k192 = *reinterpret_cast<const uint8_t(*)[24]>(keyBytes);
    const auto& k256 = *reinterpret_cast<const uint8_t(*)[32]>(keyBytes);

    EXPECT_EQ(run([&](ByteStream& s, ByteStream& d) { muhe::DecryptStreamEcb(s, 0, k128, d); }), expected(16));
    EXPECT_EQ(run([&](ByteStream& s, ByteStream& d) { muhe::DecryptStreamEcb(s, 0, s128, d); }), expected(16));
    EXPECT_EQ(run([&](ByteStream& s, ByteStream& d) { muhe::DecryptStreamEcb(s, 0, k192, d); }), expected(24));
    EXPECT_EQ(run([&](ByteStream& s, ByteStream& d) { muhe::DecryptStreamEcb(s, 0, s192, d); }), expected(24));
    EXPECT_EQ(run([&](ByteStream& s, ByteStream& d) { muhe::DecryptStreamEcb(s, 0, k256, d); }), expected(32));
    EXPECT_EQ(run([&](ByteStream& s, ByteStream& d) { muhe::DecryptStreamEcb(s, 0, s256, d); }), expected(32));
}

// ---- The forward cipher for banks ----

TEST(EncryptBankText, PadsWithNulToWholeBlocksBehindThePrefix)
{
    struct Case
    {
        std::string text;
        std::size_t blocks;
    };
    for (const Case& textCase :
         {Case{"", 0}, Case{"a", 1}, Case{std::string(16, 'x'), 1}, Case{std::string(17, 'y'), 2}}) {
        SCOPED_TRACE("text of " + std::to_string(textCase.text.size()) + " bytes");
        const std::string encrypted = muhe::EncryptBankText(textCase.text, "0123456789", "ABCDEFGH");
        ASSERT_EQ(encrypted.size(), 8 + 16 * textCase.blocks);
        EXPECT_EQ(encrypted.substr(0, 8), "ABCDEFGH");
        std::string padded = textCase.text;
        padded.resize(16 * textCase.blocks, '\0');
        const std::string key = "0123456789\0\0\0\0\0\0"s;
        for (std::size_t block = 0; block < textCase.blocks; ++block)
            EXPECT_EQ(encrypted.substr(8 + 16 * block, 16), encryptBlock128(key, padded.substr(16 * block, 16)));
    }
    EXPECT_THROW(muhe::EncryptBankText("a", "key", "short"), std::invalid_argument);
}

} // namespace

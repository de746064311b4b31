// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "common/Gb2312.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct WrittenCase
{
    const char* name;
    std::string utf8;
    std::string gb;
};

class Written : public testing::TestWithParam<WrittenCase>
{};

TEST_P(Written, GivesTheCodesOfCodePage936)
{
    EXPECT_EQ(muhe::Utf8ToGb2312(GetParam().utf8), GetParam().gb);
    EXPECT_NO_THROW(muhe::CheckGbk(GetParam().gb));
}

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Written,
    testing::Values(WrittenCase{"empty", "", ""}, WrittenCase{"ascii", "a b\tc\n", "a b\tc\n"},
                    WrittenCase{"hanzi", "\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4"}, // 中文
                    WrittenCase{"emDash", "\xE2\x80\x94", "\xA1\xAA"}, WrittenCase{"middleDot", "\xC2\xB7", "\xA1\xA4"},
                    // GB2312's own table puts the horizontal bar where the em dash is; GBK has a code
                    // of its own for it, and GB2312's is kept for the katakana middle dot GBK lacks.
                    WrittenCase{"horizontalBar",
                                "a\xE2\x80\x95"
                                "b",
                                "a\xA8\x44"
                                "b"},
                    WrittenCase{"katakanaMiddleDot", "\xE3\x83\xBB", "\xA1\xA4"},
                    // The output is walked on after each such character, also over a long text.
                    WrittenCase{"manyKatakanaMiddleDots", repeated("\xE4\xB8\xAD\xE3\x83\xBBx", 5000),
                                repeated("\xD6\xD0\xA1\xA4x", 5000)},
                    // Names of people and places GB2312 lacks: 镕 旻 珣 阇 昉, a traditional 東 whose
                    // second byte is "|", and ⅰ and ɑ on codes GB2312 leaves empty.
                    WrittenCase{"gbkOnlyIdeographs", "\xE9\x95\x95\xE6\x97\xBB\xE7\x8F\xA3\xE9\x98\x87\xE6\x98\x89",
                                "\xE9\x46\x95\x46\xAB\x91\xEA\x5E\x95\x50"},
                    WrittenCase{"trailByteBar", "\xE6\x9D\xB1", "\x96\x7C"},
                    WrittenCase{"gbkOnlySymbols", "\xE2\x85\xB0\xC9\x91", "\xA2\xA1\xA8\xBB"},
                    WrittenCase{"fullWidthSpaceAndLastCode", "\xE3\x80\x80\xE9\xBD\x84", "\xA1\xA1\xF7\xFE"}),
    [](const testing::TestParamInfo<WrittenCase>& info) { return info.param.name; });

struct RefusedCase
{
    const char* name;
    std::string text;
    std::size_t line;
    std::size_t column;
    std::size_t offset;
    const char* problem;
};

class RefusedUtf8 : public testing::TestWithParam<RefusedCase>
{};

TEST_P(RefusedUtf8, NamesThePlaceOfTheCharacter)
{
    const RefusedCase& c = GetParam();
    try {
        muhe::Utf8ToGb2312(c.text);
        ADD_FAILURE() << "converted";
    } catch (const muhe::EncodingError& error) {
        EXPECT_EQ(error.line(), c.line);
        EXPECT_EQ(error.column(), c.column);
        EXPECT_EQ(error.offset(), c.offset);
        EXPECT_NE(error.problem().find(c.problem), std::string::npos) << error.problem();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedUtf8,
    testing::Values(
        // A radical and an ideograph of extension A: GB18030 has them, GBK does not.
        RefusedCase{"radical", "ab\n\xE4\xB8\xAD\xE2\x80\x94\xE2\xBB\x9B", 2, 3, 9,
                    "\"\xE2\xBB\x9B\" cannot be written in GBK"},
        RefusedCase{"extensionA", "\xE6\x98\x87\xE3\x90\x80", 1, 2, 3, "cannot be written in GBK"},
        // The euro sign, which glibc's table writes as the single byte 80: no GBK code.
        RefusedCase{"euro", "a\n\nbc\xE2\x82\xAC", 3, 3, 5, "\"\xE2\x82\xAC\" cannot be written in GBK"},
        RefusedCase{"noCodeAnywhere", "\xF0\x9F\x98\x80", 1, 1, 0, "cannot be written in GBK"},
        RefusedCase{"afterAHorizontalBar", "\xE2\x80\x95\xE2\x82\xAC", 1, 2, 3, "cannot be written in GBK"},
        // A tag character, which glibc's table writes as nothing at all.
        RefusedCase{"tagCharacter", "a\xF3\xA0\x80\x81", 1, 2, 1, "cannot be written in GBK"},
        RefusedCase{"notUtf8", "ab\xD6\xD0", 1, 3, 2, "not UTF-8"},
        RefusedCase{"cutOff", "ab\xE4\xB8", 1, 3, 2, "ends within a UTF-8 character"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

class RefusedGb : public testing::TestWithParam<RefusedCase>
{};

TEST_P(RefusedGb, NamesThePlaceOfTheBytes)
{
    const RefusedCase& c = GetParam();
    try {
        muhe::CheckGbk(c.text);
        ADD_FAILURE() << "accepted";
    } catch (const muhe::EncodingError& error) {
        EXPECT_EQ(error.line(), c.line);
        EXPECT_EQ(error.column(), c.column);
        EXPECT_EQ(error.offset(), c.offset);
        EXPECT_NE(error.problem().find(c.problem), std::string::npos) << error.problem();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedGb,
                         testing::Values(RefusedCase{"euro", "a\x80", 1, 2, 1, "not GBK"},
                                         // Codes GBK leaves to the user: no character a font can draw.
                                         RefusedCase{"userDefined", "x\n\xA1\xAA\x95\x4E\xA1\x40", 2, 3, 6, "not GBK"},
                                         RefusedCase{"userDefinedHigh", "\xF8\xA1", 1, 1, 0, "not GBK"},
                                         RefusedCase{"unassigned", "\xA1\xA4\xA2\xAB", 1, 2, 2, "not GBK"},
                                         RefusedCase{"leadFF", "\xFF\xA1", 1, 1, 0, "not GBK"},
                                         RefusedCase{"cutOff", "ab\xD6", 1, 3, 2,
                                                     "ends within a double-byte character"}),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// The writer and the checker keep one rule: a code of code page 936 is accepted by the
// checker exactly when its character is written back as that code, and the quiz's
// GB18030 reading gives the same character.
TEST(Gb2312, WriterAndCheckerAgreeOnEveryCode)
{
    std::size_t accepted = 0;
    for (int lead = 0x80; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            std::string code(1, static_cast<char>(lead));
            if (lead > 0x80)
                code += static_cast<char>(trail);
            else if (trail > 0x40)
                break;
            std::string utf8;
            try {
                utf8 = muhe::Gb2312ToUtf8(code);
            } catch (const muhe::EncodingError&) {
                continue; // not a character of code page 936 either
            }
            bool checked = true;
            try {
                muhe::CheckGbk(code);
            } catch (const muhe::EncodingError&) {
                checked = false;
            }
            bool writtenBack = false;
            try {
                writtenBack = muhe::Utf8ToGb2312(utf8) == code;
            } catch (const muhe::EncodingError&) {
            }
            EXPECT_EQ(checked, writtenBack) << std::hex << lead << " " << trail;
            if (checked) {
                EXPECT_EQ(muhe::Gb18030ToUtf8(code), utf8) << std::hex << lead << " " << trail;
            }
            accepted += checked ? 1 : 0;
        }
    }
    // Every code of the C library's GBK table: GB2312's 7445 and GBK's own additions,
    // without the codes GBK leaves to the user.
    EXPECT_EQ(accepted, 21791u);
}

} // namespace

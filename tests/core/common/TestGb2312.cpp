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
    EXPECT_NO_THROW(muhe::CheckGb2312(GetParam().gb));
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
                    // Other tables give these two the same codes; code page 936 has them elsewhere or not at all.
                    WrittenCase{"horizontalBar",
                                "a\xE2\x80\x95"
                                "b",
                                "a\xA1\xAA"
                                "b"},
                    WrittenCase{"katakanaMiddleDot", "\xE3\x83\xBB", "\xA1\xA4"},
                    // The output is walked on after each such character, also over a long text.
                    WrittenCase{"manyHorizontalBars", repeated("\xE4\xB8\xAD\xE2\x80\x95x", 5000),
                                repeated("\xD6\xD0\xA1\xAAx", 5000)},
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
        // 昇 and 丟 lie outside GB2312's area in code page 936.
        RefusedCase{"outsideTheArea", "ab\n\xE4\xB8\xAD\xE2\x80\x94\xE6\x98\x87", 2, 3, 9,
                    "\"\xE6\x98\x87\" cannot be written in GB2312"},
        RefusedCase{"traditionalOnly", "\xE4\xB8\x9F", 1, 1, 0, "cannot be written in GB2312"},
        // ⅰ and ɑ lie inside the area, on codes GB2312 leaves empty.
        RefusedCase{"insideTheArea", "x\xC2\xB7\xE2\x85\xB0", 1, 3, 3, "\"\xE2\x85\xB0\" cannot be written in GB2312"},
        RefusedCase{"latinAlpha", "\xC9\x91", 1, 1, 0, "cannot be written in GB2312"},
        // The euro sign is the single byte 0x80.
        RefusedCase{"euro", "a\n\nbc\xE2\x82\xAC", 3, 3, 5, "\"\xE2\x82\xAC\" cannot be written in GB2312"},
        RefusedCase{"noCodeAnywhere", "\xF0\x9F\x98\x80", 1, 1, 0, "cannot be written in GB2312"},
        RefusedCase{"afterAHorizontalBar", "\xE2\x80\x95\xE2\x82\xAC", 1, 2, 3, "cannot be written in GB2312"},
        RefusedCase{"notUtf8", "ab\xD6\xD0", 1, 3, 2, "not UTF-8"},
        RefusedCase{"cutOff", "ab\xE4\xB8", 1, 3, 2, "ends within a UTF-8 character"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

class RefusedGb : public testing::TestWithParam<RefusedCase>
{};

TEST_P(RefusedGb, NamesThePlaceOfTheBytes)
{
    const RefusedCase& c = GetParam();
    try {
        muhe::CheckGb2312(c.text);
        ADD_FAILURE() << "accepted";
    } catch (const muhe::EncodingError& error) {
        EXPECT_EQ(error.line(), c.line);
        EXPECT_EQ(error.column(), c.column);
        EXPECT_EQ(error.offset(), c.offset);
        EXPECT_NE(error.problem().find(c.problem), std::string::npos) << error.problem();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedGb,
                         testing::Values(RefusedCase{"euro", "a\x80", 1, 2, 1, "not GB2312"},
                                         RefusedCase{"outsideTheArea", "x\n\xA1\xAA\x95\x4E", 2, 2, 4, "not GB2312"},
                                         RefusedCase{"insideTheArea", "\xA1\xA4\xA2\xA1", 1, 2, 2, "not GB2312"},
                                         RefusedCase{"leadAboveTheArea", "\xF8\xA1", 1, 1, 0, "not GB2312"},
                                         RefusedCase{"cutOff", "ab\xD6", 1, 3, 2,
                                                     "ends within a double-byte character"}),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// The writer and the checker keep one rule: a code of code page 936 is accepted by the
// checker exactly when its character is written back as that code.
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
                muhe::CheckGb2312(code);
            } catch (const muhe::EncodingError&) {
                checked = false;
            }
            bool writtenBack = false;
            try {
                writtenBack = muhe::Utf8ToGb2312(utf8) == code;
            } catch (const muhe::EncodingError&) {
            }
            EXPECT_EQ(checked, writtenBack) << std::hex << lead << " " << trail;
            accepted += checked ? 1 : 0;
        }
    }
    // GB2312's 682 symbols and 6763 hanzi, no more and no fewer.
    EXPECT_EQ(accepted, 7445u);
}

} // namespace

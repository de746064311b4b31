// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "common/Text.h"

#include <gtest/gtest.h>

using muhe::ByteList;
using muhe::SplitString;

namespace {

// "■" in GB2312.
const std::string kBlackSquare = "\xA1\xF6";

// maxCount caps the number of pieces; 0 and -1 both give every piece, and 2 keeps the first two.
struct SplitCase
{
    const char* name;
    std::string text;
    std::string separator;
    int32_t maxCount;
    ByteList expected;
};

class SplitStringTest : public testing::TestWithParam<SplitCase>
{};

// The list starts as {"stale"}, so each case shows that SplitString replaces the list for
// non-empty text rather than adding to it; the return value is the piece count.
TEST_P(SplitStringTest, CutsIntoPieces)
{
    const SplitCase& c = GetParam();
    ByteList list{"stale"};
    EXPECT_EQ(SplitString(c.text, c.separator, list, c.maxCount), static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(list, c.expected);
}

// A trailing separator leaves no empty last piece, while a leading or doubled one gives an empty
// piece; "||" alone gives one empty piece, and an empty separator gives the whole text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitStringTest,
    testing::Values(SplitCase{"three", "a" + kBlackSquare + "b" + kBlackSquare + "c", kBlackSquare, 0, {"a", "b", "c"}},
                    SplitCase{
                        "maxCountTwo", "a" + kBlackSquare + "b" + kBlackSquare + "c", kBlackSquare, 2, {"a", "b"}},
                    SplitCase{"negativeMaxIsNoLimit", "a||b||c", "||", -1, {"a", "b", "c"}},
                    SplitCase{"leadingSeparator", kBlackSquare + "a", kBlackSquare, 0, {"", "a"}},
                    SplitCase{"doubledSeparator", "a||||b", "||", 0, {"a", "", "b"}},
                    SplitCase{"trailingSeparator", "a||b||", "||", 0, {"a", "b"}},
                    SplitCase{"onlySeparator", "||", "||", 0, {""}}, SplitCase{"noSeparator", "abc", "||", 0, {"abc"}},
                    SplitCase{"emptySeparator", "abc", "", 0, {"abc"}},
                    // Matching ignores character boundaries: B0 A1 F6 A1 holds A1 F6 across two characters.
                    SplitCase{"byteWiseGb2312", "\xB0\xA1\xF6\xA1", kBlackSquare, 0, {"\xB0", "\xA1"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// from is the byte offset where the search begins; expected is the byte offset of the match, or
// npos.
struct FindCase
{
    const char* name;
    std::string text;
    std::string pattern;
    std::size_t from;
    std::size_t expected;
};

class FindAtCharacterTest : public testing::TestWithParam<FindCase>
{};

// A match counts only at an offset where a character starts when the text is read as double-byte
// characters from offset 0.
TEST_P(FindAtCharacterTest, FindsOnlyWhereACharacterStarts)
{
    const FindCase& c = GetParam();
    EXPECT_EQ(muhe::FindAtCharacter(c.text, c.pattern, c.from), c.expected);
}

// The "not found" result, as returned by std::string::find.
constexpr std::size_t kNone = std::string::npos;
// 小鲫鱼 is D0 A1, F6 EA, D3 E3: A1 F6 stands across the first two characters.
const std::string kLittleCrucian = "\xD0\xA1\xF6\xEA\xD3\xE3";

// In barAsTrailByte, 81 takes the first '|' as its trail byte, so the first "||" that starts a
// character is at offset 2; a lone lead byte at the end is still matched at offset 2, and an empty
// pattern finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindAtCharacterTest,
    testing::Values(FindCase{"acrossTwoCharacters", kLittleCrucian, kBlackSquare, 0, kNone},
                    FindCase{"acrossThenReal", kLittleCrucian + kBlackSquare + "x", kBlackSquare, 0, 6},
                    // 啊 (B0 A1) then 鳌 (F7 A1): the trail byte A1 before F7 is no square either.
                    FindCase{"trailByteBeforeF7", "\xB0\xA1\xF7\xA1" + kBlackSquare, kBlackSquare, 0, 4},
                    FindCase{"realAfterDoubleByte", "\xB0\xA1" + kBlackSquare, kBlackSquare, 0, 2},
                    FindCase{"realAtTheStart", kBlackSquare + "a", kBlackSquare, 0, 0},
                    // A GBK character whose trail byte is '|' hides the first bar of "|||".
                    FindCase{"barAsTrailByte", "\x81|||b", "||", 0, 2}, FindCase{"asciiOnly", "a||b", "||", 1, 1},
                    FindCase{"fromAfterTheMatch", "a||b||c", "||", 2, 4},
                    FindCase{"loneLeadByteAtTheEnd", "ab\xA1", "\xA1", 0, 2},
                    FindCase{"emptyPattern", "abc", "", 0, kNone}, FindCase{"emptyText", "", "||", 0, kNone}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

// The first call's text holds A1 F6 across 小 and 鲫, which is not a separator here, so the first
// piece is the whole of kLittleCrucian; the trailing separator gives no empty piece, and empty
// text returns 0 and leaves {"a", "b"} as it was.
TEST(SplitAtCharacters, KeepsSplitStringRulesAndCharacters)
{
    ByteList list{"stale"};
    EXPECT_EQ(muhe::SplitAtCharacters(kLittleCrucian + kBlackSquare + "b" + kBlackSquare, kBlackSquare, list, 0), 2);
    EXPECT_EQ(list, (ByteList{kLittleCrucian, "b"}));
    EXPECT_EQ(muhe::SplitAtCharacters("a||b||c", "||", list, 2), 2);
    EXPECT_EQ(list, (ByteList{"a", "b"}));
    EXPECT_EQ(muhe::SplitAtCharacters("", "||", list, 0), 0);
    EXPECT_EQ(list, (ByteList{"a", "b"}));
}

// Unlike non-empty text, which replaces the list, empty text returns 0 and keeps the pieces
// already there.
TEST(SplitString, EmptyTextKeepsTheList)
{
    ByteList list{"kept", "pieces"};
    EXPECT_EQ(SplitString("", "||", list, 0), 0);
    EXPECT_EQ(list, (ByteList{"kept", "pieces"}));
}

// Trim removes NUL, tab, 0x01, CR, LF and spaces at both ends and keeps the inner space, but DEL
// (0x7F) stays, and so does the double-byte full-width space.
TEST(Trim, RemovesControlBytesAndSpacesOnly)
{
    // The explicit length 11 keeps the leading NUL, which a plain C string would end at.
    EXPECT_EQ(muhe::Trim(std::string("\0\t \x01"
                                     "a b\r\n \x20",
                                     11)),
              "a b");
    EXPECT_EQ(muhe::Trim(" \x7F "), "\x7F");
    // A full-width space (A1 A1) is text, not a blank.
    EXPECT_EQ(muhe::Trim("\xA1\xA1"
                         "x"
                         "\xA1\xA1 "),
              "\xA1\xA1x\xA1\xA1");
    // Text made only of blanks trims to the empty string.
    EXPECT_EQ(muhe::Trim("   "), "");
}

// ParseInt32 accepts an optional + or - followed by decimal digits that fill the whole string and
// fit in int32; anything else gives std::nullopt.
TEST(ParseInt32, AcceptsSignedDecimalOnly)
{
    EXPECT_EQ(muhe::ParseInt32("5"), 5);
    EXPECT_EQ(muhe::ParseInt32("-15"), -15);
    EXPECT_EQ(muhe::ParseInt32("+7"), 7);
    EXPECT_EQ(muhe::ParseInt32("2147483647"), 2147483647);
    EXPECT_EQ(muhe::ParseInt32("-2147483648"), INT32_MIN);
    // A leading blank, a decimal point, a bare sign and values one past either end of int32 are
    // all refused.
    for (const char* bad : {"", "-", "abc", "5a", " 5", "2147483648", "-2147483649", "99999999999999999999", "1.0"})
        EXPECT_EQ(muhe::ParseInt32(bad), std::nullopt) << bad;
    // ToInt32 falls back to its second argument when the text does not parse.
    EXPECT_EQ(muhe::ToInt32("abc", 10), 10);
}

} // namespace

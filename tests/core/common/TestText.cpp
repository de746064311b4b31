// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "common/Text.h"

#include <gtest/gtest.h>

using muhe::ByteList;
using muhe::SplitString;

namespace {

// "■" in GB2312.
const std::string kBlackSquare = "\xA1\xF6";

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

TEST_P(SplitStringTest, CutsIntoPieces)
{
    const SplitCase& c = GetParam();
    ByteList list{"stale"};
    EXPECT_EQ(SplitString(c.text, c.separator, list, c.maxCount), static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(list, c.expected);
}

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

TEST(SplitString, EmptyTextKeepsTheList)
{
    ByteList list{"kept", "pieces"};
    EXPECT_EQ(SplitString("", "||", list, 0), 0);
    EXPECT_EQ(list, (ByteList{"kept", "pieces"}));
}

TEST(Trim, RemovesControlBytesAndSpacesOnly)
{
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
    EXPECT_EQ(muhe::Trim("   "), "");
}

TEST(ParseInt32, AcceptsSignedDecimalOnly)
{
    EXPECT_EQ(muhe::ParseInt32("5"), 5);
    EXPECT_EQ(muhe::ParseInt32("-15"), -15);
    EXPECT_EQ(muhe::ParseInt32("+7"), 7);
    EXPECT_EQ(muhe::ParseInt32("2147483647"), 2147483647);
    EXPECT_EQ(muhe::ParseInt32("-2147483648"), INT32_MIN);
    for (const char* bad : {"", "-", "abc", "5a", " 5", "2147483648", "-2147483649", "99999999999999999999", "1.0"})
        EXPECT_EQ(muhe::ParseInt32(bad), std::nullopt) << bad;
    EXPECT_EQ(muhe::ToInt32("abc", 10), 10);
}

} // namespace

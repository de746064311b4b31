// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "common/LogText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct EscapeCase
{
    const char* name;
    std::string text;
    std::string logged;
};

class EscapeForLog : public testing::TestWithParam<EscapeCase>
{};

TEST_P(EscapeForLog, WritesOutWhatWouldBreakOrTurnTheLine)
{
    EXPECT_EQ(muhe::EscapeForLog(GetParam().text), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeForLog,
    testing::Values(
        // Chinese, characters outside GB2312 and a character beyond the BMP stay as they are.
        EscapeCase{"Plain", "U盘/题库 2026/第一单元（鎔€😀）.xlsx", "U盘/题库 2026/第一单元（鎔€😀）.xlsx"},
        EscapeCase{"LineEnds", "bank.csv\nremovable media: 0 drives\r\tx",
                   "bank.csv\\nremovable media: 0 drives\\r\\tx"},
        EscapeCase{"OtherC0AndDel", std::string("a\0b\x1B[31m\x7F", 9), "a\\x00b\\x1B[31m\\x7F"},
        EscapeCase{"C1", "x\xC2\x80y\xC2\x85z\xC2\x9F\xC2\xA0", "x\\u0080y\\u0085z\\u009F\xC2\xA0"},
        // "gpj.xlsx" shown backwards, and each mark and isolate.
        EscapeCase{"Bidi", "photo\xE2\x80\xAEgpj.xlsx", "photo\\u202Egpj.xlsx"},
        EscapeCase{"AllBidiControls",
                   "\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x81\xA6\xE2\x81\xA7"
                   "\xE2\x81\xA8\xE2\x81\xA9",
                   "\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069"},
        // Neighbours of the bidi controls are ordinary text.
        EscapeCase{"NearBidi", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5"},
        EscapeCase{"BackslashCannotFakeAnEscape", "a\\nb\\u202E", "a\\\\nb\\\\u202E"},
        // GBK bytes of a name written on Windows, a cut sequence, an overlong NUL and a surrogate.
        EscapeCase{"NotUtf8", "\xCC\xE2\xBF\xE2.csv \xE4\xB8 \xC0\x80 \xED\xA0\x80",
                   "\\xCC\\xE2\\xBF\\xE2.csv \\xE4\\xB8 \\xC0\\x80 \\xED\\xA0\\x80"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

} // namespace

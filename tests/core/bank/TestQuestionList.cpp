// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/QuestionList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using muhe::QuestionList;

namespace {

// Tests QuestionList, whose assignText replaces all lines by splitting the text at a lone CR, a
// lone LF or CR LF. LF CR counts as two breaks, a break at the very end adds no line, and lines
// are kept untrimmed with repeats. A NUL ends the text, so zero filler after it is dropped, while
// nonzero filler stays part of a line. linesOf copies the lines in order through at().
std::vector<std::string> linesOf(const QuestionList& list)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i)
        lines.emplace_back(list.at(i));
    return lines;
}

struct SplitCase
{
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class AssignTextTest : public testing::TestWithParam<SplitCase>
{};

TEST_P(AssignTextTest, CutsTheBankTextIntoLines)
{
    const SplitCase& c = GetParam();
    QuestionList list;
    // This stale line shows that assignText replaces the earlier content instead of adding to it.
    list.append("stale");
    list.assignText(c.text);
    EXPECT_EQ(linesOf(list), c.lines);
    EXPECT_EQ(list.empty(), c.lines.empty());
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, AssignTextTest,
    testing::Values(
        SplitCase{"crLfBreaks", "a\r\n\r\nb", {"a", "", "b"}}, SplitCase{"singleCrLfIsOneEmptyLine", "\r\n", {""}},
        SplitCase{"lfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
        SplitCase{"loneCrAndLoneLf", "a\rb\nc", {"a", "b", "c"}}, SplitCase{"crCrLf", "a\r\r\nb", {"a", "", "b"}},
        SplitCase{"finalBreakAddsNoLine", "a\r\n", {"a"}}, SplitCase{"twoFinalBreaksAddOne", "a\r\n\r\n", {"a", ""}},
        SplitCase{"zeroFillerAfterBreak", "a\r\nb\r\n\0\0\0\0\0"s, {"a", "b"}},
        SplitCase{"zeroFillerEndsLine", "a\r\nb\0\0\0"s, {"a", "b"}},
        SplitCase{"nonZeroFillerEndsLastLine", "a\r\nb\x01\x01\x01", {"a", "b\x01\x01\x01"}},
        SplitCase{"nonZeroFillerAfterBreakIsALine", "a\r\n\x05\x05", {"a", "\x05\x05"}},
        SplitCase{"nulEndsTheText", "a\r\nb\0c\r\nd"s, {"a", "b"}}, SplitCase{"nulFirstGivesNothing", "\0a\r\nb"s, {}},
        SplitCase{"empty", "", {}},
        SplitCase{"untrimmedGb2312", "  \xD6\xD0\xCE\xC4\t\r\n\xA1\xF6", {"  \xD6\xD0\xCE\xC4\t", "\xA1\xF6"}},
        SplitCase{"repeatedLinesStay", "x\nx\nx", {"x", "x", "x"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(QuestionList, AppendAfterAssignTextKeepsEarlierLines)
{
    QuestionList list;
    // The text after the NUL is dropped, and append then adds after the split lines.
    list.assignText("a\r\nb\0filler"s);
    list.append("c");
    EXPECT_EQ(linesOf(list), (std::vector<std::string>{"a", "b", "c"}));
    list.clear();
    EXPECT_TRUE(list.empty());
    // at checks bounds and throws out_of_range once the list is empty.
    EXPECT_THROW(list.at(0), std::out_of_range);
}

} // namespace

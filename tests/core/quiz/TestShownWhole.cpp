// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "quiz/ShownWhole.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kWen = "\xCE\xCA"; // 问, one em

std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

TEST(ShownWhole, CountsDoubleByteCharactersAsOneEm)
{
    EXPECT_EQ(muhe::EstimatedWidthEm(""), 0.0);
    EXPECT_EQ(muhe::EstimatedWidthEm("abc"), 1.5);
    EXPECT_EQ(muhe::EstimatedWidthEm(kWen + "a" + kWen), 2.5);
    // "■" after a character is one more character, whatever its bytes look like next to the one before.
    EXPECT_EQ(muhe::EstimatedWidthEm("\xD0\xA1\xF6\xEB"), 2.0);
    // A lead byte at the very end has no partner: half an em, like any single byte.
    EXPECT_EQ(muhe::EstimatedWidthEm("a\xCE"), 1.0);
}

TEST(ShownWhole, BreaksLinesBetweenCharacters)
{
    const muhe::TextBoxDesign box{100, 100, 20, 1.0, 0}; // five em a line at 20 px
    EXPECT_EQ(muhe::EstimatedLines("", box, 20), 0);
    EXPECT_EQ(muhe::EstimatedLines(Repeat(kWen, 5), box, 20), 1);
    EXPECT_EQ(muhe::EstimatedLines(Repeat(kWen, 6), box, 20), 2);
    // 4.5 em, then a whole character does not fit: it starts the next line rather than being split.
    EXPECT_EQ(muhe::EstimatedLines(Repeat(kWen, 4) + "a" + kWen, box, 20), 2);
    EXPECT_EQ(muhe::EstimatedLines(Repeat(kWen, 4) + "ab", box, 20), 1);
    EXPECT_EQ(muhe::EstimatedLines(Repeat(kWen, 10), box, 10), 1);
}

struct FitCase
{
    const char* name;
    std::string text;
    bool question; // else an answer
    bool fits;
};

class FitsWholeAtFloor : public testing::TestWithParam<FitCase>
{};

TEST_P(FitsWholeAtFloor, AtTheSmallestScreen)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(muhe::FitsWholeAtFloor(c.text, c.question ? muhe::kQuestionBox : muhe::kAnswerBox), c.fits);
}

// The question box holds four lines of 49 characters at 18 px, an answer line two lines of 42.
INSTANTIATE_TEST_SUITE_P(Cases, FitsWholeAtFloor,
                         testing::Values(FitCase{"emptyQuestion", "", true, true},
                                         FitCase{"question20", Repeat(kWen, 20), true, true},
                                         FitCase{"question61", Repeat(kWen, 61), true, true},
                                         FitCase{"question150", Repeat(kWen, 150), true, true},
                                         FitCase{"question196", Repeat(kWen, 196), true, true},
                                         FitCase{"question197", Repeat(kWen, 197), true, false},
                                         FitCase{"question400", Repeat(kWen, 400), true, false},
                                         FitCase{"latinQuestion392", Repeat("ab", 196), true, true},
                                         FitCase{"latinQuestion393", Repeat("ab", 196) + "c", true, false},
                                         FitCase{"answer10", Repeat(kWen, 10), false, true},
                                         FitCase{"answer30", Repeat(kWen, 30), false, true},
                                         FitCase{"answer84", Repeat(kWen, 84), false, true},
                                         FitCase{"answer85", Repeat(kWen, 85), false, false},
                                         FitCase{"answer80WithPrefix", "\xA3\xC1." + Repeat(kWen, 80), false, true}),
                         [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

} // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "FixedWidths.h"
#include "TextLayout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using muhe::layout::BreakLines;
using muhe::layout::CodePoints;
using muhe::layout::LaidOutText;
using muhe::layout::LayOut;
using muhe::layout::TextBox;
using muhe::test::FixedWidths;
using muhe::test::Utf8;

std::vector<std::string> LinesOf(const std::u32string& text, const std::vector<std::size_t>& starts)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        lines.push_back(Utf8(text.substr(starts[i], end - starts[i])));
    }
    return lines;
}

struct BreakCase
{
    const char* name;
    const char* text;
    double widthEm; // at 10 px, so an em is 10 px
    std::vector<std::string> lines;
};

class LineBreaking : public testing::TestWithParam<BreakCase>
{};

TEST_P(LineBreaking, FollowsUnicodeRules)
{
    const BreakCase& c = GetParam();
    const std::u32string text = CodePoints(c.text);
    EXPECT_EQ(LinesOf(text, BreakLines(text, FixedWidths(), {}, 10, c.widthEm * 10)), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaking,
    testing::Values(BreakCase{"empty", "", 4, {}}, BreakCase{"fitsOnOneLine", "下列说法", 4, {"下列说法"}},
                    BreakCase{"chineseBreaksBetweenCharacters", "下列说法正确的是", 4, {"下列说法", "正确的是"}},
                    // "，" and "。" never start a line: the character before them goes along.
                    BreakCase{"commaTakesItsCharacterAlong", "一二三四，五六", 4, {"一二三", "四，五六"}},
                    BreakCase{"fullStopTakesItsCharacterAlong", "一二三四。五六", 4, {"一二三", "四。五六"}},
                    // "（" never ends a line, "）" never starts one.
                    BreakCase{"openingBracketGoesDown", "一二三（四）五", 4, {"一二三", "（四）五"}},
                    BreakCase{"closingBracketTakesItsCharacterAlong", "一二三四）五", 4, {"一二三", "四）五"}},
                    // Numbers and Latin words are not split; the blank after a word hangs.
                    BreakCase{"numberStaysWhole", "公元前1840年", 4, {"公元前", "1840年"}},
                    BreakCase{"percentStaysWithItsNumber", "增长了12.5%以上", 5, {"增长了", "12.5%以上"}},
                    BreakCase{"latinWordsStayWhole", "hello world again", 4, {"hello ", "world ", "again"}},
                    BreakCase{"blankAtTheEndTakesNoRoom", "abcdefgh ijk", 4, {"abcdefgh ", "ijk"}},
                    // A word wider than the line is broken between characters, the last resort.
                    BreakCase{"overlongWordBrokenByCharacters",
                              "abcdefghijklmnopqrstuvwxyz",
                              5,
                              {"abcdefghij", "klmnopqrst", "uvwxyz"}},
                    // A web address breaks after its slashes; only a part wider than the line is cut.
                    BreakCase{"addressBreaksAfterSlashes",
                              "https://example.org/a/very/long/path",
                              5,
                              {"https://", "example.or", "g/a/very/", "long/path"}}),
    [](const testing::TestParamInfo<BreakCase>& info) { return info.param.name; });

TEST(LineBreaking, CharactersBeyondTheBasicPlaneCountOnce)
{
    // 𠀀 (U+20000) is two UTF-16 units for ICU and one character here.
    const std::u32string text = U"𠀀𠀀𠀀𠀀𠀀，𠀀";
    EXPECT_EQ(LinesOf(text, BreakLines(text, FixedWidths(), {}, 10, 40)),
              (std::vector<std::string>{"𠀀𠀀𠀀𠀀", "𠀀，𠀀"}));
}

// Sources disagree on characters no font draws (a tab, a zero-width space): the
// layout measures them itself, a tab as a blank, a zero-width space as nothing.
TEST(LineBreaking, MeasuresUndrawnCharactersItself)
{
    class Disagreeing final : public muhe::layout::WidthSource
    {
    public:
        double advance(const muhe::layout::Face& face, char32_t codePoint, int pixels) const override
        {
            if (codePoint == U'\t' || codePoint == 0x200B)
                return 1000;
            return FixedWidths().advance(face, codePoint, pixels);
        }
    };
    const std::u32string text = U"一\t二\u200B三四";
    // 10 + 5 + 10 + 0 + 10 + 10 pixels: one line of 45.
    EXPECT_EQ(BreakLines(text, Disagreeing(), {}, 10, 45), (std::vector<std::size_t>{0}));
    EXPECT_EQ(BreakLines(text, Disagreeing(), {}, 10, 44).size(), 2u);
}

struct FitCase
{
    const char* name;
    std::size_t characters; // of 问, one em each
    TextBox box;
    int pixels;
    std::size_t lines;
    bool fits;
};

class Fitting : public testing::TestWithParam<FitCase>
{};

TEST_P(Fitting, TakesTheLargestSizeThatFits)
{
    const FitCase& c = GetParam();
    const std::u32string text(c.characters, U'问');
    const LaidOutText laidOut = LayOut(text, FixedWidths(), c.box);
    EXPECT_EQ(laidOut.pixels, c.pixels);
    EXPECT_EQ(laidOut.lineCount(), c.lines);
    EXPECT_EQ(laidOut.fits, c.fits);
    EXPECT_DOUBLE_EQ(laidOut.height, static_cast<double>(c.lines * muhe::layout::LineHeight(c.box, c.pixels)));
}

// Lines are ceil(1.2 em): 45 px at 37, 20 px at 16.
const TextBox kParagraph{400, 100, {}, 1.2, 37, 16, 0};
const TextBox kTwoLines{400, 100, {}, 1.2, 37, 16, 2};

INSTANTIATE_TEST_SUITE_P(
    Cases, Fitting,
    testing::Values(FitCase{"emptyAtDesignSize", 0, kParagraph, 37, 0, true},
                    // 10 characters a line at 37 px, two lines of 45 px.
                    FitCase{"fitsAtDesignSize", 20, kParagraph, 37, 2, true},
                    // 21 characters need three lines at 37 (10 a line, 135 px), two at 36 (11 a line, 88 px).
                    FitCase{"shrinksToTheLargestThatFits", 21, kParagraph, 36, 2, true},
                    // 27 need three lines from 37 down to 29 (13 a line, 105 px), two at 28 (14 a line, 68 px).
                    FitCase{"shrinksPastSizesThatNeedMoreLines", 27, kParagraph, 28, 2, true},
                    // At 16 px: 25 characters a line, five lines of 20 px.
                    FitCase{"fitsAtTheFloor", 125, kParagraph, 16, 5, true},
                    FitCase{"scrollsPastTheFloor", 126, kParagraph, 16, 6, false},
                    // At most two lines however tall the box: 25 + 25 at 16 px.
                    FitCase{"twoLinesAtMost", 50, kTwoLines, 16, 2, true},
                    FitCase{"pastTwoLinesItNeedsMore", 51, kTwoLines, 16, 3, false},
                    FitCase{"floorAboveDesignTakesTheFloor", 1, TextBox{400, 100, {}, 1.2, 12, 16, 0}, 16, 1, true}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

TEST(Fitting, OneSizeLargerWouldNotFit)
{
    // Mixed widths: whatever size is chosen, one pixel more must overflow the box.
    const std::u32string text =
        CodePoints("2023年，某市GDP增长了6.5%，其中第三产业占比达到52.3%，比上年提高1.2个百分点。"
                   "下列对材料理解正确的是（　　）");
    for (const double width : {600.0, 763.0, 900.0}) {
        const TextBox box{width, 70, {}, 1.2, 37, 16, 2};
        const LaidOutText laidOut = LayOut(text, FixedWidths(), box);
        ASSERT_TRUE(laidOut.fits) << width;
        if (laidOut.pixels == box.designPixels)
            continue;
        TextBox larger = box;
        larger.designPixels = larger.floorPixels = laidOut.pixels + 1;
        EXPECT_FALSE(LayOut(text, FixedWidths(), larger).fits) << width;
    }
}

} // namespace

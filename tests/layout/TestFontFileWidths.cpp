// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "FontFileWidths.h"
#include "ScreenDesign.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using muhe::layout::Face;
using muhe::layout::FontFileWidths;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The faces Debian gives for the quiz's family names, through the faces that
// stand in for them: Noto Sans CJK SC for 黑体 (Latin included), AR PL UKai for
// 仿宋_GB2312, as the quiz draws them.
struct FamilyCase
{
    const char* family;
    const char* boldFile;
    const char* regularFile;
    // Unhinted advances at 37 px (Qt's, with design metrics, are the same).
    double one;
    double w;
    double space;
};

const FamilyCase kFamilies[] = {
    {muhe::layout::design::kQuestionFamily, "/NotoSansCJK-Bold.ttc", "/NotoSansCJK-Regular.ttc", 21.83, 33.855, 8.399},
    {muhe::layout::design::kAnswerFamily, "/ukai.ttc", "/ukai.ttc", 18.5, 18.5, 18.5},
};

class FontFileWidthsTest : public testing::TestWithParam<FamilyCase>
{
protected:
    void SetUp() override
    {
        const Face face{GetParam().family, true};
        if (!EndsWith(m_widths.fileFor(face, U'1').first, GetParam().boldFile) ||
            !EndsWith(m_widths.fileFor(face, U'下').first, GetParam().boldFile))
            GTEST_SKIP() << GetParam().boldFile
                         << " (fonts-noto-cjk, fonts-arphic-ukai) is not what fontconfig gives for "
                         << GetParam().family << " here";
    }

    FontFileWidths m_widths;
};

TEST_P(FontFileWidthsTest, GivesTheAdvancesTheQuizDrawsWith)
{
    const FamilyCase& family = GetParam();
    const Face face{family.family, true};
    const struct
    {
        char32_t codePoint;
        int pixels;
        double advance;
    } cases[] = {
        {0x4E0B, 37, 37.0}, // 下
        {0xFF0C, 37, 37.0}, // ，
        {0xFF08, 16, 16.0}, // （
        {0x9555, 37, 37.0}, // 镕, in GBK, not in GB2312: the same face holds it
        {0x65FB, 16, 16.0}, // 旻, likewise
        {U'1', 37, family.one}, {U'1', 16, family.one * 16 / 37}, {U'W', 37, family.w}, {U' ', 37, family.space},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(m_widths.advance(face, c.codePoint, c.pixels), c.advance, 1e-3)
            << static_cast<unsigned>(c.codePoint) << " at " << c.pixels;
    EXPECT_TRUE(EndsWith(m_widths.fileFor(face, 0x9555).first, family.boldFile));
}

TEST_P(FontFileWidthsTest, BoldAndRegularFollowTheWeight)
{
    EXPECT_TRUE(EndsWith(m_widths.fileFor(Face{GetParam().family, false}, U'1').first, GetParam().regularFile));
    EXPECT_GE(m_widths.advance(Face{GetParam().family, true}, U'W', 37),
              m_widths.advance(Face{GetParam().family, false}, U'W', 37));
}

INSTANTIATE_TEST_SUITE_P(Families, FontFileWidthsTest, testing::ValuesIn(kFamilies));

TEST(FontFileWidths, CharacterNoFaceHoldsIsDrawnAsABox)
{
    FontFileWidths widths;
    const Face face{muhe::layout::design::kQuestionFamily, true};
    // A private-use code point: no face claims it, and it still takes room.
    EXPECT_TRUE(widths.fileFor(face, 0xF8FF0).first.empty());
    EXPECT_GT(widths.advance(face, 0xF8FF0, 20), 0.0);
}

} // namespace

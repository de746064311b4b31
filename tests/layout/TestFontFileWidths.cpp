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

// Debian's faces for the quiz's family names: fontconfig knows neither name, so
// Latin comes from DejaVu Sans and Chinese from AR PL UKai, as the quiz draws them.
class FontFileWidthsTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const Face face{GetParam(), true};
        if (!EndsWith(m_widths.fileFor(face, U'1').first, "/DejaVuSans-Bold.ttf") ||
            !EndsWith(m_widths.fileFor(face, U'下').first, "/ukai.ttc"))
            GTEST_SKIP() << "DejaVu Sans Bold (fonts-dejavu-core) or AR PL UKai (fonts-arphic-ukai) is not what "
                            "fontconfig gives for "
                         << GetParam() << " here";
    }

    FontFileWidths m_widths;
};

TEST_P(FontFileWidthsTest, GivesTheAdvancesTheQuizDrawsWith)
{
    const Face face{GetParam(), true};
    // Qt's advances for the same faces (QFontMetricsF, 1/64 px steps), at 37 and 16 px.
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
        {U'1', 37, 25.734375}, {U'1', 16, 11.125}, {U'W', 37, 40.796875},
        {U'%', 37, 37.0625},   {U' ', 37, 12.875}, {U'a', 37, 24.953125},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(m_widths.advance(face, c.codePoint, c.pixels), c.advance, 1.0 / 32)
            << static_cast<unsigned>(c.codePoint) << " at " << c.pixels;
}

TEST_P(FontFileWidthsTest, BoldAndRegularAreDifferentFiles)
{
    EXPECT_TRUE(EndsWith(m_widths.fileFor(Face{GetParam(), false}, U'1').first, "/DejaVuSans.ttf"));
    EXPECT_GT(m_widths.advance(Face{GetParam(), true}, U'W', 37), m_widths.advance(Face{GetParam(), false}, U'W', 37));
}

INSTANTIATE_TEST_SUITE_P(Families, FontFileWidthsTest,
                         testing::Values(muhe::layout::design::kQuestionFamily, muhe::layout::design::kAnswerFamily));

TEST(FontFileWidths, CharacterNoFaceHoldsIsDrawnAsABox)
{
    FontFileWidths widths;
    const Face face{muhe::layout::design::kQuestionFamily, true};
    // A private-use code point: no face claims it, and it still takes room.
    EXPECT_TRUE(widths.fileFor(face, 0xF8FF0).first.empty());
    EXPECT_GT(widths.advance(face, 0xF8FF0, 20), 0.0);
}

} // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The screens' rules with the widths of the faces the quiz draws with: long
// questions and explanations as exam banks hold them, on the screens kiosks have.
#include "FontFileWidths.h"
#include "ScreenLayout.h"
#include "settings/Zoom.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using muhe::layout::CodePoints;
using muhe::layout::FeedbackKind;
using muhe::layout::FeedbackScreen;
using muhe::layout::FontFileWidths;
using muhe::layout::QuestionScreen;
using muhe::layout::ScreenSize;
namespace design = muhe::layout::design;

ScreenSize LogicalScreen(int width, int height)
{
    const double zoom = muhe::ChooseZoomFactor(muhe::ZoomSetting{}, width, height);
    return {static_cast<int>(std::floor(width / zoom)), static_cast<int>(std::floor(height / zoom))};
}

// Material as exam papers print it, with names GBK has and GB2312 lacks (镕, 旻,
// 喆, 堃), figures and Latin, then the question it leads to.
std::u32string Material(std::size_t length)
{
    const std::u32string material = CodePoints(
        "阅读下面的材料，完成后面的题目。1992年，朱镕基主持推进分税制改革的准备工作，中央与地方的财政关系由此"
        "理顺；同年，经济学家王旻、李喆与张堃在一份WTO研究报告中写道：“开放是当代中国的鲜明标识。”此后十年间，"
        "我国对外贸易总额年均增长约15.3%，外商直接投资累计超过4000亿美元。①改革开放是决定当代中国命运的关键"
        "一招②经济体制改革是全面深化改革的重点③对外开放是我国的基本国策④发展是解决一切问题的基础和关键。");
    const std::u32string ask = CodePoints("根据材料，下列理解正确的是（　　）");
    std::u32string text;
    while (text.size() + ask.size() < length)
        text += material;
    text.resize(length - ask.size());
    return text + ask;
}

std::vector<std::u32string> Answers()
{
    return {CodePoints("Ａ．①②"), CodePoints("Ｂ．①③④，改革开放推动了生产力的发展"),
            CodePoints("Ｃ．②④，对外开放与经济体制改革相互促进，共同推动社会进步"), CodePoints("Ｄ．①②③④")};
}

struct Screen
{
    int width;
    int height;
};

const Screen kScreens[] = {{1024, 720}, {1024, 768}, {1280, 800}, {1920, 1080}, {3840, 2160}};

class OnFontFiles : public testing::Test
{
protected:
    FontFileWidths m_widths;
};

// The question keeps the largest size the screen leaves it: its area takes the
// room under it before its text shrinks, and it is never drawn smaller than the
// answers.
TEST_F(OnFontFiles, QuestionTakesTheRoomBeforeItShrinks)
{
    for (const std::size_t length : {200u, 1320u}) {
        for (const Screen& device : kScreens) {
            const ScreenSize screen = LogicalScreen(device.width, device.height);
            const std::string name =
                std::to_string(length) + " on " + std::to_string(device.width) + "x" + std::to_string(device.height);
            const std::u32string question = Material(length);
            const QuestionScreen laidOut = muhe::layout::LayOutQuestionScreen(question, Answers(), m_widths, screen);
            const int pixels = laidOut.question.text.pixels;
            EXPECT_GE(pixels, laidOut.answerPixels) << name;
            for (const auto& answer : laidOut.answers)
                EXPECT_EQ(answer.text.pixels, laidOut.answerPixels) << name;

            // The answers' bottom, closed up above the bottom panels; the room left
            // there, and the question's own, does not hold it one pixel larger.
            const int panels = design::kBottomPanelsTop + screen.height - design::kClientHeight;
            const int left = panels - design::kAnswersToBottomPanels - laidOut.answers.back().area.bottom();
            EXPECT_GE(left, 0) << name;
            if (!laidOut.question.text.fits) {
                EXPECT_EQ(pixels, design::kFloorPixels) << name;
                EXPECT_EQ(laidOut.answerPixels, design::kFloorPixels) << name;
                EXPECT_LT(left, design::kClosedAnswerGap + 4) << name << ": the scrolling question leaves room unused";
            } else if (pixels < design::kQuestionPixels && laidOut.questionGrown) {
                // One pixel larger, the question and the answers (closed up, as
                // large as the question) would need more than the room there is.
                const muhe::layout::TextBox box;
                const auto linesAt = [&](const std::u32string& text, const muhe::layout::Face& face, int size,
                                         int width) {
                    return static_cast<int>(muhe::layout::BreakLines(text, m_widths, face, size, width).size());
                };
                int ownSmallest = design::kAnswerPixels;
                for (const int own : laidOut.answerOwnPixels)
                    ownSmallest = std::min(ownSmallest, own);
                const int answerPixels = std::min(ownSmallest, pixels + 1);
                int needed =
                    linesAt(question, {design::kQuestionFamily, true}, pixels + 1, laidOut.question.area.width) *
                    muhe::layout::LineHeight(box, pixels + 1);
                for (std::size_t i = 0; i < laidOut.answers.size(); ++i) {
                    const int lines = linesAt(Answers()[i], {design::kAnswerFamily, true}, answerPixels,
                                              laidOut.answers[i].area.width);
                    needed +=
                        std::max(design::kClosedAnswerHeight, lines * muhe::layout::LineHeight(box, answerPixels));
                }
                const int room = panels - design::kAnswersToBottomPanels - laidOut.question.area.y -
                                 design::kQuestionToAnswers - 3 * design::kClosedAnswerGap;
                EXPECT_GT(needed, room) << name << ": " << pixels << " px leave room for " << pixels + 1;
            }
            EXPECT_EQ(laidOut.questionGrown, laidOut.question.area.height > design::kQuestionBox.height) << name;
        }
    }
}

// Where the screen is wide enough, the feedback windows grow wider before they
// grow down: an explanation keeps its design size in its four designed lines.
TEST_F(OnFontFiles, FeedbackGrowsWiderBeforeTaller)
{
    const std::u32string answer = Answers()[2];
    for (const std::size_t length : {120u, 200u, 1320u}) {
        for (const Screen& device : kScreens) {
            const ScreenSize screen = LogicalScreen(device.width, device.height);
            const int widest = screen.width - 2 * design::kScreenMargin;
            for (const FeedbackKind kind : {FeedbackKind::Right, FeedbackKind::Wrong}) {
                const std::string name = std::to_string(length) + (kind == FeedbackKind::Wrong ? " wrong" : " right") +
                                         " on " + std::to_string(device.width) + "x" + std::to_string(device.height);
                const FeedbackScreen feedback = muhe::layout::LayOutFeedback(
                    kind, kind == FeedbackKind::Wrong ? answer : U"", Material(length), m_widths, screen);
                const auto& explanation = feedback.explanation.text;
                EXPECT_LE(feedback.windowWidth, widest) << name;
                if (explanation.lineCount() > static_cast<std::size_t>(design::kExplanationDesignLines) ||
                    explanation.pixels < design::kExplanationPixels) {
                    EXPECT_EQ(feedback.windowWidth, widest) << name << ": taller before wider";
                }
                if (length == 200u) {
                    EXPECT_EQ(explanation.pixels, design::kExplanationPixels) << name;
                }
                // No wider than its lines need.
                if (feedback.windowWidth < widest) {
                    const std::size_t narrower =
                        muhe::layout::BreakLines(muhe::layout::ExplanationText(Material(length)), m_widths,
                                                 {design::kExplanationFamily, design::kExplanationBold},
                                                 explanation.pixels,
                                                 feedback.windowWidth - 1 - 2 * design::kFeedbackMargin)
                            .size();
                    EXPECT_GT(narrower, static_cast<std::size_t>(design::kExplanationDesignLines)) << name;
                }
            }
        }
    }
}

} // namespace

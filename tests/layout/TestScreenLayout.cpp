// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "FixedWidths.h"
#include "ScreenLayout.h"
#include "settings/Zoom.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using muhe::layout::CodePoints;
using muhe::layout::FeedbackScreen;
using muhe::layout::LayOut;
using muhe::layout::PlacedText;
using muhe::layout::QuestionScreen;
using muhe::layout::ScreenSize;
using muhe::test::FixedWidths;
namespace design = muhe::layout::design;

// The logical screen the quiz lays out on a device of that size under zoom=auto.
ScreenSize LogicalScreen(int width, int height)
{
    const double zoom = muhe::ChooseZoomFactor(muhe::ZoomSetting{}, width, height);
    return {static_cast<int>(std::floor(width / zoom)), static_cast<int>(std::floor(height / zoom))};
}

// Material of an exam question, as long as asked, then the question it leads to.
std::u32string MaterialQuestion(std::size_t length)
{
    const std::u32string material =
        CodePoints("材料一：1840年鸦片战争后，中国逐步沦为半殖民地半封建社会。据统计，1894年至1913年间，"
                   "外国在华投资由约3亿美元增至16亿美元，增长了4.3倍；同期民族资本工业的年均增长率约为15%。"
                   "材料二：“实业救国”的主张在清末民初盛行，张謇在南通创办大生纱厂（1899年投产），"
                   "并兴办学校、博物苑与图书馆。Some historians call it a \"golden age\" of national industry. ");
    const std::u32string question = CodePoints("根据材料，下列对这一时期民族工业发展的理解正确的是（　　）");
    if (length <= question.size())
        return question.substr(question.size() - length);
    std::u32string text;
    while (text.size() + question.size() < length)
        text += material;
    text.resize(length - question.size());
    return text + question;
}

std::u32string Answer(std::size_t length)
{
    const std::u32string phrase = CodePoints("民族资本主义在外资压迫下艰难发展，2023年GDP增长5.2%，");
    std::u32string text;
    while (text.size() < length)
        text += phrase;
    text.resize(length);
    return text;
}

// The right answer as the wrong window is handed it: "Ｃ．" and the text.
std::u32string Lettered(std::size_t index, const std::u32string& answer)
{
    return std::u32string{static_cast<char32_t>(U'Ａ' + index), U'．'} + answer;
}

// No line starts with a closing mark or ends with an opening one.
void ExpectBreaksKeepPunctuation(const std::u32string& text, const PlacedText& placed)
{
    const std::vector<std::size_t>& starts = placed.text.lineStarts;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_EQ(std::u32string(U"，。）、；：”").find(text[starts[i]]), std::u32string::npos)
            << "line " << i << " starts with a closing mark";
        EXPECT_EQ(std::u32string(U"（“").find(text[starts[i] - 1]), std::u32string::npos)
            << "line " << i - 1 << " ends with an opening mark";
    }
}

struct Screen
{
    int width;
    int height;
};

struct QuestionCase
{
    std::size_t questionLength;
    Screen screen;
    bool grown;
    bool fits;
};

class QuestionScreenLayout : public testing::TestWithParam<QuestionCase>
{};

TEST_P(QuestionScreenLayout, QuestionGetsTheRoomTheAnswersLeave)
{
    const QuestionCase& c = GetParam();
    const ScreenSize screen = LogicalScreen(c.screen.width, c.screen.height);
    const std::u32string question = MaterialQuestion(c.questionLength);
    const std::vector<std::u32string> answers = {Answer(10), Answer(30), Answer(55), Answer(80)};
    const QuestionScreen laidOut = muhe::layout::LayOutQuestionScreen(question, answers, FixedWidths(), screen);

    EXPECT_EQ(laidOut.questionGrown, c.grown);
    EXPECT_EQ(laidOut.question.text.fits, c.fits);
    EXPECT_GE(laidOut.question.text.pixels, design::kFloorPixels);
    ExpectBreaksKeepPunctuation(question, laidOut.question);
    // The end of the question is on its last line, in view or by scrolling.
    ASSERT_FALSE(laidOut.question.text.lineStarts.empty());
    EXPECT_LT(laidOut.question.text.lineStarts.back(), question.size());
    if (!c.grown) {
        EXPECT_EQ(laidOut.question.area.height, design::kQuestionBox.height);
        for (std::size_t i = 0; i < answers.size(); ++i)
            EXPECT_EQ(laidOut.answers[i].area.y, design::kAnswerBoxes[i].y) << i;
    } else {
        // Grown as far as its lines need when they fit; the answers only move down.
        if (c.fits) {
            EXPECT_EQ(laidOut.question.area.height, static_cast<int>(laidOut.question.text.height));
        } else {
            EXPECT_EQ(laidOut.question.text.pixels, design::kFloorPixels);
            EXPECT_LT(laidOut.question.area.height, static_cast<int>(laidOut.question.text.height));
        }
        for (std::size_t i = 0; i < answers.size(); ++i)
            EXPECT_GE(laidOut.answers[i].area.y, design::kAnswerBoxes[i].y) << i;
    }

    // One size for the four answers, the largest at which the longest fits, and
    // never larger than the question.
    ASSERT_EQ(laidOut.answers.size(), answers.size());
    EXPECT_GE(laidOut.answerPixels, design::kFloorPixels);
    int ownSmallest = design::kAnswerPixels;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const PlacedText& answer = laidOut.answers[i];
        EXPECT_EQ(answer.text.pixels, laidOut.answerPixels) << i;
        EXPECT_LE(answer.text.lineCount(), 2u) << i;
        EXPECT_TRUE(answer.text.fits) << i;
        ExpectBreaksKeepPunctuation(answers[i], answer);
        ownSmallest = std::min(ownSmallest, laidOut.answerOwnPixels[i]);
    }
    EXPECT_EQ(laidOut.answerPixels, std::min(ownSmallest, laidOut.question.text.pixels));

    // In order, apart, under the question and above the bottom panels.
    int above = laidOut.question.area.bottom();
    for (const PlacedText& answer : laidOut.answers) {
        EXPECT_GT(answer.area.y, above);
        above = answer.area.bottom();
    }
    EXPECT_LE(above, std::max(design::kAnswerBoxes[3].bottom(),
                              design::kBottomPanelsTop + screen.height - design::kClientHeight));
}

// At 37 px the 60 characters of material take three lines in 883 px, two in the
// 1139 px of a 1280-pixel-wide screen; 250 grow the area on every screen; 600
// fit at 16 px or more where the answers close up, 1,300 only on 1280 x 800.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestionScreenLayout,
    testing::Values(QuestionCase{60, {1024, 720}, true, true}, QuestionCase{60, {1280, 800}, false, true},
                    QuestionCase{60, {3840, 2160}, false, true}, QuestionCase{250, {1024, 720}, true, true},
                    QuestionCase{250, {1280, 800}, true, true}, QuestionCase{250, {3840, 2160}, true, true},
                    QuestionCase{600, {1024, 720}, true, true}, QuestionCase{600, {1280, 800}, true, true},
                    QuestionCase{600, {3840, 2160}, true, true}, QuestionCase{1300, {1024, 720}, true, false},
                    QuestionCase{1300, {1280, 800}, true, true}, QuestionCase{1300, {3840, 2160}, true, false}));

TEST(QuestionScreenLayout, GrowsBeforeItShrinksAndTheAnswersFollow)
{
    // On 1024 x 720 the question's area may grow from 128 px to 246 px: the
    // answers closed up to lines of 48 px, 6 px apart, above the bottom panels
    // (647 - 5 px), 9 px under it. 883 px hold 23 one-em characters a line at
    // 37 px (45 px lines), 40 at 22 px (27 px), 44 at 20 px (24 px), 55 at 16 px.
    const std::vector<std::u32string> answers(4, U"答");
    const ScreenSize screen{1024, 720};
    struct
    {
        std::size_t length;
        int pixels;
        int height;
        bool fits;
        std::vector<int> answerTops;
    } cases[] = {
        // Two lines in the designed box, the answers in theirs.
        {46, 37, 128, true, {314, 395, 472, 552}},
        // A third line at 37 px grows the area, before the text would shrink; the
        // answers move down, never above their designed places.
        {69, 37, 135, true, {321, 395, 472, 552}},
        // Nine lines at 22 px take 243 px; at 23 px they would take 252.
        {330, 22, 243, true, {429, 483, 537, 591}},
        {386, 20, 216, true, {402, 456, 510, 564}},
        // Thirteen lines even at the floor: the most room, and it scrolls.
        {700, 16, 246, false, {432, 486, 540, 594}},
    };
    for (const auto& c : cases) {
        const QuestionScreen laidOut =
            muhe::layout::LayOutQuestionScreen(std::u32string(c.length, U'问'), answers, FixedWidths(), screen);
        EXPECT_EQ(laidOut.question.text.pixels, c.pixels) << c.length;
        EXPECT_EQ(laidOut.question.area.height, c.height) << c.length;
        EXPECT_EQ(laidOut.question.text.fits, c.fits) << c.length;
        EXPECT_EQ(laidOut.questionGrown, c.height > design::kQuestionBox.height) << c.length;
        std::vector<int> tops;
        for (const PlacedText& answer : laidOut.answers)
            tops.push_back(answer.area.y);
        EXPECT_EQ(tops, c.answerTops) << c.length;
    }
}

TEST(QuestionScreenLayout, AnswersAreNeverLargerThanTheQuestion)
{
    // Answers of 52 characters fit two lines at 29 px alone; under a question
    // that scrolls at the floor they take its size, and their own stays known.
    const std::vector<std::u32string> answers{std::u32string(52, U'答'), U"短", U"短", U"短"};
    const QuestionScreen laidOut =
        muhe::layout::LayOutQuestionScreen(std::u32string(700, U'问'), answers, FixedWidths(), ScreenSize{1024, 720});
    EXPECT_FALSE(laidOut.question.text.fits);
    EXPECT_EQ(laidOut.question.text.pixels, design::kFloorPixels);
    EXPECT_EQ(laidOut.answerPixels, design::kFloorPixels);
    EXPECT_EQ(laidOut.answerOwnPixels[0], 29);
    for (const PlacedText& answer : laidOut.answers)
        EXPECT_EQ(answer.text.pixels, design::kFloorPixels);
}

TEST(QuestionScreenLayout, AnswersShareTheSizeOfTheLongest)
{
    const ScreenSize screen{1024, 720};
    // 763 px hold 20 one-em characters a line at 37 px: 20 fit as designed; 30 need
    // two lines, which the 70 px line holds from 29 px (35 px a line), 26 a line.
    struct
    {
        std::vector<std::size_t> lengths;
        int pixels;
    } cases[] = {
        {{10, 20, 5, 1}, 37},
        {{10, 52, 5}, 29},
        {{10, 53, 5, 1}, 28},
        {{94, 1}, 16},
    };
    for (const auto& c : cases) {
        std::vector<std::u32string> answers;
        for (const std::size_t length : c.lengths)
            answers.emplace_back(length, U'答');
        const QuestionScreen laidOut = muhe::layout::LayOutQuestionScreen(U"问", answers, FixedWidths(), screen);
        EXPECT_EQ(laidOut.answerPixels, c.pixels) << c.lengths[1];
        for (const PlacedText& answer : laidOut.answers)
            EXPECT_EQ(answer.text.pixels, c.pixels);
    }
}

TEST(QuestionScreenLayout, AnswerTooLongForTwoLinesTakesMoreAtTheFloor)
{
    // 47 characters a line at 16 px: 95 need a third line, which still fits the 70 px line.
    const QuestionScreen laidOut = muhe::layout::LayOutQuestionScreen(U"问", {std::u32string(95, U'答'), U"短"},
                                                                      FixedWidths(), ScreenSize{1024, 720});
    EXPECT_EQ(laidOut.answerPixels, design::kFloorPixels);
    EXPECT_FALSE(laidOut.answerFits[0]);
    EXPECT_TRUE(laidOut.answerFits[1]);
    EXPECT_EQ(laidOut.answers[0].text.lineCount(), 3u);
}

struct PictureCase
{
    const char* name;
    std::size_t questionLength;
    std::vector<std::size_t> answerLengths;
    Screen screen;
    muhe::layout::PictureSize picture; // the largest it may be drawn
    int minimumHeight;                 // the picture is at least this tall
    bool textsKeepTheirSize;           // at kPictureTextPixels or more, nothing scrolls
};

class PictureQuestionLayout : public testing::TestWithParam<PictureCase>
{};

TEST_P(PictureQuestionLayout, PictureTakesTheRoomTheTextsLeave)
{
    const PictureCase& c = GetParam();
    const ScreenSize screen = LogicalScreen(c.screen.width, c.screen.height);
    const std::u32string question = MaterialQuestion(c.questionLength);
    std::vector<std::u32string> answers;
    for (const std::size_t length : c.answerLengths)
        answers.push_back(Answer(length));
    const QuestionScreen laidOut =
        muhe::layout::LayOutQuestionScreen(question, answers, FixedWidths(), screen, c.picture);
    const design::Rect& picture = laidOut.picture;

    // Right of the texts, from the question's top, above the bottom panels, within
    // the screen, never larger than it may be drawn, its aspect kept.
    EXPECT_EQ(picture.y, design::kQuestionBox.y);
    const int roomBottom =
        design::kBottomPanelsTop + screen.height - design::kClientHeight - design::kAnswersToBottomPanels;
    EXPECT_LE(picture.bottom(), roomBottom);
    EXPECT_EQ(picture.x + picture.width,
              screen.width - (design::kClientWidth - design::kQuestionBox.x - design::kQuestionBox.width));
    EXPECT_LE(picture.height, c.picture.height);
    EXPECT_LE(picture.width, c.picture.width + 1);
    EXPECT_NEAR(static_cast<double>(picture.width) / picture.height,
                static_cast<double>(c.picture.width) / c.picture.height, 1.0 / picture.height + 0.01);
    EXPECT_GE(picture.height, c.minimumHeight);
    EXPECT_LE(laidOut.question.area.x + laidOut.question.area.width + design::kPictureGap, picture.x);
    for (const PlacedText& answer : laidOut.answers)
        EXPECT_LE(answer.area.x + answer.area.width + design::kPictureGap, picture.x);

    const bool keep = laidOut.question.text.fits && laidOut.question.text.pixels >= design::kPictureTextPixels &&
                      laidOut.answerPixels >= design::kPictureTextPixels;
    EXPECT_EQ(keep, c.textsKeepTheirSize);
    if (!keep) {
        EXPECT_EQ(picture.height, design::kPictureMinHeight);
    }

    // As large as the texts allow: a picture 4 px taller would crowd them, unless
    // this one is as tall as it may be or as the room is.
    const bool atItsLimit = picture.height == c.picture.height || picture.bottom() + 4 > roomBottom;
    if (keep && !atItsLimit) {
        const muhe::layout::PictureSize taller{static_cast<int>(std::lround(static_cast<double>(c.picture.width) *
                                                                            (picture.height + 4) / c.picture.height)),
                                               picture.height + 4};
        const ScreenSize narrowed{screen.width - taller.width - design::kPictureGap, screen.height};
        const QuestionScreen crowded = muhe::layout::LayOutQuestionScreen(question, answers, FixedWidths(), narrowed);
        EXPECT_FALSE(crowded.question.text.fits && crowded.question.text.pixels >= design::kPictureTextPixels &&
                     crowded.answerPixels >= design::kPictureTextPixels);
    }
}

// A 12-megapixel photo may be drawn at any size; a 120 x 90 icon at twice that.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureQuestionLayout,
    testing::Values(
        PictureCase{"photo_short_answers_1024x720", 20, {4, 6, 5, 8}, {1024, 720}, {4000, 3000}, 300, true},
        PictureCase{"photo_short_answers_1280x800", 20, {4, 6, 5, 8}, {1280, 800}, {4000, 3000}, 300, true},
        PictureCase{"photo_short_answers_3840x2160", 20, {4, 6, 5, 8}, {3840, 2160}, {4000, 3000}, 300, true},
        PictureCase{"portrait_1024x720", 40, {10, 12, 10, 12}, {1024, 720}, {3000, 4000}, 300, true},
        PictureCase{"panorama_1024x720", 20, {4, 6, 5, 8}, {1024, 720}, {6000, 2000}, 160, true},
        PictureCase{"small_icon_is_not_blown_up", 20, {4, 6, 5, 8}, {1920, 1080}, {240, 180}, 180, true},
        PictureCase{"long_answers_shrink_the_picture", 60, {30, 30, 30, 30}, {1024, 720}, {4000, 3000}, 160, true},
        PictureCase{
            "long_material_keeps_the_smallest_picture", 600, {30, 30, 30, 30}, {1024, 720}, {4000, 3000}, 160, false}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST(PictureQuestionLayout, WithoutAPictureTheScreenIsAsBefore)
{
    const std::u32string question = MaterialQuestion(250);
    const std::vector<std::u32string> answers = {Answer(10), Answer(30), Answer(55), Answer(80)};
    for (const Screen s : {Screen{1024, 720}, Screen{3840, 2160}}) {
        const ScreenSize screen = LogicalScreen(s.width, s.height);
        const QuestionScreen plain = muhe::layout::LayOutQuestionScreen(question, answers, FixedWidths(), screen);
        const QuestionScreen none =
            muhe::layout::LayOutQuestionScreen(question, answers, FixedWidths(), screen, muhe::layout::PictureSize{});
        EXPECT_EQ(none.picture.width, 0);
        EXPECT_EQ(none.question.area.height, plain.question.area.height);
        EXPECT_EQ(none.question.text.lineStarts, plain.question.text.lineStarts);
        ASSERT_EQ(none.answers.size(), plain.answers.size());
        for (std::size_t i = 0; i < plain.answers.size(); ++i) {
            EXPECT_EQ(none.answers[i].area.y, plain.answers[i].area.y) << i;
            EXPECT_EQ(none.answers[i].area.width, plain.answers[i].area.width) << i;
        }
    }
}

// Twice the stored pixels over the zoom, so that a small picture on a large or zoomed
// screen stays at a size that does not blur it.
TEST(PictureQuestionLayout, PictureIsNeverDrawnAtMoreThanTwiceItsPixels)
{
    const struct
    {
        int width;
        int height;
        double zoom;
        muhe::layout::PictureSize limit;
    } cases[] = {{400, 300, 1.0, {800, 600}}, {400, 300, 3.0, {266, 200}},     {3840, 2160, 1.5, {5120, 2880}},
                 {120, 90, 2.0, {120, 90}},   {1080, 1920, 0.0, {2160, 3840}}, {0, 300, 1.0, {0, 0}}};
    for (const auto& c : cases) {
        const muhe::layout::PictureSize limit = muhe::layout::PictureLimit(c.width, c.height, c.zoom);
        EXPECT_EQ(limit.width, c.limit.width) << c.width << "x" << c.height << " at " << c.zoom;
        EXPECT_EQ(limit.height, c.limit.height) << c.width << "x" << c.height << " at " << c.zoom;
    }
    // A 120 x 90 icon on a 3840 x 2160 screen at 300 %: room for far more, drawn at 80 x 60.
    const QuestionScreen laidOut =
        muhe::layout::LayOutQuestionScreen(MaterialQuestion(20), {Answer(4), Answer(6)}, FixedWidths(),
                                           LogicalScreen(3840, 2160), muhe::layout::PictureLimit(120, 90, 3.0));
    EXPECT_EQ(laidOut.picture.width, 80);
    EXPECT_EQ(laidOut.picture.height, 60);
}

TEST(RightAnswerWindow, GrowsOnlyForWhatDoesNotFitBesideItsLabel)
{
    const ScreenSize smallest{1024, 720};
    struct
    {
        std::size_t length;
        bool grown;
        int windowWidth;
        int windowHeight;
    } cases[] = {
        // Beside the label, 281 px: 13 one-em characters at 21 px, on one line.
        {13, false, design::kFeedbackWidth, design::kFeedbackHeight},
        // Under the label, 441 px wide: 21 characters a line at 21 px, 32 px a
        // line for the underline, in two lines at most.
        {14, true, design::kFeedbackWidth, 276 + 32 + 16},
        {42, true, design::kFeedbackWidth, 276 + 2 * 32 + 16},
        // Longer: as wide as the screen allows (952 px of text, 45 a line) first.
        {43, true, 22 * 21 + 32, 276 + 2 * 32 + 16},
        {21 * 10, true, 1024 - 40, 276 + 5 * 32 + 16},
        // Taller than the screen (680 px) at 17 px: at 16 px (59 a line, 15 lines of 24 px).
        {840, true, 1024 - 40, 276 + 15 * 24 + 16},
    };
    for (const auto& c : cases) {
        const std::u32string lettered = Lettered(2, std::u32string(c.length - 2, U'答'));
        ASSERT_EQ(lettered.substr(0, 2), U"Ｃ．");
        const FeedbackScreen feedback = muhe::layout::LayOutRightAnswer(lettered, FixedWidths(), smallest);
        EXPECT_EQ(feedback.grown, c.grown) << c.length;
        EXPECT_EQ(feedback.windowHeight, c.windowHeight) << c.length;
        EXPECT_TRUE(feedback.rightAnswer.text.fits) << c.length;
        EXPECT_GE(feedback.rightAnswer.text.pixels, design::kFloorPixels) << c.length;
        EXPECT_EQ(feedback.windowWidth, c.windowWidth) << c.length;
    }
}

struct FeedbackCase
{
    muhe::layout::FeedbackKind kind;
    std::size_t answerLength; // with its letter; 0 in the right window
    std::size_t explanationLength;
    Screen screen;
};

class FeedbackWindowLayout : public testing::TestWithParam<FeedbackCase>
{};

// Whatever the texts, the window holds them whole at no less than the floor, within
// the screen, one under the other.
TEST_P(FeedbackWindowLayout, HoldsEveryTextWithinTheScreen)
{
    const FeedbackCase& c = GetParam();
    const ScreenSize screen = LogicalScreen(c.screen.width, c.screen.height);
    const std::u32string answer = c.answerLength ? Lettered(3, Answer(c.answerLength - 2)) : std::u32string();
    const std::u32string explanation = MaterialQuestion(c.explanationLength);
    const FeedbackScreen feedback = muhe::layout::LayOutFeedback(c.kind, answer, explanation, FixedWidths(), screen);

    EXPECT_TRUE(feedback.grown);
    EXPECT_LE(feedback.windowWidth, screen.width - 2 * design::kScreenMargin);
    EXPECT_LE(feedback.windowHeight, screen.height - 2 * design::kScreenMargin);
    EXPECT_GE(feedback.windowHeight, design::kFeedbackHeight);
    const design::Rect window{0, 0, feedback.windowWidth, feedback.windowHeight};
    std::vector<const PlacedText*> texts{&feedback.explanation};
    if (c.answerLength)
        texts.insert(texts.begin(), &feedback.rightAnswer);
    int above = feedback.bandTop;
    if (c.answerLength && !feedback.answerGrown) {
        EXPECT_EQ(feedback.rightAnswer.area.y, design::kRightAnswerBox.y);
        texts.erase(texts.begin());
    }
    for (const PlacedText* text : texts) {
        EXPECT_TRUE(text->text.fits);
        EXPECT_GE(text->text.pixels, design::kFloorPixels);
        EXPECT_GE(text->area.x, design::kFeedbackMargin);
        EXPECT_LE(text->area.x + text->area.width, window.width - design::kFeedbackMargin);
        EXPECT_GE(text->area.y, above);
        // Every line in view: the area is as tall as the lines.
        EXPECT_EQ(text->area.height, static_cast<int>(text->text.height));
        EXPECT_LE(text->area.bottom(), window.height - design::kFeedbackMargin);
        above = text->area.bottom();
    }
    EXPECT_EQ(feedback.explanation.text.pixels, texts.front()->text.pixels) << "one size for the texts below";
    ASSERT_FALSE(feedback.explanation.text.lineStarts.empty());
    EXPECT_EQ(feedback.explanation.text.lineStarts.front(), 0u);
    ExpectBreaksKeepPunctuation(muhe::layout::ExplanationText(explanation), feedback.explanation);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeedbackWindowLayout,
                         testing::Values(FeedbackCase{muhe::layout::FeedbackKind::Wrong, 80, 300, {1024, 720}},
                                         FeedbackCase{muhe::layout::FeedbackKind::Wrong, 80, 300, {1280, 800}},
                                         FeedbackCase{muhe::layout::FeedbackKind::Wrong, 80, 300, {3840, 2160}},
                                         FeedbackCase{muhe::layout::FeedbackKind::Wrong, 8, 300, {1024, 720}},
                                         FeedbackCase{muhe::layout::FeedbackKind::Right, 0, 300, {1024, 720}},
                                         FeedbackCase{muhe::layout::FeedbackKind::Right, 0, 300, {3840, 2160}},
                                         // Too tall at the floor in 473 px: the window widens.
                                         FeedbackCase{muhe::layout::FeedbackKind::Wrong, 80, 900, {1024, 720}}));

TEST(FeedbackWindowLayout, GrowsWiderBeforeItGrowsDown)
{
    using muhe::layout::FeedbackKind;
    const ScreenSize smallest{1024, 720};
    // 441 px of text in the designed width: 21 one-em characters a line at 21 px,
    // lines of 26 px (the underlined answer's of 32 px); 952 px in the widest
    // window: 45 a line. The explanation begins with its three-character heading.
    struct
    {
        FeedbackKind kind;
        std::size_t answerLength; // with its letter
        std::size_t explanationLength;
        bool grown;
        bool explanationGrown;
        int windowWidth;
        int windowHeight;
        int explanationTop;
        int pixels;
    } cases[] = {
        // As designed: the answer beside its label, no explanation, or no band at all.
        {FeedbackKind::Wrong, 4, 0, false, false, 473, 290, 0, 0},
        {FeedbackKind::Right, 0, 0, false, false, 473, 290, 0, 0},
        // The right window's band holds a line within its 290 px (248 + 26 + 16).
        {FeedbackKind::Right, 0, 18, true, false, 473, 290, 248, 21},
        // Four lines are as designed; a fifth makes the window wider, as wide as
        // four lines need (22 a line: 462 px of text), before it grows down.
        {FeedbackKind::Right, 0, 84, true, false, 473, 248 + 4 * 26 + 16, 248, 21},
        {FeedbackKind::Right, 0, 85, true, true, 462 + 32, 248 + 4 * 26 + 16, 248, 21},
        {FeedbackKind::Right, 0, 180, true, true, 45 * 21 + 32, 248 + 4 * 26 + 16, 248, 21},
        // Wider than the screen allows: the widest window grows down.
        {FeedbackKind::Right, 0, 181, true, true, 1024 - 40, 248 + 5 * 26 + 16, 248, 21},
        // The answer stays beside its label; the explanation goes under it.
        {FeedbackKind::Wrong, 4, 18, true, false, 473, 276 + 26 + 16, 276, 21},
        // The answer goes under the label, two lines, and the explanation under it.
        {FeedbackKind::Wrong, 40, 18, true, false, 473, 276 + 2 * 32 + 8 + 26 + 16, 276 + 2 * 32 + 8, 21},
        // 388 px below the label in the widest window hold the answer's line, the
        // gap and 13 lines: 585 characters; one more takes 20 px (47 a line, lines
        // of 24 px, the answer's of 30 px).
        {FeedbackKind::Wrong, 35, 585, true, true, 984, 276 + 32 + 8 + 13 * 26 + 16, 276 + 32 + 8, 21},
        {FeedbackKind::Wrong, 35, 586, true, true, 984, 276 + 30 + 8 + 13 * 24 + 16, 276 + 30 + 8, 20},
    };
    for (const auto& c : cases) {
        const std::u32string answer = Lettered(2, std::u32string(c.answerLength - 2 * (c.answerLength > 0), U'答'));
        const std::u32string explanation(c.explanationLength ? c.explanationLength - 3 : 0, U'解');
        const FeedbackScreen feedback = muhe::layout::LayOutFeedback(
            c.kind, c.kind == FeedbackKind::Wrong ? answer : U"", explanation, FixedWidths(), smallest);
        const std::string name = std::to_string(c.answerLength) + "+" + std::to_string(c.explanationLength);
        EXPECT_EQ(feedback.grown, c.grown) << name;
        EXPECT_EQ(feedback.explanationGrown, c.explanationGrown) << name;
        EXPECT_EQ(feedback.windowWidth, c.windowWidth) << name;
        EXPECT_EQ(feedback.windowHeight, c.windowHeight) << name;
        EXPECT_EQ(feedback.explanation.area.y, c.explanationTop) << name;
        EXPECT_EQ(feedback.explanation.text.pixels, c.pixels) << name;
        if (c.kind == FeedbackKind::Wrong && c.answerLength <= 13) {
            EXPECT_EQ(feedback.rightAnswer.area.y, design::kRightAnswerBox.y) << name;
            EXPECT_EQ(feedback.rightAnswer.text.pixels, design::kRightAnswerPixels) << name;
        }
    }
}

// Texts the widest window cannot hold at the floor fill the window within the
// screen and scroll: each area ends inside the window, shorter than its lines,
// and a right answer as long as the explanation leaves it half of the room.
TEST(FeedbackWindowLayout, TextsTooLongForTheScreenScroll)
{
    using muhe::layout::FeedbackKind;
    const ScreenSize smallest{1024, 720};
    struct
    {
        FeedbackKind kind;
        std::size_t answerLength;
        std::size_t explanationLength;
        bool answerScrolls;
    } cases[] = {
        {FeedbackKind::Right, 0, 1500, false},  {FeedbackKind::Wrong, 8, 1500, false},
        {FeedbackKind::Wrong, 80, 1500, false}, {FeedbackKind::Wrong, 1500, 1500, true},
        {FeedbackKind::Wrong, 1500, 0, true},
    };
    for (const auto& c : cases) {
        const std::u32string answer = c.answerLength ? Lettered(1, Answer(c.answerLength - 2)) : std::u32string();
        const std::u32string explanation = c.explanationLength ? MaterialQuestion(c.explanationLength) : U"";
        const FeedbackScreen feedback =
            muhe::layout::LayOutFeedback(c.kind, answer, explanation, FixedWidths(), smallest);
        const std::string name = std::to_string(c.answerLength) + "+" + std::to_string(c.explanationLength);
        EXPECT_EQ(feedback.windowWidth, smallest.width - 2 * design::kScreenMargin) << name;
        EXPECT_EQ(feedback.windowHeight, smallest.height - 2 * design::kScreenMargin) << name;
        const int bottom = feedback.windowHeight - design::kFeedbackMargin;
        if (c.answerLength > 13) {
            const PlacedText& shown = feedback.rightAnswer;
            EXPECT_EQ(shown.text.pixels, design::kFloorPixels) << name;
            EXPECT_EQ(shown.area.height < static_cast<int>(shown.text.height), c.answerScrolls) << name;
            EXPECT_LE(shown.area.bottom(), bottom) << name;
        }
        if (c.explanationLength) {
            const PlacedText& shown = feedback.explanation;
            EXPECT_FALSE(shown.text.fits) << name;
            EXPECT_EQ(shown.text.pixels, design::kFloorPixels) << name;
            EXPECT_LT(shown.area.height, static_cast<int>(shown.text.height)) << name;
            EXPECT_EQ(shown.area.bottom(), bottom) << name;
            EXPECT_GE(shown.area.height, (bottom - feedback.bandTop) / 3) << name;
            if (c.answerScrolls) {
                const int textRoom = bottom - design::kRightAnswerLabel.bottom() - design::kExplanationGap;
                EXPECT_EQ(feedback.rightAnswer.area.height, textRoom / 2) << name;
            }
        }
    }
}

} // namespace

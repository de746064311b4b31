// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "ScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace muhe::layout {

namespace {

using design::Rect;

// A box anchored left, top and right is as much wider as the screen.
Rect Stretched(const Rect& box, const ScreenSize& screen)
{
    return {box.x, box.y, box.width + screen.width - design::kClientWidth, box.height};
}

TextBox QuestionBox(double width, double height)
{
    return {width,
            height,
            Face{design::kQuestionFamily, true},
            design::kLineHeightEm,
            design::kQuestionPixels,
            design::kFloorPixels,
            0};
}

TextBox AnswerBox(const Rect& area)
{
    return {static_cast<double>(area.width),
            static_cast<double>(area.height),
            Face{design::kAnswerFamily, true},
            design::kLineHeightEm,
            design::kAnswerPixels,
            design::kFloorPixels,
            design::kAnswerMaxLines};
}

TextBox RightAnswerBox(double width, double height)
{
    return {width,
            height,
            Face{design::kRightAnswerFamily, true},
            design::kLineHeightEm,
            design::kRightAnswerPixels,
            design::kFloorPixels,
            design::kRightAnswerMaxLines};
}

// The answers at their shared size: each on the lines it needs at that size. Only
// an answer that needs more than its box holds at the floor makes its line taller.
void PlaceAnswers(QuestionScreen& screen, const std::vector<std::u32string>& answers, const std::vector<Rect>& boxes,
                  const WidthSource& widths)
{
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const TextBox box = AnswerBox(boxes[i]);
        LaidOutText text;
        text.pixels = screen.answerPixels;
        text.lineStarts = BreakLines(answers[i], widths, box.face, screen.answerPixels, box.width);
        text.height = static_cast<double>(text.lineCount() * LineHeight(box, screen.answerPixels));
        text.fits = screen.answerFits[i];
        Rect area = boxes[i];
        area.height = std::max(area.height, static_cast<int>(text.height));
        screen.answers.push_back({area, std::move(text)});
    }
}

// The answer lines one under the other from top, closed up.
void StackAnswers(QuestionScreen& screen, int top)
{
    for (PlacedText& answer : screen.answers) {
        answer.area.y = top;
        top = answer.area.bottom() + design::kClosedAnswerGap;
    }
}

int StackHeight(const QuestionScreen& screen)
{
    int height = 0;
    for (const PlacedText& answer : screen.answers)
        height += answer.area.height;
    if (!screen.answers.empty())
        height += design::kClosedAnswerGap * static_cast<int>(screen.answers.size() - 1);
    return height;
}

} // namespace

QuestionScreen LayOutQuestionScreen(const std::u32string& question, const std::vector<std::u32string>& answers,
                                    const WidthSource& widths, const ScreenSize& screen)
{
    QuestionScreen laidOut;
    const std::size_t shown = std::min(answers.size(), design::kAnswerBoxes.size());
    std::vector<std::u32string> texts(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(shown));
    std::vector<Rect> boxes;
    laidOut.answerPixels = design::kAnswerPixels;
    for (std::size_t i = 0; i < shown; ++i) {
        boxes.push_back(Stretched(design::kAnswerBoxes[i], screen));
        const LaidOutText alone = LayOut(texts[i], widths, AnswerBox(boxes.back()));
        laidOut.answerOwnPixels.push_back(alone.pixels);
        laidOut.answerFits.push_back(alone.fits);
        laidOut.answerPixels = std::min(laidOut.answerPixels, alone.pixels);
    }
    PlaceAnswers(laidOut, texts, boxes, widths);

    const Rect questionBox = Stretched(design::kQuestionBox, screen);
    LaidOutText inBox = LayOut(question, widths, QuestionBox(questionBox.width, questionBox.height));
    const bool answersAsDesigned = std::all_of(laidOut.answers.begin(), laidOut.answers.end(), [](const PlacedText& a) {
        return a.area.height <= design::kAnswerBoxes[0].height;
    });
    if (inBox.fits) {
        laidOut.question = {questionBox, std::move(inBox)};
        if (!answersAsDesigned)
            StackAnswers(laidOut, design::kAnswerBoxes[0].y);
        return laidOut;
    }

    // Still too long at the floor: the question's area grows down as far as its
    // lines need and the answer lines, closed up, leave room above the bottom
    // panels; they follow it down. What does not fit then scrolls.
    const int bottom = design::kBottomPanelsTop + (screen.height - design::kClientHeight);
    const int tallest = std::max(questionBox.height, bottom - design::kAnswersToBottomPanels - StackHeight(laidOut) -
                                                         design::kQuestionToAnswers - questionBox.y);
    Rect grown = questionBox;
    grown.height = std::min(static_cast<int>(std::ceil(inBox.height)), tallest);
    inBox.fits = inBox.height <= tallest;
    laidOut.questionGrown = grown.height > questionBox.height;
    laidOut.question = {grown, std::move(inBox)};

    std::vector<int> designTops;
    for (const PlacedText& answer : laidOut.answers)
        designTops.push_back(answer.area.y);
    StackAnswers(laidOut, grown.bottom() + design::kQuestionToAnswers);
    // Never above their designed place: the lines only move down.
    if (answersAsDesigned) {
        for (std::size_t i = 0; i < laidOut.answers.size(); ++i)
            laidOut.answers[i].area.y = std::max(laidOut.answers[i].area.y, designTops[i]);
    }
    return laidOut;
}

std::u32string LetteredAnswer(std::size_t index, const std::u32string& answer)
{
    // A full-width letter and a full-width full stop, as the answer lines write them.
    std::u32string lettered{static_cast<char32_t>(U'Ａ' + index), U'．'};
    return lettered + answer;
}

FeedbackScreen LayOutRightAnswer(const std::u32string& letteredAnswer, const WidthSource& widths,
                                 const ScreenSize& screen)
{
    FeedbackScreen feedback;
    const Rect beside = design::kRightAnswerBox;
    LaidOutText asDesigned = LayOut(letteredAnswer, widths, RightAnswerBox(beside.width, beside.height));
    if (asDesigned.fits) {
        feedback.rightAnswer = {beside, std::move(asDesigned)};
        return feedback;
    }

    // Under its label, across the window; the window grows down, and wider only
    // when the screen's height is not enough.
    feedback.grown = true;
    const int top = design::kRightAnswerLabel.bottom();
    const int margin = design::kFeedbackMargin;
    const int tallest = std::max(design::kFeedbackHeight, screen.height - 2 * design::kScreenMargin);
    const int widest = std::max(design::kFeedbackWidth, screen.width - 2 * design::kScreenMargin);
    LaidOutText text;
    int windowWidth = design::kFeedbackWidth;
    for (const int width : {design::kFeedbackWidth, widest}) {
        windowWidth = width;
        TextBox box = RightAnswerBox(width - 2 * margin, tallest - top - margin);
        box.maxLines = 0;
        text = LayOut(letteredAnswer, widths, box);
        if (text.fits)
            break;
    }
    const int textHeight = static_cast<int>(text.height);
    feedback.windowWidth = windowWidth;
    feedback.windowHeight = std::clamp(top + textHeight + margin, design::kFeedbackHeight, tallest);
    feedback.rightAnswer = {Rect{margin, top, windowWidth - 2 * margin, std::min(textHeight, tallest - top - margin)},
                            std::move(text)};
    return feedback;
}

} // namespace muhe::layout

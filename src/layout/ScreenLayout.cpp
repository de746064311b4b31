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

std::u32string ExplanationText(const std::u32string& explanation)
{
    if (explanation.empty())
        return {};
    return design::kExplanationHeading + explanation;
}

FeedbackScreen LayOutFeedback(FeedbackKind kind, const std::u32string& letteredAnswer,
                              const std::u32string& explanation, const WidthSource& widths, const ScreenSize& screen)
{
    FeedbackScreen feedback;
    const bool wrong = kind == FeedbackKind::Wrong;
    const std::u32string explained = ExplanationText(explanation);
    bool answerBeside = false;
    if (wrong) {
        const Rect beside = design::kRightAnswerBox;
        LaidOutText asDesigned = LayOut(letteredAnswer, widths, RightAnswerBox(beside.width, beside.height));
        answerBeside = asDesigned.fits;
        feedback.answerGrown = !answerBeside;
        if (answerBeside)
            feedback.rightAnswer = {beside, std::move(asDesigned)};
    }
    if ((!wrong || answerBeside) && explained.empty())
        return feedback;

    // In the band, across the window, one text under the other at one size; the
    // window grows down, and wider only when the screen's height is not enough.
    feedback.grown = true;
    feedback.bandTop = wrong ? design::kWrongBandTop : design::kRightBandTop;
    const int top = wrong ? design::kRightAnswerLabel.bottom() : design::kRightBandTop + design::kExplanationGap;
    const int margin = design::kFeedbackMargin;
    const int tallest = std::max(design::kFeedbackHeight, screen.height - 2 * design::kScreenMargin);
    const int widest = std::max(design::kFeedbackWidth, screen.width - 2 * design::kScreenMargin);
    const int room = tallest - top - margin;
    const bool answerBelow = wrong && !answerBeside;
    const bool both = answerBelow && !explained.empty();
    const TextBox answerBox = RightAnswerBox(0, 0);
    const TextBox explanationBox{0,
                                 0,
                                 Face{design::kExplanationFamily, design::kExplanationBold},
                                 design::kLineHeightEm,
                                 design::kExplanationPixels,
                                 design::kFloorPixels,
                                 0};
    const int designPixels =
        std::max(answerBelow ? design::kRightAnswerPixels : 0, explained.empty() ? 0 : design::kExplanationPixels);

    std::vector<std::size_t> answerLines;
    std::vector<std::size_t> explanationLines;
    int pixels = design::kFloorPixels;
    int windowWidth = design::kFeedbackWidth;
    bool fits = false;
    const auto heightAt = [&](int size) {
        return static_cast<int>(answerLines.size()) * LineHeight(answerBox, size) +
               (both ? design::kExplanationGap : 0) +
               static_cast<int>(explanationLines.size()) * LineHeight(explanationBox, size);
    };
    for (const int width : {design::kFeedbackWidth, widest}) {
        windowWidth = width;
        const double textWidth = width - 2 * margin;
        // Six sizes at most: each is tried, largest first.
        for (pixels = designPixels; pixels >= design::kFloorPixels; --pixels) {
            if (answerBelow)
                answerLines = BreakLines(letteredAnswer, widths, answerBox.face, pixels, textWidth);
            explanationLines = BreakLines(explained, widths, explanationBox.face, pixels, textWidth);
            fits = heightAt(pixels) <= room;
            if (fits)
                break;
        }
        if (fits)
            break;
        pixels = design::kFloorPixels;
    }
    if (!fits) {
        // The floor size at the widest window, lines as they fall.
        if (answerBelow)
            answerLines = BreakLines(letteredAnswer, widths, answerBox.face, pixels, windowWidth - 2 * margin);
        explanationLines = BreakLines(explained, widths, explanationBox.face, pixels, windowWidth - 2 * margin);
    }

    const int textHeight = heightAt(pixels);
    feedback.windowWidth = windowWidth;
    feedback.windowHeight = std::clamp(top + textHeight + margin, design::kFeedbackHeight, tallest);
    const int bottom = feedback.windowHeight - margin;
    const auto placed = [&](std::vector<std::size_t> lines, const TextBox& box, int y, int room) {
        LaidOutText text;
        text.pixels = pixels;
        text.height = static_cast<double>(lines.size()) * LineHeight(box, pixels);
        text.lineStarts = std::move(lines);
        text.fits = fits;
        // What does not fit scrolls in its area.
        const int height = std::max(0, std::min(static_cast<int>(text.height), room));
        return PlacedText{Rect{margin, y, windowWidth - 2 * margin, height}, std::move(text)};
    };
    int y = top;
    if (answerBelow) {
        // A right answer too long for the window leaves the explanation at least
        // half of the room, so that each of the two can be scrolled through.
        const int explanationHeight = static_cast<int>(explanationLines.size()) * LineHeight(explanationBox, pixels);
        const int textRoom = bottom - y - (both ? design::kExplanationGap : 0);
        const int answerRoom = both ? std::max(textRoom / 2, textRoom - explanationHeight) : bottom - y;
        feedback.rightAnswer = placed(std::move(answerLines), answerBox, y, answerRoom);
        y += feedback.rightAnswer.area.height + (both ? design::kExplanationGap : 0);
    }
    if (!explained.empty()) {
        feedback.explanation = placed(std::move(explanationLines), explanationBox, y, bottom - y);
        feedback.explanationGrown =
            !fits || pixels < design::kExplanationPixels || windowWidth > design::kFeedbackWidth ||
            feedback.explanation.text.lineCount() > static_cast<std::size_t>(design::kExplanationDesignLines);
    }
    return feedback;
}

FeedbackScreen LayOutRightAnswer(const std::u32string& letteredAnswer, const WidthSource& widths,
                                 const ScreenSize& screen)
{
    return LayOutFeedback(FeedbackKind::Wrong, letteredAnswer, {}, widths, screen);
}

} // namespace muhe::layout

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
            design::kRightAnswerLineHeightEm,
            design::kRightAnswerPixels,
            design::kFloorPixels,
            design::kRightAnswerMaxLines};
}

// The answers at one size: each on the lines it needs at that size, in a line
// at least minimumHeight tall. Only an answer that needs more than its box holds
// at the floor makes its line taller than designed.
std::vector<PlacedText> PlacedAnswers(const std::vector<std::u32string>& answers, const std::vector<Rect>& boxes,
                                      const std::vector<bool>& fits, int pixels, int minimumHeight,
                                      const WidthSource& widths)
{
    std::vector<PlacedText> placed;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const TextBox box = AnswerBox(boxes[i]);
        LaidOutText text;
        text.pixels = pixels;
        text.lineStarts = BreakLines(answers[i], widths, box.face, pixels, box.width);
        text.height = static_cast<double>(text.lineCount() * LineHeight(box, pixels));
        text.fits = fits[i];
        Rect area = boxes[i];
        area.height = std::max(minimumHeight, static_cast<int>(text.height));
        placed.push_back({area, std::move(text)});
    }
    return placed;
}

// The answer lines one under the other from top, closed up.
void StackAnswers(std::vector<PlacedText>& answers, int top)
{
    for (PlacedText& answer : answers) {
        answer.area.y = top;
        top = answer.area.bottom() + design::kClosedAnswerGap;
    }
}

int StackHeight(const std::vector<PlacedText>& answers)
{
    int height = 0;
    for (const PlacedText& answer : answers)
        height += answer.area.height;
    if (!answers.empty())
        height += design::kClosedAnswerGap * static_cast<int>(answers.size() - 1);
    return height;
}

// The question and the answers at one candidate size of the question: the
// answers at theirs, never larger than the question, closed up under it, and the
// question's area as tall as the room they leave above the bottom panels.
struct QuestionAttempt
{
    std::vector<PlacedText> answers;
    std::vector<std::size_t> questionLines;
    int room = 0; // the tallest the question's area may be
    bool fits = false;
};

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
    const int answersOwnPixels = laidOut.answerPixels;

    const Rect questionBox = Stretched(design::kQuestionBox, screen);
    const TextBox questionText = QuestionBox(questionBox.width, questionBox.height);
    const int bottom = design::kBottomPanelsTop + (screen.height - design::kClientHeight);
    // The question's area grows into the room the answers leave before its text
    // shrinks: each size is tried in the tallest area the answers leave at it.
    const auto attempt = [&](int pixels) {
        QuestionAttempt tried;
        tried.answers = PlacedAnswers(texts, boxes, laidOut.answerFits, std::min(answersOwnPixels, pixels),
                                      design::kClosedAnswerHeight, widths);
        tried.room = std::max(questionBox.height, bottom - design::kAnswersToBottomPanels - StackHeight(tried.answers) -
                                                      design::kQuestionToAnswers - questionBox.y);
        tried.questionLines = BreakLines(question, widths, questionText.face, pixels, questionText.width);
        tried.fits = static_cast<double>(tried.questionLines.size() * LineHeight(questionText, pixels)) <=
                     static_cast<double>(tried.room);
        return tried;
    };
    // A smaller size never needs more lines nor leaves less room, so the largest
    // that fits is found by halving.
    int pixels = design::kQuestionPixels;
    QuestionAttempt chosen = attempt(pixels);
    if (!chosen.fits) {
        QuestionAttempt atFloor = attempt(design::kFloorPixels);
        int fitting = design::kFloorPixels;
        int tooLarge = design::kQuestionPixels;
        while (atFloor.fits && tooLarge - fitting > 1) {
            const int middle = fitting + (tooLarge - fitting) / 2;
            QuestionAttempt tried = attempt(middle);
            if (tried.fits) {
                fitting = middle;
                atFloor = std::move(tried);
            } else {
                tooLarge = middle;
            }
        }
        pixels = fitting;
        chosen = std::move(atFloor);
    }

    LaidOutText text;
    text.pixels = pixels;
    text.height = static_cast<double>(chosen.questionLines.size() * LineHeight(questionText, pixels));
    text.lineStarts = std::move(chosen.questionLines);
    text.fits = chosen.fits;
    Rect area = questionBox;
    area.height = std::clamp(static_cast<int>(std::ceil(text.height)), questionBox.height, chosen.room);
    laidOut.questionGrown = area.height > questionBox.height;
    laidOut.question = {area, std::move(text)};
    laidOut.answerPixels = std::min(answersOwnPixels, pixels);
    laidOut.answers = std::move(chosen.answers);

    const bool answersAsDesigned = std::all_of(laidOut.answers.begin(), laidOut.answers.end(), [](const PlacedText& a) {
        return a.text.height <= design::kAnswerBoxes[0].height;
    });
    if (!laidOut.questionGrown) {
        // The answer lines as designed, unless one needs more room.
        laidOut.answers = PlacedAnswers(texts, boxes, laidOut.answerFits, laidOut.answerPixels,
                                        design::kAnswerBoxes[0].height, widths);
        if (!answersAsDesigned)
            StackAnswers(laidOut.answers, design::kAnswerBoxes[0].y);
        return laidOut;
    }
    // The answer lines follow the grown question down, closed up to their text,
    // never above their designed places.
    StackAnswers(laidOut.answers, area.bottom() + design::kQuestionToAnswers);
    if (answersAsDesigned) {
        for (std::size_t i = 0; i < laidOut.answers.size(); ++i)
            laidOut.answers[i].area.y = std::max(laidOut.answers[i].area.y, boxes[i].y);
    }
    return laidOut;
}

namespace {

// The picture's size at a height, its aspect kept.
int WidthAtHeight(const PictureSize& picture, int height)
{
    return static_cast<int>(std::lround(static_cast<double>(picture.width) * height / picture.height));
}

bool TextsKeep(const QuestionScreen& laidOut, int pixels)
{
    return laidOut.question.text.fits && laidOut.question.text.pixels >= pixels &&
           std::all_of(laidOut.answers.begin(), laidOut.answers.end(),
                       [](const PlacedText& answer) { return answer.text.fits; }) &&
           (laidOut.answers.empty() || laidOut.answerPixels >= pixels);
}

} // namespace

PictureSize PictureLimit(int width, int height, double zoom)
{
    // Drawn larger than twice its pixels a picture only blurs.
    constexpr int kMostEnlarged = 2;
    if (width <= 0 || height <= 0)
        return {};
    const double over = zoom > 0 ? zoom : 1.0;
    return {static_cast<int>(width * kMostEnlarged / over), static_cast<int>(height * kMostEnlarged / over)};
}

QuestionScreen LayOutQuestionScreen(const std::u32string& question, const std::vector<std::u32string>& answers,
                                    const WidthSource& widths, const ScreenSize& screen, const PictureSize& picture)
{
    if (picture.empty())
        return LayOutQuestionScreen(question, answers, widths, screen);

    // The texts are laid out on a screen narrower by the picture and its gap: their
    // boxes are anchored left, top and right, so they end where the picture begins.
    const Rect questionBox = Stretched(design::kQuestionBox, screen);
    const int top = questionBox.y;
    const int bottom =
        design::kBottomPanelsTop + (screen.height - design::kClientHeight) - design::kAnswersToBottomPanels;
    const int right = questionBox.x + questionBox.width;
    // The answers' boxes begin furthest right; they keep some room at any picture.
    const int leftmostPicture = design::kAnswerBoxes[0].x + design::kPictureGap + 2 * design::kFloorPixels;
    int tallest = std::min(picture.height, bottom - top);
    tallest = std::min(
        tallest, static_cast<int>((right - leftmostPicture) * static_cast<double>(picture.height) / picture.width));
    tallest = std::max(tallest, 1);

    const auto layOutAt = [&](int height) {
        const int pictureWidth = std::max(1, WidthAtHeight(picture, height));
        const ScreenSize narrowed{screen.width - pictureWidth - design::kPictureGap, screen.height};
        QuestionScreen laidOut = LayOutQuestionScreen(question, answers, widths, narrowed);
        laidOut.picture = Rect{right - pictureWidth, top, pictureWidth, height};
        return laidOut;
    };
    // Without the picture the texts may be smaller than kPictureTextPixels already;
    // then the picture only has to leave them their own size.
    const QuestionScreen alone = LayOutQuestionScreen(question, answers, widths, screen);
    const int keep = std::min({design::kPictureTextPixels, alone.question.text.pixels,
                               alone.answers.empty() ? design::kPictureTextPixels : alone.answerPixels});

    const int smallest = std::min(tallest, design::kPictureMinHeight);
    QuestionScreen best = layOutAt(tallest);
    if (TextsKeep(best, keep))
        return best;
    QuestionScreen atSmallest = layOutAt(smallest);
    if (!TextsKeep(atSmallest, keep))
        return atSmallest;
    // A smaller picture never leaves the texts less room, so the largest that keeps
    // them is found by halving.
    int fitting = smallest;
    int tooLarge = tallest;
    while (tooLarge - fitting > 1) {
        const int middle = fitting + (tooLarge - fitting) / 2;
        QuestionScreen tried = layOutAt(middle);
        if (TextsKeep(tried, keep)) {
            fitting = middle;
            atSmallest = std::move(tried);
        } else {
            tooLarge = middle;
        }
    }
    return atSmallest;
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
        // Beside its label only on one line at its design size: smaller, or on two
        // lines, it would not read as the answer to the label.
        const Rect beside = design::kRightAnswerBox;
        TextBox besideBox = RightAnswerBox(beside.width, beside.height);
        besideBox.floorPixels = design::kRightAnswerPixels;
        besideBox.maxLines = 1;
        LaidOutText asDesigned = LayOut(letteredAnswer, widths, besideBox);
        answerBeside = asDesigned.fits;
        feedback.answerGrown = !answerBeside;
        if (answerBeside)
            feedback.rightAnswer = {beside, std::move(asDesigned)};
    }
    if ((!wrong || answerBeside) && explained.empty())
        return feedback;

    // In the band, across the window, one text under the other at one size; the
    // window grows wider before it grows down, and the texts shrink only in the
    // widest and tallest window.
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
    const auto heightAt = [&](int size) {
        return static_cast<int>(answerLines.size()) * LineHeight(answerBox, size) +
               (both ? design::kExplanationGap : 0) +
               static_cast<int>(explanationLines.size()) * LineHeight(explanationBox, size);
    };
    const auto breakAt = [&](int size, int width) {
        const double textWidth = width - 2 * margin;
        if (answerBelow)
            answerLines = BreakLines(letteredAnswer, widths, answerBox.face, size, textWidth);
        explanationLines = BreakLines(explained, widths, explanationBox.face, size, textWidth);
    };
    // The texts at their design size in no more lines than designed.
    const auto asDesignedAt = [&](int width) {
        breakAt(designPixels, width);
        return (!answerBelow || answerLines.size() <= static_cast<std::size_t>(design::kRightAnswerMaxLines)) &&
               explanationLines.size() <= static_cast<std::size_t>(design::kExplanationDesignLines) &&
               heightAt(designPixels) <= room;
    };
    int pixels = designPixels;
    int windowWidth = design::kFeedbackWidth;
    bool fits = true;
    if (!asDesignedAt(windowWidth)) {
        if (asDesignedAt(widest)) {
            // The narrowest window that does: a wider one never needs more lines.
            int tooNarrow = design::kFeedbackWidth;
            windowWidth = widest;
            while (windowWidth - tooNarrow > 1) {
                const int middle = tooNarrow + (windowWidth - tooNarrow) / 2;
                if (asDesignedAt(middle))
                    windowWidth = middle;
                else
                    tooNarrow = middle;
            }
            asDesignedAt(windowWidth);
        } else {
            // The widest window grows down; six sizes at most, largest first.
            windowWidth = widest;
            for (pixels = designPixels; pixels >= design::kFloorPixels; --pixels) {
                breakAt(pixels, windowWidth);
                fits = heightAt(pixels) <= room;
                if (fits)
                    break;
            }
            if (!fits) {
                // The floor size, lines as they fall.
                pixels = design::kFloorPixels;
                breakAt(pixels, windowWidth);
            }
        }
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

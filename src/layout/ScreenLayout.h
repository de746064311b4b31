// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The quiz's rules for long text on its screens, over LayOut: what the question
// screen and the wrong-answer window look like for a given text on a screen of a
// given logical size.
//
// - The question keeps the largest size the screen allows: its area grows down
//   into the room the answer lines do not need (they move down and close up)
//   before its text shrinks from its design size to the floor, and what does not
//   fit then scrolls.
// - The answers share one size: the largest at which each fits its line, on one
//   line or two, never below the floor, and never larger than the question's.
// - The wrong window's right answer, with its letter, grows the window within the
//   screen when it does not fit beside its label on one line at its design size;
//   an explanation after an answer grows the right or the wrong window to hold
//   it, below the answer, at no less than the floor size. The window grows wider
//   before it grows down.

#include "ScreenDesign.h"
#include "TextLayout.h"

#include <string>
#include <vector>

namespace muhe::layout {

// The screen in logical pixels: the device's pixels divided by the zoom.
struct ScreenSize
{
    int width = design::kClientWidth;
    int height = 720;
};

struct PlacedText
{
    design::Rect area;
    LaidOutText text;
};

// The largest a question's picture may be drawn, in logical pixels: twice its own
// size (no picture is blurred by more) over the zoom. Empty: no picture.
struct PictureSize
{
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
};

// The PictureSize of a picture stored at width x height on a screen under zoom (1.0:
// none): twice the stored pixels, in logical pixels. The quiz and the bank's check
// both ask this, so they place a picture alike.
PictureSize PictureLimit(int width, int height, double zoom);

struct QuestionScreen
{
    // Where the picture goes, its aspect kept; empty without a picture.
    design::Rect picture{0, 0, 0, 0};
    PlacedText question;
    bool questionGrown = false; // its area is taller than designed
    int answerPixels = 0;       // the one size of all answers
    std::vector<PlacedText> answers;
    // The size each answer would take alone, and whether it fits two lines at all.
    std::vector<int> answerOwnPixels;
    std::vector<bool> answerFits;
};

// answers are those shown, up to four; an empty one keeps its line empty.
QuestionScreen LayOutQuestionScreen(const std::u32string& question, const std::vector<std::u32string>& answers,
                                    const WidthSource& widths, const ScreenSize& screen);

// The same screen for a question with a picture: the picture right of the texts,
// as tall as the room from the question's top to the bottom panels allows, and as
// large as it can be while the texts beside it keep kPictureTextPixels (or their
// own smaller size). When even kPictureMinHeight leaves them less, the picture
// keeps that height and the texts shrink and scroll as without one. An empty
// picture lays out as the overload above, to the pixel.
QuestionScreen LayOutQuestionScreen(const std::u32string& question, const std::vector<std::u32string>& answers,
                                    const WidthSource& widths, const ScreenSize& screen, const PictureSize& picture);

enum class FeedbackKind { Right, Wrong };

struct FeedbackScreen
{
    int windowWidth = design::kFeedbackWidth;
    int windowHeight = design::kFeedbackHeight;
    // The window does not look as designed: its texts sit in a band under the top
    // of its picture, from bandTop down.
    bool grown = false;
    int bandTop = design::kFeedbackHeight;
    // The right answer did not fit beside its label, and went under it.
    bool answerGrown = false;
    // The explanation takes more than its designed room: more lines than
    // kExplanationDesignLines, a smaller size or a wider window.
    bool explanationGrown = false;
    PlacedText rightAnswer = {}; // empty in the right window
    PlacedText explanation = {}; // empty without an explanation; its text begins with the heading
};

// The explanation as the feedback windows show it: the heading and the text; empty
// for an empty explanation.
std::u32string ExplanationText(const std::u32string& explanation);

// The right or the wrong window for an answer: the wrong one with the lettered
// right answer ("Ｃ．…", the core's LetteredRightAnswer), either with the
// question's explanation (empty: none). Without an explanation, the right window
// and a wrong window whose answer fits beside its label are the designed
// 473 x 290; otherwise the window grows down to hold the texts at their design
// size in their designed lines (the answer in two, the explanation in four),
// first as wide as that takes, up to the screen's width; texts longer than that
// take the widest window, which grows down, at one size from the design size
// down to the floor. What still does not fit scrolls: its area is then shorter
// than its lines, and each text's area keeps some room.
FeedbackScreen LayOutFeedback(FeedbackKind kind, const std::u32string& letteredAnswer,
                              const std::u32string& explanation, const WidthSource& widths, const ScreenSize& screen);

// The wrong window for a question without an explanation.
FeedbackScreen LayOutRightAnswer(const std::u32string& letteredAnswer, const WidthSource& widths,
                                 const ScreenSize& screen);

} // namespace muhe::layout

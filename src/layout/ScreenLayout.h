// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The quiz's rules for long text on its screens, over LayOut: what the question
// screen and the wrong-answer window look like for a given text on a screen of a
// given logical size.
//
// - The question shrinks from its design size to the floor; when it still does
//   not fit its box, its area grows down, at the floor size, into the room the
//   answer lines do not need (they move down and close up), and what does not
//   fit then scrolls.
// - The answers share one size: the largest at which each fits its line, on one
//   line or two, never below the floor.
// - The wrong window's right answer, with its letter, grows the window within the
//   screen when it does not fit beside its label.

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

struct QuestionScreen
{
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

struct FeedbackScreen
{
    int windowWidth = design::kFeedbackWidth;
    int windowHeight = design::kFeedbackHeight;
    bool grown = false;
    PlacedText rightAnswer;
};

// The right answer as the wrong window shows it: "Ｃ．" and the text, for the
// answer at index (from 0).
std::u32string LetteredAnswer(std::size_t index, const std::u32string& answer);

FeedbackScreen LayOutRightAnswer(const std::u32string& letteredAnswer, const WidthSource& widths,
                                 const ScreenSize& screen);

} // namespace muhe::layout

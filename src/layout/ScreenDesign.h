// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The boxes and type of the quiz's screens as designed, in logical pixels: the one
// place that says where the question, the answers and the right answer go and
// at which sizes they are drawn.

#include <array>

namespace muhe::layout::design {

struct Rect
{
    int x;
    int y;
    int width;
    int height;

    constexpr int bottom() const { return y + height; }
};

// The main window is laid out for this client size; controls anchored to the
// right or the bottom follow the screen's edges from there.
inline constexpr int kClientWidth = 1024;
inline constexpr int kClientHeight = 690;

// No text is drawn smaller, at zoom 100 (the zoom scales everything up).
inline constexpr int kFloorPixels = 16;
// A line of the faces below at any size: ceil(1.2 em), as the drawing fonts round it.
inline constexpr double kLineHeightEm = 1.2;

inline constexpr const char* kQuestionFamily = "黑体";
inline constexpr const char* kAnswerFamily = "仿宋_GB2312";

// The question: wrapped, anchored left, top and right.
inline constexpr Rect kQuestionBox{120, 177, 883, 128};
inline constexpr int kQuestionPixels = 37;

// The four answer lines, anchored left, top and right; an answer takes one line
// or two of its box.
inline constexpr std::array<Rect, 4> kAnswerBoxes{
    {{216, 314, 763, 70}, {216, 395, 763, 70}, {214, 472, 765, 70}, {214, 552, 765, 70}}};
inline constexpr int kAnswerPixels = 37;
// The top of the pointer beside each answer line, as designed; it keeps this
// distance to its line wherever the line goes.
inline constexpr std::array<int, 4> kPointerTops{321, 397, 476, 556};
inline constexpr int kAnswerMaxLines = 2;

// Where the panels anchored to the bottom begin (the restart button, the
// progress panel): the answer lines stay above it.
inline constexpr int kBottomPanelsTop = 617;
// Between the question and the first answer line, as designed.
inline constexpr int kQuestionToAnswers = kAnswerBoxes[0].y - kQuestionBox.bottom();
// Between answer lines closed up under a question that took more room.
inline constexpr int kClosedAnswerGap = 6;
// A closed-up answer line is as tall as its text, and no less than a fingertip.
inline constexpr int kClosedAnswerHeight = 48;
// Above the bottom panels when the answer lines moved down.
inline constexpr int kAnswersToBottomPanels = 5;

// A question's picture stands right of the question and the answers, from the
// question's top down to the bottom panels, this far from the text beside it.
inline constexpr int kPictureGap = 16;
// The picture grows while the question and the answers keep at least this size
// beside it; only a picture already this small leaves them less (down to the
// floor), so that a long question is never crowded out by its picture.
inline constexpr int kPictureTextPixels = 24;
inline constexpr int kPictureMinHeight = 160;

// The wrong-answer window: its label and the right answer beside it, which
// begins with the answer's letter ("Ｃ．"), on one line at its design size.
inline constexpr int kFeedbackWidth = 473;
inline constexpr int kFeedbackHeight = 290;
inline constexpr Rect kRightAnswerLabel{16, 232, 161, 44};
inline constexpr Rect kRightAnswerBox{184, 232, 281, 44};
inline constexpr const char* kRightAnswerFamily = "黑体";
inline constexpr int kRightAnswerPixels = 21;
inline constexpr int kRightAnswerMaxLines = 2;
// The right answer is underlined: its lines keep room for the line under each.
inline constexpr double kRightAnswerLineHeightEm = 1.5;
// A grown window puts the right answer under its label, this far from the
// window's edges, and keeps this far from the screen's edges.
inline constexpr int kFeedbackMargin = 16;
inline constexpr int kScreenMargin = 20;

// A grown feedback window keeps the top of its picture and holds its texts in a
// dark band below: the wrong picture's own band begins at 224; the right picture
// keeps its stars above 240.
inline constexpr int kWrongBandTop = 224;
inline constexpr int kRightBandTop = 240;

// The explanation after an answer: under the right answer in the wrong window,
// at the top of the band in the right window, in lines as wide as the window's
// margins allow. The right answer and the explanation share one size.
inline constexpr const char* kExplanationFamily = "黑体";
inline constexpr int kExplanationPixels = 21;
inline constexpr bool kExplanationBold = false;
// Between the right answer and the explanation, and between the band's top and
// the explanation in the right window.
inline constexpr int kExplanationGap = 8;
// An explanation of this many lines at its design size is as designed; a longer
// one makes the window grow further (which the bank's check reports).
inline constexpr int kExplanationDesignLines = 4;
// Shown before the explanation, so that a visitor tells it from the answer.
inline constexpr const char32_t* kExplanationHeading = U"解析：";

} // namespace muhe::layout::design

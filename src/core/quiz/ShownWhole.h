// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Whether a question or an answer can be shown whole, judged without a font for
// the bank tool. The quiz shrinks text that does not fit its box down to half the
// design size and then cuts it with "…"; this says whether the cut can happen on
// the smallest screen the quiz accepts (1024 x 720, where the boxes are narrowest).
//
// Widths are counted in em: a GB2312 double-byte character is one em, any other
// byte half an em. Lines break between any two characters, as Chinese text does.

#include <string_view>

namespace muhe {

// The box and type a text is fitted into, in pixels.
struct TextBoxDesign
{
    int width;
    int height;
    int designPixels;    // the design's character height
    double lineHeightEm; // line spacing of the face, in em
    int maxLines;        // 0: as many as the height holds
};

// lblQuestion at 1024 x 720: 883 x 128, 黑体 37 px, wrapped (Noto Sans CJK: 1.45 em a line).
inline constexpr TextBoxDesign kQuestionBox{883, 128, 37, 1.45, 0};
// The narrower answer line at 1024 x 720: 763 x 70, 仿宋_GB2312 37 px, up to two lines
// (AR PL UKai: 1.11 em a line, taken as 1.15).
inline constexpr TextBoxDesign kAnswerBox{763, 70, 37, 1.15, 2};

// The smallest character height the quiz draws a text of that box at.
constexpr int FloorPixels(const TextBoxDesign& box)
{
    return box.designPixels / 2;
}

// The text's width in em on one line.
double EstimatedWidthEm(std::string_view text);

// The number of lines the text needs in the box at the given character height.
int EstimatedLines(std::string_view text, const TextBoxDesign& box, int pixels);

// Whether the text fits the box whole at its floor size.
bool FitsWholeAtFloor(std::string_view text, const TextBoxDesign& box);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Looks at a bank's lines as the quiz's screens will lay them out, with the real
// glyph widths: which questions scroll, which answers are drawn below their
// design size, which right answers make the wrong-answer window grow.

#include "BankLint.h"
#include "ScreenLayout.h"

#include <string>
#include <vector>

namespace muhe::tool {

// The kind of the finding for a question that scrolls.
inline constexpr char kQuestionScrolls[] = "question scrolls";

// A screen of the device's size, and what the quiz makes of it under zoom=auto.
struct ScreenToCheck
{
    int width = 1024;
    int height = 720;
    double zoom = 1.0;
    layout::ScreenSize logical;

    std::string name() const; // "1024 x 720", "3840 x 2160 (zoom 300 %)"
};

// The screen the quiz would lay out on a device of that size.
ScreenToCheck ScreenOfDevice(int width, int height);

// "1920x1080"; throws std::invalid_argument for anything else, and for a screen
// the quiz refuses (below 1024 x 720).
ScreenToCheck ParseScreen(const std::string& text);

// Findings for GB2312 bank lines, in line order; lines that cannot be shown are
// left to LintBankLines.
std::vector<Finding> LintScreenLines(const std::vector<std::string>& lines, const layout::WidthSource& widths,
                                     const ScreenToCheck& screen);

} // namespace muhe::tool

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Looks at a bank's lines as the quiz's screens will lay them out, with the real
// glyph widths: which questions scroll, which answers are drawn below their
// design size, which right answers and explanations make the feedback windows grow.

#include "BankLint.h"
#include "ScreenLayout.h"

#include <optional>
#include <string>
#include <vector>

namespace muhe::tool {

// The kind of the finding for a question that scrolls.
inline constexpr char kQuestionScrolls[] = "question-scrolls";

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
// zoomPercent: the zoom in force there (100 for none); else what zoom=auto gives.
ScreenToCheck ScreenOfDevice(int width, int height, std::optional<int> zoomPercent = std::nullopt);

// "1920x1080"; throws std::invalid_argument for anything else, and for a screen
// the quiz refuses (below 1024 x 720).
ScreenToCheck ParseScreen(const std::string& text, std::optional<int> zoomPercent = std::nullopt);

// "150": a zoom in force from 100 to 1000 percent; throws std::invalid_argument
// for anything else.
int ParseZoomPercent(const std::string& text);

// Warnings for the written lines (GBK), in line order, in the log at each line's
// place; lines that cannot be shown are left to LintBankLines. Says, by index into
// lines, whose question scrolls.
std::vector<bool> LintScreenLines(std::vector<import::ImportedLine>& lines, const layout::WidthSource& widths,
                                  const ScreenToCheck& screen, import::MessageLog& log);

} // namespace muhe::tool

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <vector>

namespace muhe::layout {
struct PlacedText;
}

namespace muhe::app {

// A caption as the layout routine (src/layout) laid it out: its lines, the size
// they are drawn at and the height of each. A label draws text laid out at its
// design size as QLabel always has (the font's own line spacing, centred), only
// broken where the routine broke it; other text at the routine's line height,
// centred when it is shorter than the label, from the top (and scrolling) when
// it is taller.
struct DrawnLines
{
    bool asDesigned = true;
    QFont font;
    int lineHeight = 0;
    std::vector<QString> lines;

    // The lines of text as placed: at the label's font, or at the laid-out size
    // when that differs from the design size.
    static DrawnLines from(const std::u32string& text, const layout::PlacedText& placed, const QFont& designFont);
};

} // namespace muhe::app

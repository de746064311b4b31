// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Glyph widths from the fonts the windows draw with, for the layout routine: the
// face named as the windows name it (PixelFont, with the substitutes installed),
// measured one character at a time by Qt, which falls back to another face for a
// character the first lacks as drawing does.

#include "TextLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <map>
#include <string>
#include <tuple>

namespace muhe::app {

// Keeps what it has measured; for the GUI thread only, as the fonts are.
class FontWidths final : public muhe::layout::WidthSource
{
public:
    double advance(const muhe::layout::Face& face, char32_t codePoint, int pixels) const override;

    // The font the windows draw the face with at the pixel size.
    static QFont fontFor(const muhe::layout::Face& face, int pixels);

private:
    struct Measured
    {
        QFontMetricsF metrics;
        QHash<char32_t, double> advances;
    };
    using Key = std::tuple<std::string, bool, int>;
    mutable std::map<Key, Measured> m_fonts;
};

} // namespace muhe::app

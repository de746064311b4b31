// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Glyph widths for the layout routine (src/layout), from the fonts the windows
// draw with: each character is measured in the face Qt draws it with (the family,
// its substitutes, then Qt's fallbacks), by its unhinted advance scaled to the
// pixel size. Unhinted advances do not depend on the zoom (hinting happens at
// the device's pixels) and are the ones the bank tool reads from the same font
// files, so the quiz and `check` lay a text out alike.

#include "TextLayout.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace muhe::app {

// Needs the application object; keeps what it has measured.
class DrawingFontWidths final : public layout::WidthSource
{
public:
    double advance(const layout::Face& face, char32_t codePoint, int pixels) const override;

    // The family of the face that draws the code point (for the record and the tests).
    static std::string familyFor(const layout::Face& face, char32_t codePoint);

private:
    static double emAdvance(const layout::Face& face, char32_t codePoint);

    using EmAdvances = std::unordered_map<char32_t, double>;
    mutable std::map<std::pair<std::string, bool>, EmAdvances> m_faces;
};

} // namespace muhe::app

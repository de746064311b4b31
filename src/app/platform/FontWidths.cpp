// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/FontWidths.h"

#include "Look.h"

#include <QString>

namespace muhe::app {

QFont FontWidths::fontFor(const muhe::layout::Face& face, int pixels)
{
    return PixelFont(QString::fromStdString(face.family), pixels, face.bold);
}

double FontWidths::advance(const muhe::layout::Face& face, char32_t codePoint, int pixels) const
{
    // Each family, boldness and pixel size gets one metrics object, made on first use, and its own
    // table of advances; the mutable cache lets this const call fill it.
    const Key key{face.family, face.bold, pixels};
    auto font = m_fonts.find(key);
    if (font == m_fonts.end())
        font = m_fonts.emplace(key, Measured{QFontMetricsF(fontFor(face, pixels)), {}}).first;
    Measured& measured = font->second;
    const auto known = measured.advances.constFind(codePoint);
    if (known != measured.advances.constEnd())
        return *known;
    // Built from UCS-4, a code point above U+FFFF becomes its surrogate pair and is measured as
    // one character.
    const char32_t one[] = {codePoint};
    const double width = measured.metrics.horizontalAdvance(QString::fromUcs4(one, 1));
    measured.advances.insert(codePoint, width);
    return width;
}

} // namespace muhe::app

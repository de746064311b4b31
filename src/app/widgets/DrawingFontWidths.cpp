// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/DrawingFontWidths.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace muhe::app {

namespace {

// The face and glyph Qt draws a single character with, fallbacks included.
QGlyphRun DrawnGlyph(const layout::Face& face, char32_t codePoint)
{
    QFont font(QString::fromStdString(face.family));
    font.setBold(face.bold);
    font.setPixelSize(64);
    QTextLayout layout(QString::fromUcs4(&codePoint, 1), font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QGlyphRun() : runs.first();
}

} // namespace

double DrawingFontWidths::emAdvance(const layout::Face& face, char32_t codePoint)
{
    const QGlyphRun run = DrawnGlyph(face, codePoint);
    if (run.glyphIndexes().isEmpty())
        return 0;
    // At one pixel a font unit, the design advance is the font's own whole number
    // of units, free of the rounding a pixel size would bring.
    QRawFont raw = run.rawFont();
    const qreal unitsPerEm = raw.unitsPerEm();
    raw.setPixelSize(unitsPerEm);
    const quint32 glyph = run.glyphIndexes().first();
    QPointF units;
    if (!raw.advancesForGlyphIndexes(&glyph, &units, 1, QRawFont::UseDesignMetrics))
        return 0;
    return static_cast<double>(units.x()) / unitsPerEm;
}

double DrawingFontWidths::advance(const layout::Face& face, char32_t codePoint, int pixels) const
{
    EmAdvances& ems = m_faces[{face.family, face.bold}];
    auto found = ems.find(codePoint);
    if (found == ems.end())
        found = ems.emplace(codePoint, emAdvance(face, codePoint)).first;
    return found->second * pixels;
}

std::string DrawingFontWidths::familyFor(const layout::Face& face, char32_t codePoint)
{
    return DrawnGlyph(face, codePoint).rawFont().familyName().toStdString();
}

} // namespace muhe::app

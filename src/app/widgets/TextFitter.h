// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

namespace muhe::app {

// One line of fitted text: what to draw and where its baseline starts.
struct FittedLine
{
    QString text;
    QPointF baseline;
    QRectF box; // the line's advance width and height, for the record and the tests
};

struct FittedText
{
    // The text fits as the label draws it at its design font: the label draws it
    // as it always has, and nothing below is used.
    bool asDesigned = true;
    QFont font;
    std::vector<FittedLine> lines;
    bool cut = false; // the last line ends in "…"

    QRectF boundingBox() const;
};

// Makes a line of text (a window's answer or comment) fit its box with the real
// font's metrics. Text that does not fit at the design font is drawn smaller, one
// pixel at a time, down to half the design size, on one line while it can, then
// on up to `maxLines`; what still does not fit is cut at the end of its last line
// with "…". The question screen lays its text out with src/layout instead.
class TextFitter final
{
public:
    // The one shape left: a line that may wrap to maxLines.
    enum class Shape { Line };

    explicit TextFitter(Shape /*shape*/, int maxLines = 2) : m_maxLines(maxLines) {}

    // box is where the label lays out its text (its contents rectangle); the
    // text is left-aligned and centred vertically in it, as the labels draw it.
    FittedText fit(const QString& text, const QFont& designFont, const QRectF& box) const;

    static int floorPixels(const QFont& designFont) { return designFont.pixelSize() / 2; }

private:
    int m_maxLines;
};

} // namespace muhe::app

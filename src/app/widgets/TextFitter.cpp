// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/TextFitter.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace muhe::app {

namespace {

struct Wrapped
{
    std::vector<FittedLine> lines;
    qreal height = 0;
    qreal widest = 0;
};

// Lays the text out at the box's width. Past maxLines the rest is not laid out,
// and `complete` tells whether everything found a line.
Wrapped Wrap(const QString& text, const QFont& font, qreal width, QTextOption::WrapMode mode, int maxLines,
             bool* complete)
{
    QTextOption option;
    option.setWrapMode(mode);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    Wrapped wrapped;
    layout.beginLayout();
    int end = 0;
    for (int count = 0; count < maxLines; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, wrapped.height));
        const QString part = text.mid(line.textStart(), line.textLength());
        wrapped.lines.push_back({part, QPointF(0, wrapped.height + line.ascent()),
                                 QRectF(0, wrapped.height, line.naturalTextWidth(), line.height())});
        wrapped.height += line.height();
        wrapped.widest = std::max(wrapped.widest, line.naturalTextWidth());
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (complete)
        *complete = end >= text.size();
    return wrapped;
}

QFont AtPixels(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

// Places the lines in the box: left-aligned, the block centred vertically.
FittedText Placed(Wrapped wrapped, const QFont& font, const QRectF& box, bool cut)
{
    FittedText fitted;
    fitted.asDesigned = false;
    fitted.font = font;
    fitted.cut = cut;
    const qreal top = box.top() + std::max<qreal>(0, (box.height() - wrapped.height) / 2);
    for (FittedLine& line : wrapped.lines) {
        line.baseline += QPointF(box.left(), top);
        line.box.translate(box.left(), top);
        fitted.lines.push_back(std::move(line));
    }
    return fitted;
}

} // namespace

QRectF FittedText::boundingBox() const
{
    QRectF box;
    for (const FittedLine& line : lines)
        box = box.united(line.box);
    return box;
}

FittedText TextFitter::fit(const QString& text, const QFont& designFont, const QRectF& box) const
{
    // The label draws a line that fits as designed on one line, itself.
    const QFontMetricsF designMetrics(designFont);
    if (text.isEmpty() ||
        (designMetrics.horizontalAdvance(text) <= box.width() && designMetrics.height() <= box.height()))
        return {};
    const int design = designFont.pixelSize();
    const int floor = std::max(1, floorPixels(designFont));
    // Chinese text breaks between any two characters; a long Latin word may too.
    const QTextOption::WrapMode anywhere = QTextOption::WrapAtWordBoundaryOrAnywhere;

    // Fewest lines first: a line stays on one line down to the floor before it wraps.
    for (int lines = 1; lines <= m_maxLines; ++lines) {
        for (int pixels = design; pixels >= floor; --pixels) {
            const QFont font = AtPixels(designFont, pixels);
            bool complete = false;
            Wrapped wrapped = Wrap(text, font, box.width(), anywhere, lines, &complete);
            if (complete && wrapped.height <= box.height() && wrapped.widest <= box.width())
                return Placed(std::move(wrapped), font, box, false);
        }
    }

    // Still too long at the floor: as many lines as the box holds, the last one cut with "…".
    const QFont font = AtPixels(designFont, floor);
    const QFontMetricsF metrics(font);
    const int held = std::max(1, static_cast<int>(box.height() / std::ceil(metrics.height())));
    Wrapped wrapped = Wrap(text, font, box.width(), anywhere, std::min(held, m_maxLines), nullptr);
    while (wrapped.height > box.height() && wrapped.lines.size() > 1) {
        wrapped.height -= wrapped.lines.back().box.height();
        wrapped.lines.pop_back();
    }
    FittedLine& last = wrapped.lines.back();
    int start = 0;
    for (std::size_t i = 0; i + 1 < wrapped.lines.size(); ++i)
        start += static_cast<int>(wrapped.lines[i].text.size());
    last.text = metrics.elidedText(text.mid(start), Qt::ElideRight, box.width());
    last.box.setWidth(metrics.horizontalAdvance(last.text));
    return Placed(std::move(wrapped), font, box, true);
}

} // namespace muhe::app

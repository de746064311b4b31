// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/ByteLabel.h"

#include "platform/TextCodec.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace muhe::app {

namespace {

// How far the text fades out at an edge it continues beyond.
constexpr int kFadePixels = 28;
// One notch of a mouse wheel moves this many lines.
constexpr int kLinesPerNotch = 3;

} // namespace

ByteLabel::ByteLabel(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
}

void ByteLabel::setCaption(std::string bytes)
{
    m_caption = std::move(bytes);
    // Lines laid out for another caption do not belong to this one, and a new
    // text starts at its top.
    m_lines = {};
    m_hasLines = false;
    m_scroll = 0;
    m_drag.reset();
    setText(FromGb(m_caption));
    refit();
}

void ByteLabel::setLines(DrawnLines lines)
{
    m_lines = std::move(lines);
    m_hasLines = true;
    scrollTo(m_scroll);
    update();
}

int ByteLabel::linesHeight() const
{
    return static_cast<int>(m_lines.lines.size()) * m_lines.lineHeight;
}

int ByteLabel::linesTop() const
{
    const QRect box = contentsRect();
    if (linesHeight() <= box.height())
        return box.top() + (box.height() - linesHeight()) / 2;
    return box.top() - m_scroll;
}

int ByteLabel::scrollRange() const
{
    if (!m_hasLines || m_lines.asDesigned)
        return 0;
    return std::max(0, linesHeight() - contentsRect().height());
}

void ByteLabel::scrollTo(int offset)
{
    const int scroll = std::clamp(offset, 0, scrollRange());
    if (scroll == m_scroll)
        return;
    m_scroll = scroll;
    update();
}

QRect ByteLabel::lineRect(std::size_t line) const
{
    if (!m_hasLines || line >= m_lines.lines.size())
        return {};
    const QFontMetricsF metrics(m_lines.font);
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(m_lines.lines[line])));
    if (m_lines.asDesigned) {
        // As QLabel places it: the font's own line spacing, the block centred.
        const qreal spacing = metrics.lineSpacing();
        const qreal block = spacing * static_cast<qreal>(m_lines.lines.size()) - metrics.leading();
        const qreal top = contentsRect().top() + (contentsRect().height() - block) / 2 + spacing * line;
        return QRectF(contentsRect().left(), top, width, metrics.height()).toAlignedRect();
    }
    return {contentsRect().left(), linesTop() + static_cast<int>(line) * m_lines.lineHeight, width, m_lines.lineHeight};
}

void ByteLabel::setFitting(TextFitter fitter)
{
    m_fitter = fitter;
    refit();
}

void ByteLabel::refit()
{
    if (!m_fitter)
        return;
    QRectF box = contentsRect();
    // QLabel's indent moves left-aligned text right; without a frame a negative one is none.
    if (indent() > 0 && (alignment() & Qt::AlignLeft))
        box.setLeft(box.left() + indent());
    m_fitted = m_fitter->fit(text(), font(), box);
    update();
}

void ByteLabel::paintEvent(QPaintEvent* event)
{
    if (m_hasLines) {
        QPainter painter(this);
        if (m_lines.asDesigned) {
            // As QLabel draws its caption, broken only where the layout broke it.
            QStringList lines;
            for (const QString& line : m_lines.lines)
                lines.append(line);
            const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
            style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(),
                                  lines.join(QChar::LineSeparator), foregroundRole());
            return;
        }
        paintLines(painter);
        return;
    }
    if (m_fitted.asDesigned) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(m_fitted.font);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    for (const FittedLine& line : m_fitted.lines)
        painter.drawText(line.baseline, line.text);
}

void ByteLabel::paintLines(QPainter& painter) const
{
    // Drawn apart first, so that the edges it scrolls beyond fade out over
    // whatever lies under the label.
    const qreal ratio = devicePixelRatioF();
    QPixmap text(size() * ratio);
    text.setDevicePixelRatio(ratio);
    text.fill(Qt::transparent);
    {
        QPainter lines(&text);
        lines.setFont(m_lines.font);
        lines.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        const QFontMetricsF metrics(m_lines.font);
        // The glyphs' own height, centred in the laid-out line.
        const qreal baseline = (m_lines.lineHeight - metrics.height()) / 2 + metrics.ascent();
        for (std::size_t i = 0; i < m_lines.lines.size(); ++i) {
            const QRect line = lineRect(i);
            if (line.bottom() < 0 || line.top() > height())
                continue;
            lines.drawText(QPointF(line.left(), line.top() + baseline), m_lines.lines[i]);
        }
        lines.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const auto fade = [&](int from, int to) {
            QLinearGradient gradient(0, from, 0, to);
            gradient.setColorAt(0, Qt::black);
            gradient.setColorAt(1, Qt::transparent);
            lines.fillRect(QRect(0, std::min(from, to), width(), std::abs(to - from)), gradient);
        };
        if (m_scroll > 0)
            fade(kFadePixels, 0);
        if (m_scroll < scrollRange())
            fade(height() - kFadePixels, height());
    }
    painter.drawPixmap(0, 0, text);
    if (m_scroll < scrollRange())
        paintMoreBelow(painter);
}

void ByteLabel::paintMoreBelow(QPainter& painter) const
{
    // A chevron pointing down at the bottom right corner, in the text's colour.
    const qreal size = std::max(18.0, m_lines.lineHeight * 0.8);
    const QPointF tip(width() - size, height() - size * 0.25);
    QPainterPath chevron;
    chevron.moveTo(tip + QPointF(-size * 0.6, -size * 0.55));
    chevron.lineTo(tip);
    chevron.lineTo(tip + QPointF(size * 0.6, -size * 0.55));
    QPen pen(palette().color(QPalette::Active, foregroundRole()), std::max(3.0, size / 6));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.drawPath(chevron);
    painter.drawPath(chevron.translated(0, -size * 0.45));
}

void ByteLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

void ByteLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        refit();
}

void ByteLabel::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the release come here too.
    m_pressed = event->button() == Qt::LeftButton;
    m_dragged = false;
    if (m_pressed && scrollRange() > 0)
        m_drag = std::make_pair(event->position().y(), m_scroll);
    event->accept();
}

void ByteLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag || !(event->buttons() & Qt::LeftButton)) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    const int moved = static_cast<int>(std::lround(event->position().y() - m_drag->first));
    m_dragged = m_dragged || std::abs(moved) >= 4;
    scrollTo(m_drag->second - moved);
    event->accept();
}

void ByteLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A drag that scrolled is no click.
    const bool click =
        m_pressed && !m_dragged && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    m_drag.reset();
    event->accept();
    if (click)
        Q_EMIT clicked(this);
}

void ByteLabel::wheelEvent(QWheelEvent* event)
{
    if (scrollRange() == 0) {
        QLabel::wheelEvent(event);
        return;
    }
    // Pixel deltas from a touchpad as they come, notches of a wheel by lines.
    const int delta = !event->pixelDelta().isNull()
                          ? event->pixelDelta().y()
                          : event->angleDelta().y() * kLinesPerNotch * m_lines.lineHeight / 120;
    scrollTo(m_scroll - delta);
    event->accept();
}

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/AnswerCountdown.h"

#include "Look.h"

#include <QPainter>

namespace muhe::app {

AnswerCountdown::AnswerCountdown(QWidget* parent) : QWidget(parent)
{
    // Transparent, and ignoring the mouse, so taps reach the controls under the dial.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(PixelFont(QString::fromUtf8("黑体"), 30, true));
    // Hidden until the first showSecondsLeft.
    hide();
}

void AnswerCountdown::showSecondsLeft(int secondsLeft, int limitSeconds)
{
    m_secondsLeft = secondsLeft;
    m_limitSeconds = limitSeconds;
    update();
    show();
}

void AnswerCountdown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = 7;
    // The ring pen is centred on the dial's edge, so the dial is shrunk by the pen width plus a
    // margin to keep it inside: an 80 by 80 widget gives a side of 71.
    const qreal side = qMin(width(), height()) - ring - 2;
    const QRectF dial((width() - side) / 2, (height() - side) / 2, side, side);
    // Five seconds or fewer, including zero, counts as urgent.
    const bool urgent = m_secondsLeft <= kUrgentSeconds;
    const QColor colour = urgent ? QColor(215, 35, 20) : QColor(0, 128, 192);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(dial);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(128, 64, 64, 60), ring));
    painter.drawEllipse(dial);
    // A zero limit draws no arc and so never divides by it.
    if (m_limitSeconds > 0) {
        // From twelve o'clock, clockwise, the share of the time left.
        const int span = -qRound(5760.0 * m_secondsLeft / m_limitSeconds);
        painter.setPen(QPen(colour, ring, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree, so 90*16 is twelve o'clock and 5760 a full turn;
        // 12 of 30 seconds gives -2304, a 144 degree arc.
        painter.drawArc(dial, 90 * 16, span);
    }
    painter.setPen(colour);
    painter.setFont(font());
    // The number sits in the band from a tenth down to about two thirds of the dial, above the
    // unit.
    painter.drawText(dial.adjusted(0, side * 0.10, 0, -side * 0.32), Qt::AlignCenter, QString::number(m_secondsLeft));
    painter.setFont(PixelFont(QString::fromUtf8("黑体"), 14, true));
    painter.drawText(QRectF(dial.left(), dial.top() + side * 0.66, side, side * 0.22), Qt::AlignCenter,
                     QString::fromUtf8("秒"));
}

} // namespace muhe::app

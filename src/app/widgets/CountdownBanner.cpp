// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/CountdownBanner.h"

#include "Look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace muhe::app {

CountdownBanner::CountdownBanner(QWidget* parent) : QWidget(parent)
{
    // Translucent, so the corners outside the rounded band show whatever lies beneath the banner.
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(PixelFont(QString::fromUtf8("黑体"), 24, true));
    // Hidden until showSecondsLeft() is called, which sets the text, shows the banner and raises
    // it.
    hide();
}

void CountdownBanner::showSecondsLeft(int seconds)
{
    m_text = QString::fromUtf8("%1 秒后返回首页，触摸屏幕继续答题").arg(seconds);
    update();
    show();
    // Raised above its siblings, so the banner stays on top of the quiz screen's widgets.
    raise();
}

QSize CountdownBanner::sizeHint() const
{
    return {600, 40};
}

void CountdownBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 3-pixel rim, so the stroke, centred on the path, stays inside the widget.
    const QRectF band = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // Half the height gives round ends; at the 40-pixel size hint the band is 37 high, so the
    // radius is 18.5.
    const qreal radius = band.height() / 2;
    QLinearGradient fill(band.topLeft(), band.bottomLeft());
    fill.setColorAt(0, QColor(120, 50, 12, 235));
    fill.setColorAt(1, QColor(80, 30, 6, 235));
    QPainterPath path;
    path.addRoundedRect(band, radius, radius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(QColor(255, 128, 0), 3));
    painter.drawPath(path);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(band, Qt::AlignCenter, m_text);
}

void CountdownBanner::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from being passed on to the parent widget.
    event->accept();
}

void CountdownBanner::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace muhe::app

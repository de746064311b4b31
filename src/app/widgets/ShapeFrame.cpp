// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/ShapeFrame.h"

#include <QPainter>
#include <algorithm>

namespace muhe::app {

ShapeFrame::ShapeFrame(QColor penColor, int penWidth, QWidget* parent)
    : QWidget(parent), m_penColor(penColor), m_penWidth(penWidth)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ShapeFrame::paintEvent(QPaintEvent*)
{
    // The four sides as filled bars inside the box, as a classic shape draws its
    // pen: a stroke centred on the edge would fall half outside the widget, and
    // under a zoom of 150 % a whole side can round away.
    QPainter painter(this);
    const int pen = std::max(1, m_penWidth);
    const int w = width();
    const int h = height();
    for (const QRect& side :
         {QRect(0, 0, w, pen), QRect(0, h - pen, w, pen), QRect(0, 0, pen, h), QRect(w - pen, 0, pen, h)})
        painter.fillRect(side, m_penColor);
}

} // namespace muhe::app

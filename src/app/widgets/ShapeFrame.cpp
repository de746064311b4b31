// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/ShapeFrame.h"

#include <QPainter>
#include <QPen>

namespace muhe::app {

ShapeFrame::ShapeFrame(QColor penColor, int penWidth, QWidget* parent)
    : QWidget(parent), m_penColor(penColor), m_penWidth(penWidth)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ShapeFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen(m_penColor, m_penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen lies inside the box, as a classic shape draws it.
    const int inset = m_penWidth / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset - (m_penWidth % 2), -inset - (m_penWidth % 2)));
}

} // namespace muhe::app

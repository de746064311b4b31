// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace muhe::app {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    // Translucent, so the picture's alpha shows what lies behind the box.
    setAttribute(Qt::WA_TranslucentBackground);
}

void PictureBox::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    // The box only resizes when there is a picture, so clearing it leaves the size as it was.
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.deviceIndependentSize().toSize());
    update();
}

void PictureBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void PictureBox::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    // Setting the current picture again applies the new auto-size at once.
    setPicture(m_picture);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched, the picture fills the widget's rectangle; otherwise it sits at its own size at
    // the top left, and the widget cuts off any part that overflows.
    if (m_stretch)
        painter.drawPixmap(rect(), m_picture);
    else
        painter.drawPixmap(0, 0, m_picture);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the box and released outside fires nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

} // namespace muhe::app

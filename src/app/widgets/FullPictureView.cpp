// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/FullPictureView.h"

#include <QMouseEvent>
#include <QPainter>

namespace muhe::app {

FullPictureView::FullPictureView(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills every pixel with black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FullPictureView::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

QRect FullPictureView::pictureRect() const
{
    // With no picture the rectangle is empty.
    if (m_picture.isNull())
        return {};
    // The logical size is used, so a high-DPI pixmap keeps its size on screen; for example, an
    // 800×600 picture in a 1024×768 view starts at (112, 84).
    const QSize size = m_picture.deviceIndependentSize().toSize();
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void FullPictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), m_picture);
}

void FullPictureView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void FullPictureView::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap needs a left press followed by a left release, wherever the release falls; m_pressed
    // is cleared before the signal, so each press yields at most one tap.
    const bool tap = m_pressed && event->button() == Qt::LeftButton;
    m_pressed = false;
    event->accept();
    if (tap)
        Q_EMIT tapped();
}

} // namespace muhe::app

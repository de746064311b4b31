// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/PngButton.h"

#include <QPainter>

namespace muhe::app {

// The press state and hand cursor come from QAbstractButton; this class only chooses and places
// the picture.
PngButton::PngButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // No focus, so a tap does not take keyboard focus from other widgets.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PngButton::setPictures(const QPixmap& normal, const QPixmap& pressed)
{
    m_normal = normal;
    m_pressed = pressed;
    update();
}

const QPixmap& PngButton::currentPicture() const
{
    // A pressed picture that is null falls back to the normal one, even while the button is held.
    return (isDown() && !m_pressed.isNull()) ? m_pressed : m_normal;
}

QRect PngButton::pictureRect() const
{
    // The size comes from the picture drawn now, so a pressed picture of another size gets its own
    // placement.
    const QSize size = currentPicture().deviceIndependentSize().toSize();
    QPoint topLeft;
    // For example, an 80×60 picture in a 100×100 button starts at (10, 20) with the image above,
    // and at (0, 20) with the image left.
    if (m_layout == Layout::ImageAbove)
        topLeft = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
    else
        topLeft = QPoint(0, (height() - size.height()) / 2);
    // While held, the picture shifts 2 pixels down, and also 2 right only in the image-above
    // layout.
    if (m_canSlide && isDown())
        topLeft += QPoint(m_layout == Layout::ImageAbove ? 2 : 0, 2);
    return QRect(topLeft, size);
}

QSize PngButton::sizeHint() const
{
    // Only the normal picture sets the hint; the pressed one does not.
    return m_normal.deviceIndependentSize().toSize();
}

void PngButton::paintEvent(QPaintEvent*)
{
    const QPixmap& picture = currentPicture();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), picture);
}

} // namespace muhe::app

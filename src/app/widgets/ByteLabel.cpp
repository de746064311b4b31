// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/ByteLabel.h"

#include "platform/TextCodec.h"

#include <QMouseEvent>

namespace muhe::app {

ByteLabel::ByteLabel(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
}

void ByteLabel::setCaption(std::string bytes)
{
    m_caption = std::move(bytes);
    setText(FromGb(m_caption));
}

void ByteLabel::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the release come here too.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ByteLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked(this);
}

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/ByteLabel.h"

#include "platform/TextCodec.h"

#include <QMouseEvent>
#include <QPainter>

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
    refit();
}

void ByteLabel::setFitting(TextFitter fitter)
{
    m_fitter = fitter;
    refit();
}

void ByteLabel::setLaidOut(FittedText laidOut)
{
    m_fitter.reset();
    m_fitted = std::move(laidOut);
    update();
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

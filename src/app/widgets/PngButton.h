// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace muhe::app {

// An image button without a frame: draws its normal picture, or its pressed
// picture while the mouse button is held on it. With sliding on, the picture
// also moves 2 pixels down while held (and 2 right with the image above the
// caption). Shows a hand cursor and fires clicked() like any button.
class PngButton final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Layout { ImageAbove, ImageLeft };

    explicit PngButton(QWidget* parent = nullptr);

    void setPictures(const QPixmap& normal, const QPixmap& pressed = QPixmap());
    void setLayout(Layout layout) { m_layout = layout; }
    void setCanSlide(bool canSlide) { m_canSlide = canSlide; }

    // Where the picture is drawn now, in the button's coordinates.
    QRect pictureRect() const;
    // The picture drawn now: the pressed one while held, where one is given.
    const QPixmap& currentPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_pressed;
    Layout m_layout = Layout::ImageAbove;
    bool m_canSlide = true;
};

} // namespace muhe::app

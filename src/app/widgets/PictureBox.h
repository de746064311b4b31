// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QPixmap>
#include <QWidget>

namespace muhe::app {

// A picture drawn over whatever lies behind it (PNG alpha is kept). It can be
// stretched to its box, size itself to the picture, be copied or cleared, and
// fires clicked() when a mouse press is released over it.
class PictureBox final : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    const QPixmap& picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);
    void clearPicture() { setPicture(QPixmap()); }

    void setStretch(bool stretch);
    // The box takes the picture's size whenever a picture is set.
    void setAutoSize(bool autoSize);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
    bool m_stretch = false;
    bool m_autoSize = false;
    bool m_pressed = false;
};

} // namespace muhe::app

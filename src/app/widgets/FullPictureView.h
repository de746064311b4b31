// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QPixmap>
#include <QWidget>

namespace muhe::app {

// A question's picture over the whole window: as large as the window holds it, its
// aspect kept, in the middle, black around it. A tap anywhere says tapped(); keys
// are left to the window below, whose flow ignores them meanwhile.
class FullPictureView final : public QWidget
{
    Q_OBJECT

public:
    explicit FullPictureView(QWidget* parent = nullptr);

    // The picture at its device pixels; it is drawn at its device-independent size.
    void setPicture(const QPixmap& picture);
    void clearPicture() { setPicture(QPixmap()); }
    const QPixmap& picture() const { return m_picture; }
    // Where the picture is drawn, in the view's coordinates.
    QRect pictureRect() const;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
    bool m_pressed = false;
};

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QColor>
#include <QWidget>

namespace muhe::app {

// A rectangle outline with a clear brush; clicks pass through it.
class ShapeFrame final : public QWidget
{
    Q_OBJECT

public:
    ShapeFrame(QColor penColor, int penWidth, QWidget* parent = nullptr);

    QColor penColor() const { return m_penColor; }
    int penWidth() const { return m_penWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_penColor;
    int m_penWidth;
};

} // namespace muhe::app

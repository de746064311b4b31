// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QString>
#include <QWidget>

namespace muhe::app {

// The idle countdown over the quiz screen: a dark rounded band with an orange rim
// and white text, "10 秒后返回首页，触摸屏幕继续答题". A tap on it only cancels
// the countdown (the idle watcher sees the input); it does not reach the answers
// underneath.
class CountdownBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit CountdownBanner(QWidget* parent = nullptr);

    void showSecondsLeft(int seconds);
    QString text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_text;
};

} // namespace muhe::app

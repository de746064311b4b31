// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"

#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;
class QScrollArea;

namespace muhe {
struct MissedQuestion;
}

namespace muhe::app {

// 错题回顾: after the result, the questions answered wrongly, one at a time, over the
// whole main window: the question, the visitor's answer, the right answer and the
// explanation, with 下一题 (完成 on the last) and 返回. A view: the flow shows each
// question and hears the buttons; the idle return reaches it as the quiz screen's,
// whose countdown stays above it.
class ReviewWindow final : public QWidget
{
    Q_OBJECT

public:
    // Covers parent (the main window) and follows its size; keptAbove (the idle
    // countdown) stays over it.
    ReviewWindow(const Platform& platform, QWidget* parent, QWidget* keptAbove);

    // Shows missed question `number` of `count` (from 1).
    void showMissed(const muhe::MissedQuestion& missed, int32_t number, int32_t count);

    QLabel* lblPosition = nullptr;
    QLabel* lblQuestion = nullptr;
    QLabel* lblChosen = nullptr;
    QLabel* lblRight = nullptr;
    QLabel* lblExplanation = nullptr;
    QScrollArea* scroller = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnBack = nullptr;

Q_SIGNALS:
    // 下一题 (or 完成), or Enter, Space, the right arrow.
    void nextChosen();
    // 返回, or Escape: the window has gone.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void next();
    void back();
    // The scroll bar only while the texts run past the area.
    void fitScrollBar();

    const Platform& m_platform;
    QWidget* m_keptAbove = nullptr;
};

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QWidget>

namespace muhe::app {

// The time left for the question up, when the operator set one ("answerseconds"): a
// small dial under the question's emblem, its ring running down with the seconds
// and the seconds in its middle, red over the last five. It takes no input.
class AnswerCountdown final : public QWidget
{
    Q_OBJECT

public:
    // The last seconds, drawn in red.
    static constexpr int kUrgentSeconds = 5;

    explicit AnswerCountdown(QWidget* parent = nullptr);

    void showSecondsLeft(int secondsLeft, int limitSeconds);
    int secondsLeft() const { return m_secondsLeft; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_secondsLeft = 0;
    int m_limitSeconds = 0;
};

} // namespace muhe::app

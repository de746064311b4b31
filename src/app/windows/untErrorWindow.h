// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "windows/PictureWindow.h"

namespace muhe::app {

class ByteLabel;

// Shown after a wrong answer: the wrong-answer picture, music/Fail.WAV and the
// right answer with its letter ("Ｃ．北京", LetteredRightAnswer).
class TfrmErrorWindow final : public FeedbackWindow
{
    Q_OBJECT

public:
    explicit TfrmErrorWindow(const Platform& platform, QWidget* parent = nullptr);

    // Shows the window without a loop of its own; closed() says when it went.
    void showAnswer(const std::string& rightAnswer, const std::string& explanation, bool staysUntilTapped);

    ByteLabel* lblRightAnswer = nullptr;
    ByteLabel* Label1 = nullptr;

protected:
    ByteLabel* rightAnswerLabel() const override { return lblRightAnswer; }
};

} // namespace muhe::app

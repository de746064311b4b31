// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "windows/PictureWindow.h"

namespace muhe::app {

// Shown after a right answer: the right-answer picture and music/SUCCESS.WAV.
class TfrmRightWindow final : public FeedbackWindow
{
    Q_OBJECT

public:
    explicit TfrmRightWindow(const Platform& platform, QWidget* parent = nullptr);

    // Shows the window without a loop of its own; closed() says when it went.
    void showAnswer(const std::string& explanation, bool staysUntilTapped);
};

} // namespace muhe::app

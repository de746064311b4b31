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
};

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/untRightWindow.h"

namespace muhe::app {

// Gives FeedbackWindow the right-answer kind, the picture key "right" and the success sound.
TfrmRightWindow::TfrmRightWindow(const Platform& platform, QWidget* parent)
    : FeedbackWindow(platform, layout::FeedbackKind::Right, QStringLiteral("frmRightWindow"), QStringLiteral("right"),
                     "music/SUCCESS.WAV", parent)
{}

void TfrmRightWindow::showAnswer(const std::string& explanation, bool staysUntilTapped)
{
    // There is no heading text, only the explanation; staysUntilTapped is passed on unchanged.
    setText({}, explanation, staysUntilTapped);
    show();
}

} // namespace muhe::app

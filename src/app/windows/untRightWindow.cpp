// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/untRightWindow.h"

namespace muhe::app {

TfrmRightWindow::TfrmRightWindow(const Platform& platform, QWidget* parent)
    : FeedbackWindow(platform, layout::FeedbackKind::Right, QStringLiteral("frmRightWindow"), QStringLiteral("right"),
                     "music/SUCCESS.WAV", parent)
{}

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/Utilities.h"

namespace muhe::app {

// Each helper here only forwards to the matching service the Platform holds, with no caching or
// checking of its own, so a test that replaces that service sees every call.
void ShowInfo(const Platform& platform, const QString& text, const QString& caption)
{
    platform.messageBoxes.showInfo(text, caption);
}

void ShowError(const Platform& platform, const QString& text, const QString& caption)
{
    platform.messageBoxes.showError(text, caption);
}

std::string GetWindowsDir(const Platform& platform)
{
    return platform.directories.windowsDir();
}

std::string GetAppPath(const Platform& platform)
{
    return platform.directories.appPath();
}

} // namespace muhe::app

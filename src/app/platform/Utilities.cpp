// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/Utilities.h"

#include <QCoreApplication>

namespace muhe::app {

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

void Delay(TickCounter& ticks, uint32_t wait, int32_t sleepSlice)
{
    const uint32_t start = ticks.tickCount();
    // Unsigned subtraction keeps the elapsed time right across the counter's wrap.
    while (static_cast<uint32_t>(ticks.tickCount() - start) <= wait) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (sleepSlice > 0)
            ticks.sleep(sleepSlice);
    }
}

} // namespace muhe::app

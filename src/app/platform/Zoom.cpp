// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/Zoom.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <vector>

namespace muhe::app {

namespace {

// The primary screen's size in device pixels, asked of the display by an
// application object that lives only for the question.
QSize ScreenSizeInDevicePixels(int argc, char** argv)
{
    SetZoomFactor(1.0);
    // A copy, since the application object takes out the arguments it understands.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    int count = argc;
    const QGuiApplication probe(count, arguments.data());
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

} // namespace

muhe::ZoomChoice ZoomForThisRun(int argc, char** argv, const muhe::ZoomSetting& setting)
{
    // A fixed zoom asks too: the screen may not hold it.
    const QSize screen = ScreenSizeInDevicePixels(argc, argv);
    return ChooseZoom(setting, screen.width(), screen.height());
}

void SetZoomFactor(double factor)
{
    // The desktop's scaling would multiply with ours; the operator's zoom is the whole of it.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor));
}

} // namespace muhe::app

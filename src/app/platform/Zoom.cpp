// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/Zoom.h"

#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"
#include "settings/Zoom.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <optional>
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

double ZoomFactorForThisRun(int argc, char** argv, const std::string& settingsFile)
{
    OperatorSettings settings;
    if (const std::optional<IniFile> file = IniFile::Load(settingsFile))
        ReadOperatorSettings(*file, settings);
    if (!settings.zoom.automatic)
        return ChooseZoomFactor(settings.zoom, 0, 0);
    const QSize screen = ScreenSizeInDevicePixels(argc, argv);
    return ChooseZoomFactor(settings.zoom, screen.width(), screen.height());
}

void SetZoomFactor(double factor)
{
    // The desktop's scaling would multiply with ours; the operator's zoom is the whole of it.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor));
}

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "KioskSession.h"
#include "MaintenanceScreen.h"
#include "QuizRun.h"
#include "QuizWindows.h"
#include "platform/ErrorBoundary.h"
#include "platform/Fonts.h"
#include "platform/ServiceHeartbeat.h"
#include "platform/SystemPlatform.h"
#include "platform/SystemdManager.h"
#include "platform/Translations.h"
#include "platform/Zoom.h"
#include "settings/OperatorSettings.h"
#include "untMain.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <string>
#include <utility>

using namespace muhe::app;

int main(int argc, char* argv[])
{
    // The kiosk session's screen between tries: no bank, no settings, no watchdog.
    if (IsMaintenanceRun(argc, argv))
        return RunMaintenanceScreen(argc, argv);
    StandardErrorLog log;
    SystemDirectories directories;
    // The settings are read once, here: the zoom must be settled before the
    // application object exists.
    muhe::LoadedSettings settings = muhe::LoadOperatorSettings(muhe::SettingsFilePath(directories.windowsDir()));
    const muhe::ZoomChoice zoom = ZoomForThisRun(argc, argv, settings.values.zoom);
    SetZoomFactor(zoom.factor);
    if (zoom.lowered)
        log.write("zoom " + std::to_string(settings.values.zoom.percent) +
                  "% leaves less than 1024x720 on this screen: " + std::to_string(qRound(zoom.factor * 100)) +
                  "% used");
    ErrorBoundary errors(log);
    GuardedApplication application(argc, argv, errors);
    QApplication::setApplicationName(QStringLiteral("muhe-quiz"));
    QApplication::setApplicationDisplayName(QString::fromUtf8("沐禾问答"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/app-icon.ico")));
    InstallFontSubstitutes();
    // The message boxes' buttons read "确定" rather than "OK".
    if (!InstallQtChineseTranslations())
        log.write("Qt's Chinese texts not found (" + QtChineseCatalogue().toStdString() +
                  ", package qt6-translations-l10n): standard buttons in English");
    // Message boxes use the application's font: the classic face at the system's
    // size, so that Chinese text finds the sans CJK face behind it.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("MS Sans Serif"));
    QApplication::setFont(font);

    // Before anything can show a message: its nested loop sends "ready" and pings too.
    SystemdManager serviceManager;
    ServiceHeartbeat heartbeat(serviceManager);
    heartbeat.start();

    SystemMessageBoxes messageBoxes;
    PrimaryScreen screen;
    SteadyTickCounter ticks;
    MultimediaSoundPlayer sound;
    muhe::SystemUtcClock clock;
    const Platform platform{messageBoxes, directories, screen, ticks, sound, clock, log, errors};

    WindowOptions options;
    options.startupSettings = std::move(settings);
    options.zoom = zoom;
    options.kioskSession = IsKioskSession();
    const QuizWindows windows = BuildQuizWindows(platform, std::move(options));
    if (!windows.created())
        return QuizRun::kExitRefused;

    // The operator's quit or the refused bank (once its message is closed); the
    // kiosk session tells them apart from each other and from a crash.
    QObject::connect(
        windows.run.get(), &QuizRun::exitRequested, &application, [](int status) { QCoreApplication::exit(status); },
        Qt::QueuedConnection);

    windows.main->show();
    return QApplication::exec();
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "KioskSession.h"
#include "platform/ErrorBoundary.h"
#include "platform/Fonts.h"
#include "platform/ServiceHeartbeat.h"
#include "platform/SystemPlatform.h"
#include "platform/SystemdManager.h"
#include "platform/Zoom.h"
#include "settings/OperatorSettings.h"
#include "untDatamodule.h"
#include "untMain.h"
#include "windows/untErrorWindow.h"
#include "windows/untManage.h"
#include "windows/untRightWindow.h"
#include "windows/untTotalMark.h"
#include "windows/untpass.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <string>
#include <utility>

using namespace muhe::app;

int main(int argc, char* argv[])
{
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

    TfrmMAIN frmMAIN(platform);
    frmMAIN.setStartupSettings(std::move(settings), zoom);
    messageBoxes.setParentWindow(&frmMAIN);
    frmMAIN.setKioskSession(IsKioskSession());
    if (!frmMAIN.FormCreate())
        return TfrmMAIN::kExitRefused;
    // Every window is the main window's child: centred on its screen, kept above it.
    TDataModule2 DataModule2(platform);
    TfrmRightWindow frmRightWindow(platform, &frmMAIN);
    TfrmErrorWindow frmErrorWindow(platform, &frmMAIN);
    TfrmTotalMark frmTotalMark(platform, &frmMAIN);
    TfrmPass frmPass(platform, &frmMAIN);
    TfrmManage frmManage(platform, &frmMAIN);
    frmMAIN.setPeers({&DataModule2, &frmRightWindow, &frmErrorWindow, &frmTotalMark, &frmPass, &frmManage});
    errors.setRecovery([&frmMAIN] { frmMAIN.recoverFromError(); });

    // The operator's quit or the refused bank (once its message is closed); the
    // kiosk session tells them apart from each other and from a crash.
    QObject::connect(
        &frmMAIN, &TfrmMAIN::exitRequested, &application, [](int status) { QCoreApplication::exit(status); },
        Qt::QueuedConnection);

    frmMAIN.show();
    return QApplication::exec();
}

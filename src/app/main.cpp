// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/Fonts.h"
#include "platform/SystemPlatform.h"
#include "platform/Zoom.h"
#include "settings/OperatorSettings.h"
#include "untDatamodule.h"
#include "untMain.h"
#include "windows/untErrorWindow.h"
#include "windows/untRightWindow.h"
#include "windows/untTotalMark.h"
#include "windows/untpass.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

using namespace muhe::app;

int main(int argc, char* argv[])
{
    // The zoom must be settled before the application object exists.
    SetZoomFactor(ZoomFactorForThisRun(argc, argv, muhe::SettingsFilePath(SystemDirectories().windowsDir())));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("muhe-quiz"));
    QApplication::setApplicationDisplayName(QString::fromUtf8("沐禾问答"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/app-icon.ico")));
    InstallFontSubstitutes();
    // Message boxes use the application's font: the classic face at the system's
    // size, so that Chinese text finds the sans CJK face behind it.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("MS Sans Serif"));
    QApplication::setFont(font);

    SystemMessageBoxes messageBoxes;
    SystemDirectories directories;
    PrimaryScreen screen;
    SteadyTickCounter ticks;
    MultimediaSoundPlayer sound;
    muhe::SystemUtcClock clock;
    const Platform platform{messageBoxes, directories, screen, ticks, sound, clock};

    TfrmMAIN frmMAIN(platform);
    if (!frmMAIN.FormCreate())
        return 1;
    TDataModule2 DataModule2(platform);
    TfrmRightWindow frmRightWindow(platform);
    TfrmErrorWindow frmErrorWindow(platform);
    TfrmTotalMark frmTotalMark(platform);
    TfrmPass frmPass(platform);
    frmMAIN.setPeers({&DataModule2, &frmRightWindow, &frmErrorWindow, &frmTotalMark, &frmPass});

    // A bank that does not load ends the program once its message is closed.
    QObject::connect(
        &frmMAIN, &TfrmMAIN::terminateRequested, &application, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);

    frmMAIN.show();
    return QApplication::exec();
}

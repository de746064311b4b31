// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuizWindows.h"

#include "KioskSession.h"
#include "QuizFlow.h"
#include "QuizRun.h"
#include "platform/ErrorBoundary.h"
#include "platform/Utilities.h"
#include "stick/BankTool.h"
#include "stick/StepBankUpdate.h"
#include "stick/ToolBankUpdate.h"
#include "stick/UDisksMedia.h"
#include "untDatamodule.h"
#include "untMain.h"
#include "windows/untErrorWindow.h"
#include "windows/untManage.h"
#include "windows/untRightWindow.h"
#include "windows/untTotalMark.h"
#include "windows/untpass.h"

#include <QTimer>
#include <utility>

namespace muhe::app {

QuizWindows::QuizWindows() = default;
QuizWindows::QuizWindows(QuizWindows&&) noexcept = default;
QuizWindows& QuizWindows::operator=(QuizWindows&&) noexcept = default;
QuizWindows::~QuizWindows() = default;

QuizWindows BuildQuizWindows(const Platform& platform, WindowOptions options)
{
    QuizWindows windows;
    windows.main = std::make_unique<TfrmMAIN>(platform);
    TfrmMAIN* main = windows.main.get();
    // The refusal of a small screen is the first message, and it belongs to this window.
    platform.messageBoxes.setParentWindow(main);
    if (!main->takesTheScreen()) {
        const QString text = QString::fromUtf8("为了屏幕最佳显示，要求系统分辨率至少在1024 x 720 以上。");
        const QString caption = QString::fromUtf8("系统提示");
        // Nobody may come to close it at a kiosk.
        if (options.kioskSession)
            platform.messageBoxes.showClosingAfter(MessageKind::Info, text, caption, kNoticeCloseAfter);
        else
            ShowInfo(platform, text, caption);
        return windows;
    }
    // Every window is the main window's child: centred on its screen, kept above it.
    windows.dataModule = std::make_unique<TDataModule2>(platform);
    windows.rightWindow = std::make_unique<TfrmRightWindow>(platform, main);
    windows.errorWindow = std::make_unique<TfrmErrorWindow>(platform, main);
    windows.totalMark = std::make_unique<TfrmTotalMark>(platform, main);
    windows.pass = std::make_unique<TfrmPass>(platform, main);
    windows.manage = std::make_unique<TfrmManage>(platform, main);
    windows.flow = std::make_unique<QuizFlow>(
        platform, QuizViews{main, windows.rightWindow.get(), windows.errorWindow.get(), windows.totalMark.get()});
    windows.run = std::make_unique<QuizRun>(
        platform, RunViews{main, windows.dataModule.get(), windows.pass.get(), windows.manage.get()}, *windows.flow,
        options.kioskSession);
    if (options.startupSettings)
        windows.run->setStartupSettings(std::move(*options.startupSettings), options.zoom);
    if (!options.feedbackTimers) {
        windows.rightWindow->Timer1->setInterval(0);
        windows.errorWindow->Timer1->setInterval(0);
        windows.flow->setPauseMilliseconds(0);
        windows.flow->setQuietMilliseconds(0);
    }
    // The bank changes the panel offers: in the kiosk session the quiz may not write
    // the bank folder, so the bank update step writes; on a desktop the bank tool
    // writes beside the program, where the user may.
    const QString programFolder = QString::fromStdString(platform.directories.appPath());
    const QString tool = options.bankTool.isEmpty() ? FindBankTool(programFolder) : options.bankTool;
    windows.removableMedia =
        options.removableMedia ? std::move(options.removableMedia) : std::make_unique<UDisksMedia>();
    windows.stickWriter = options.stickWriter ? std::move(options.stickWriter) : std::make_unique<UDisksStickWriter>();
    if (options.kioskSession)
        windows.bankUpdate = std::make_unique<StepBankUpdate>(BankUpdateSocketPath());
    else
        windows.bankUpdate = std::make_unique<ToolBankUpdate>(tool, programFolder + QStringLiteral("data"));
    windows.manage->setBankServices(
        {windows.removableMedia.get(), windows.bankUpdate.get(), tool, windows.stickWriter.get()});
    // What the update window wrote goes to the run, which loads it and answers the panel.
    QObject::connect(windows.manage->frmUsbUpdate, &TfrmUsbUpdate::updateFinished, windows.run.get(),
                     &QuizRun::bankChangeFinished);
    QuizRun* run = windows.run.get();
    platform.errors.setRecovery([run] { run->recoverFromError(); });
    return windows;
}

} // namespace muhe::app

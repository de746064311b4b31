// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuizWindows.h"

#include "platform/ErrorBoundary.h"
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
    if (options.startupSettings)
        main->setStartupSettings(std::move(*options.startupSettings), options.zoom);
    // The refusal of a small screen is the first message, and it belongs to this window.
    platform.messageBoxes.setParentWindow(main);
    main->setKioskSession(options.kioskSession);
    if (!main->FormCreate())
        return windows;
    // Every window is the main window's child: centred on its screen, kept above it.
    windows.dataModule = std::make_unique<TDataModule2>(platform);
    windows.rightWindow = std::make_unique<TfrmRightWindow>(platform, main);
    windows.errorWindow = std::make_unique<TfrmErrorWindow>(platform, main);
    windows.totalMark = std::make_unique<TfrmTotalMark>(platform, main);
    windows.pass = std::make_unique<TfrmPass>(platform, main);
    windows.manage = std::make_unique<TfrmManage>(platform, main);
    if (!options.feedbackTimers) {
        windows.rightWindow->Timer1->setInterval(0);
        windows.errorWindow->Timer1->setInterval(0);
        main->setFeedbackQuietMilliseconds(0);
    }
    // The bank changes the panel offers: in the kiosk session the quiz may not write
    // the bank folder, so the bank update step writes; on a desktop the bank tool
    // writes beside the program, where the user may.
    const QString programFolder = QString::fromStdString(platform.directories.appPath());
    const QString tool = options.bankTool.isEmpty() ? FindBankTool(programFolder) : options.bankTool;
    windows.removableMedia =
        options.removableMedia ? std::move(options.removableMedia) : std::make_unique<UDisksMedia>();
    if (options.kioskSession)
        windows.bankUpdate = std::make_unique<StepBankUpdate>(BankUpdateSocketPath());
    else
        windows.bankUpdate = std::make_unique<ToolBankUpdate>(tool, programFolder + QStringLiteral("data"));
    windows.manage->setBankServices({windows.removableMedia.get(), windows.bankUpdate.get(), tool});
    main->setPeers({windows.dataModule.get(), windows.rightWindow.get(), windows.errorWindow.get(),
                    windows.totalMark.get(), windows.pass.get(), windows.manage.get()});
    platform.errors.setRecovery([main] { main->recoverFromError(); });
    return windows;
}

} // namespace muhe::app

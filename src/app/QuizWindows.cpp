// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuizWindows.h"

#include "KioskSession.h"
#include "QuizFlow.h"
#include "QuizRun.h"
#include "StatsRecording.h"
#include "platform/ErrorBoundary.h"
#include "platform/Utilities.h"
#include "stick/BankTool.h"
#include "stick/SettingsStep.h"
#include "stick/StepBankUpdate.h"
#include "stick/ToolBankUpdate.h"
#include "stick/UDisksMedia.h"
#include "untDatamodule.h"
#include "untMain.h"
#include "widgets/CountdownBanner.h"
#include "windows/ReviewWindow.h"
#include "windows/untErrorWindow.h"
#include "windows/untManage.h"
#include "windows/untRightWindow.h"
#include "windows/untTotalMark.h"
#include "windows/untpass.h"

#include <QFileInfo>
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
    main->setBankFolder([dataModule = windows.dataModule.get()] {
        return QFileInfo(QString::fromStdString(dataModule->DictFileName)).absolutePath().toStdString();
    });
    windows.rightWindow = std::make_unique<TfrmRightWindow>(platform, main);
    windows.errorWindow = std::make_unique<TfrmErrorWindow>(platform, main);
    windows.totalMark = std::make_unique<TfrmTotalMark>(platform, main);
    windows.review = std::make_unique<ReviewWindow>(platform, main, main->lblCountdown);
    windows.pass = std::make_unique<TfrmPass>(platform, main);
    windows.manage = std::make_unique<TfrmManage>(platform, main);
    windows.flow =
        std::make_unique<QuizFlow>(platform, QuizViews{main, windows.rightWindow.get(), windows.errorWindow.get(),
                                                       windows.totalMark.get(), windows.review.get()});
    windows.run = std::make_unique<QuizRun>(
        platform, RunViews{main, windows.dataModule.get(), windows.pass.get(), windows.manage.get()}, *windows.flow,
        options.kioskSession);
    if (options.recorder) {
        windows.recorder = std::move(options.recorder);
    } else {
        const QString path =
            options.statisticsPath.isEmpty() ? StatisticsPath(options.kioskSession) : options.statisticsPath;
        auto statistics = std::make_unique<StatsRecording>(path, platform.log);
        windows.statistics = statistics.get();
        windows.recorder = std::move(statistics);
    }
    windows.flow->setRecorder(windows.recorder.get());
    windows.run->setStatistics(windows.statistics);
    // The panel's statistics page reads the store the quiz records into, and clears it
    // through the recorder, which holds it open.
    if (StatsRecording* statistics = windows.statistics) {
        windows.manage->setStatistics(statistics->path(), [statistics] { return statistics->clear(); });
    }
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
    if (options.kioskSession) {
        windows.bankUpdate = std::make_unique<StepBankUpdate>(BankUpdateSocketPath());
        // The session's user may not write the settings' files either: the step does.
        windows.settingsStep = options.settingsStep ? std::move(options.settingsStep)
                                                    : std::make_unique<StepSettings>(BankUpdateSocketPath());
        windows.run->setSettingsStep(windows.settingsStep.get());
    } else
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

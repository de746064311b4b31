// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "StatsRecording.h"
#include "platform/Platform.h"
#include "settings/OperatorSettings.h"
#include "settings/Zoom.h"
#include "stick/RemovableMedia.h"
#include "stick/SettingsStep.h"
#include "stick/StickWriter.h"

#include <QString>
#include <memory>
#include <optional>

namespace muhe::app {

class BankUpdate;
class QuizFlow;
class QuizRun;
class ReviewWindow;
class TDataModule2;
class TfrmErrorWindow;
class TfrmMAIN;
class TfrmManage;
class TfrmPass;
class TfrmRightWindow;
class TfrmTotalMark;

// What the program and the GUI tests may set differently when the windows are built.
struct WindowOptions
{
    // The settings the entry read before the application existed, and the zoom
    // chosen from them; without them the run reads the settings at start-up.
    std::optional<muhe::LoadedSettings> startupSettings;
    muhe::ZoomChoice zoom;
    bool kioskSession = false;
    // The pause before the verdict, the feedback windows' own time and the quiet
    // after them; tests turn them off so that a test does not wait on wall-clock time.
    bool feedbackTimers = true;
    // The drives the panel looks on; without one, udisks2's and the mounts under /media.
    std::unique_ptr<RemovableMedia> removableMedia;
    // The stick the statistics are exported to; without one, through udisks2.
    std::unique_ptr<StickWriter> stickWriter;
    // What writes 考试设置 in the kiosk session: a step client of the caller's, else
    // the bank update step's socket. Unused on a desktop, where the run writes.
    std::unique_ptr<SettingsStep> settingsStep;
    // The bank tool; empty: muhe-bank beside the program, else from PATH.
    QString bankTool;
    // What the tests and answers are recorded with: a recorder of the caller's, else
    // a store at statisticsPath, else at StatisticsPath(kioskSession).
    std::unique_ptr<TestRecorder> recorder;
    QString statisticsPath;
};

// The quiz's windows, declared in the order they are created, so that they are
// destroyed the other way round.
struct QuizWindows
{
    // What the flow records the tests with; it outlives the flow. statistics is the
    // same object when it is the quiz's store (null for a caller's recorder).
    std::unique_ptr<TestRecorder> recorder;
    StatsRecording* statistics = nullptr;
    // What the operator panel changes the bank with; it outlives the windows.
    std::unique_ptr<RemovableMedia> removableMedia;
    std::unique_ptr<StickWriter> stickWriter;
    std::unique_ptr<BankUpdate> bankUpdate;
    std::unique_ptr<SettingsStep> settingsStep;
    std::unique_ptr<TfrmMAIN> main;
    std::unique_ptr<TDataModule2> dataModule;
    std::unique_ptr<TfrmRightWindow> rightWindow;
    std::unique_ptr<TfrmErrorWindow> errorWindow;
    std::unique_ptr<TfrmTotalMark> totalMark;
    std::unique_ptr<ReviewWindow> review;
    std::unique_ptr<TfrmPass> pass;
    std::unique_ptr<TfrmManage> manage;
    // The test's flow over those windows, and the run around it.
    std::unique_ptr<QuizFlow> flow;
    std::unique_ptr<QuizRun> run;

    QuizWindows();
    QuizWindows(QuizWindows&&) noexcept;
    QuizWindows& operator=(QuizWindows&&) noexcept;
    ~QuizWindows();

    // False when the main window refused the screen: then it alone exists.
    bool created() const { return dataModule != nullptr; }
};

// Creates the main window and, when it takes the screen, the others as its children,
// the flow and the run over them, wired to the platform's message boxes and to its
// error boundary.
QuizWindows BuildQuizWindows(const Platform& platform, WindowOptions options);

} // namespace muhe::app

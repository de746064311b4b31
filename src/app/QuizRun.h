// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "PasswordGate.h"
#include "QuizFlow.h"
#include "platform/Platform.h"
#include "settings/OperatorSettings.h"
#include "settings/Zoom.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

namespace muhe::app {

class TDataModule2;
class TfrmMAIN;
class TfrmManage;
class TfrmPass;
class SettingsStep;
class StatsRecording;
struct ExamSettings;
struct ExamSettingsFacts;
struct RunFacts;
struct SettingsStepResult;
struct UpdateResult;

// The windows the run answers for besides the test's.
struct RunViews
{
    TfrmMAIN* screen = nullptr;
    TDataModule2* dataModule = nullptr;
    TfrmPass* passDialog = nullptr;
    TfrmManage* panel = nullptr;
};

// One run of the program around the tests: the bank and the settings at start-up
// and their refusal, the quit policy and the operator's locks, the operator panel's
// facts and requests (reload, test length, the bank from a stick), and the returns
// to the start screen (idle, error, panel). The test itself is the flow's.
class QuizRun final : public QObject
{
    Q_OBJECT

public:
    // The exit statuses the kiosk session tells apart: the operator ended the
    // program, or it refused the bank or the screen once its message had closed
    // (the session then waits before it tries again). Qt's own 1 stays for a lost
    // X connection, which is restarted at once.
    static constexpr int kExitOperatorQuit = 0;
    static constexpr int kExitRefused = 3;

    QuizRun(const Platform& platform, const RunViews& views, QuizFlow& flow, bool kioskSession,
            QObject* parent = nullptr);
    ~QuizRun() override;

    // What the entry settled before the first window existed: the settings file, read
    // once, and the zoom chosen from it; without them the settings are read at start-up.
    void setStartupSettings(muhe::LoadedSettings settings, muhe::ZoomChoice zoom);

    // The quiz's statistics store (its path, its clearing), for the operator panel;
    // null when the tests are recorded elsewhere.
    void setStatistics(StatsRecording* statistics) { m_statistics = statistics; }
    StatsRecording* statistics() const { return m_statistics; }

    // In the kiosk session, the bank update step that writes the exam settings for the
    // panel (the session's user may not write their files); null on a desktop, where
    // the run writes them itself.
    void setSettingsStep(SettingsStep* step);

    // The operator's settings in force.
    const muhe::OperatorSettings& settings() const { return m_settings.values; }

    // The screen is up: the bank and the settings are loaded, or the bank refused.
    void begin();
    // The close of the main window: whether it may end the program now.
    bool mayClose();
    void returnToStartScreen(QuizFlow::Leave reason);
    // What the error boundary runs after it logged an error: queues the return.
    void recoverFromError();

    // The operator panel: what it shows, and its requests that keep it open.
    RunFacts runFacts();
    // False when the bank in use stays; the panel shows why.
    bool reloadBank();
    void setSessionTestCount(int32_t count);
    // 考试设置: what it shows, and its save: the pass mark and the time for each question
    // into the settings file and in force at once (for this run even when the file
    // cannot be written), the comments into the comment file. Nothing is written when
    // a value is refused; the dialog says what was done. In the kiosk session the step
    // writes both (the comments, then the numbers into the bank folder's exam.ini,
    // which the session reads over the settings file), and the numbers are in force
    // once it saved them; the dialog shows its reason when it did not.
    ExamSettingsFacts examSettingsFacts();
    void saveExamSettings(const ExamSettings& settings);
    // The panel wrote a bank from a stick, or the previous one back (file empty), or
    // failed to: logged, and a changed bank is loaded through the reload.
    void bankChangeFinished(const QString& file, const UpdateResult& result);

Q_SIGNALS:
    // The program is to end with this exit status: kExitOperatorQuit when the
    // operator quits (the quit button with the password, or the panel),
    // kExitRefused when the bank did not load.
    void exitRequested(int status);

private:
    muhe::BankPaths bankPaths() const;
    muhe::QuizBank::Loaded loadBank();
    // The statistics' name for the bank in use: BankIdentity of dict.dat; empty when unread.
    std::string bankIdentity() const;
    // Loads the bank again unless it fails or has nothing to answer; else failure says why.
    bool replaceBank(bool announce, QString& failure);
    void refuseBank(const QString& message);
    void showNotice(const QString& text);
    void loadSettings();
    bool passwordConfirmed(const std::string& lock);
    void showQuitBarred();
    void operatorKey();
    void openOperatorPanel();
    void idleExpired();
    void openExamSettings();
    std::string commentFilePath() const;
    // The kiosk session's exam settings file, beside the comment file.
    std::string examFilePath() const;
    void sendNextSettingsRequest();
    void settingsStepAnswered(const SettingsStepResult& result);
    void examSettingsSaved(const ExamSettings& settings, bool commentsChanged);
    QString bankFolder() const;
    void log(const std::string& line) const;

    const Platform& m_platform;
    RunViews m_views;
    QuizFlow& m_flow;
    bool m_kioskSession = false;
    PasswordGate m_passwordGate{m_platform};
    muhe::LoadedSettings m_settings;
    // The entry's reading, until begin() takes it.
    std::optional<muhe::LoadedSettings> m_startupSettings;
    // The zoom the entry chose; shown in the panel.
    muhe::ZoomChoice m_zoom;
    // The panel's quit: the close goes ahead without the password.
    bool m_operatorQuits = false;
    StatsRecording* m_statistics = nullptr;
    SettingsStep* m_settingsStep = nullptr;
    // A save through the step: what is still to be sent, and what it saves.
    struct StepSave;
    std::unique_ptr<StepSave> m_stepSave;
};

} // namespace muhe::app

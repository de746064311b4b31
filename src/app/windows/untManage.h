// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"
#include "settings/OperatorSettings.h"
#include "settings/Zoom.h"
#include "stick/untUsbUpdate.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QSpinBox;

namespace muhe::app {
class TfrmStats;
}

namespace muhe::app {

class TfrmExamSettings;

// What the operator panel shows; the run gathers it (QuizRun::runFacts).
struct RunFacts
{
    QString dataFolder;
    int64_t dictBytes = 0;
    int64_t lines = 0;
    int64_t answerable = 0;
    QString loadedAt;
    int64_t loadMilliseconds = 0;
    // The banks kept beside the bank that "恢复上一个题库" brings back, and how many of
    // them were written before the one in use.
    int keptBanks = 0;
    int earlierBanks = 0;

    QString settingsFile;
    bool settingsFileFound = false;
    int32_t testCount = muhe::kDefaultTestCount;         // in force now
    int32_t settingsTestCount = muhe::kDefaultTestCount; // as the settings gave it
    bool enterPassOn = false;
    bool quitPassOn = false;
    bool passwordEmpty = true;
    int32_t idleSeconds = muhe::kDefaultIdleSeconds;
    int32_t passMark = muhe::kDefaultPassMark;
    int32_t answerSeconds = 0;
    muhe::ZoomSetting zoom;   // as the settings give it
    double zoomInForce = 1.0; // device pixels per logical pixel in this run
    bool zoomLowered = false; // the setting was more than the screen holds
};

// The operator panel "运行管理", opened by Ctrl+S after the right password: the
// bank and the settings in force, and what the operator may do without a restart.
// It only shows and asks; the run acts on its requests, and on what its update
// window wrote (TfrmUsbUpdate::updateFinished).
class TfrmManage final : public QDialog
{
    Q_OBJECT

public:
    // exec()'s results besides Rejected (closed).
    enum Outcome { BackToStart = 2, QuitProgram = 3 };

    explicit TfrmManage(const Platform& platform, QWidget* parent = nullptr);

    // The drives and the way the bank is written in this run; without them the
    // stick's and the restore's buttons stay greyed.
    void setBankServices(const BankServices& services);
    // The usage statistics' store and what empties it ("使用统计"); without them the
    // page's button stays greyed.
    void setStatistics(const QString& storePath, std::function<bool()> clearStatistics);
    void showFacts(const RunFacts& facts);
    // A line under the facts: the result of the last request.
    void showMessage(const QString& text, bool isError);
    // After the main window reloaded a changed bank: closes for the start screen,
    // or shows why the bank in use stays.
    void bankChangeLoaded(bool loaded, const QString& failure);

    void reject() override;

    QLabel* lblBank = nullptr;
    QLabel* lblSettings = nullptr;
    QLabel* lblWarning = nullptr;
    QLabel* lblMessage = nullptr;
    QSpinBox* edtTestCount = nullptr;
    QPushButton* btnReload = nullptr;
    QPushButton* btnTestCount = nullptr;
    QPushButton* btnUsbUpdate = nullptr;
    QPushButton* btnRestore = nullptr;
    TfrmUsbUpdate* frmUsbUpdate = nullptr;
    QPushButton* btnExamSettings = nullptr;
    TfrmExamSettings* frmExamSettings = nullptr;
    QPushButton* btnStats = nullptr;
    TfrmStats* frmStats = nullptr;
    QPushButton* btnHome = nullptr;
    QPushButton* btnQuitProgram = nullptr;
    QPushButton* btnClose = nullptr;

Q_SIGNALS:
    void reloadRequested();
    void testCountRequested(int count);
    // 考试设置: the run fills frmExamSettings and opens it.
    void examSettingsRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openUpdate(bool restore);

    Platform m_platform;
    BankServices m_services;
    int m_keptBanks = 0;
    QString m_bankFolder;
};

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"
#include "settings/OperatorSettings.h"
#include "settings/Zoom.h"

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;
class QSpinBox;

namespace muhe::app {

// What the operator panel shows; the main window gathers it.
struct RunFacts
{
    QString dataFolder;
    int64_t dictBytes = 0;
    int64_t lines = 0;
    int64_t answerable = 0;
    QString loadedAt;
    int64_t loadMilliseconds = 0;

    QString settingsFile;
    bool settingsFileFound = false;
    int32_t testCount = muhe::kDefaultTestCount;         // in force now
    int32_t settingsTestCount = muhe::kDefaultTestCount; // as the settings gave it
    bool enterPassOn = false;
    bool quitPassOn = false;
    bool passwordEmpty = true;
    int32_t idleSeconds = muhe::kDefaultIdleSeconds;
    muhe::ZoomSetting zoom;   // as the settings give it
    double zoomInForce = 1.0; // device pixels per logical pixel in this run
    bool zoomLowered = false; // the setting was more than the screen holds
};

// The operator panel "运行管理", opened by Ctrl+S after the right password: the
// bank and the settings in force, and what the operator may do without a restart.
// It only shows and asks; the main window acts on its requests.
class TfrmManage final : public QDialog
{
    Q_OBJECT

public:
    // exec()'s results besides Rejected (closed).
    enum Outcome { BackToStart = 2, QuitProgram = 3 };

    explicit TfrmManage(const Platform& platform, QWidget* parent = nullptr);

    void showFacts(const RunFacts& facts);
    // A line under the facts: the result of the last request.
    void showMessage(const QString& text, bool isError);

    QLabel* lblBank = nullptr;
    QLabel* lblSettings = nullptr;
    QLabel* lblWarning = nullptr;
    QLabel* lblMessage = nullptr;
    QSpinBox* edtTestCount = nullptr;
    QPushButton* btnReload = nullptr;
    QPushButton* btnTestCount = nullptr;
    QPushButton* btnHome = nullptr;
    QPushButton* btnQuitProgram = nullptr;
    QPushButton* btnClose = nullptr;

Q_SIGNALS:
    void reloadRequested();
    void testCountRequested(int count);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Platform m_platform;
};

} // namespace muhe::app

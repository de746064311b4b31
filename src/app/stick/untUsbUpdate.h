// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"
#include "stick/BankTool.h"
#include "stick/BankToolOutput.h"
#include "stick/BankUpdate.h"
#include "stick/RemovableMedia.h"
#include "stick/StickFiles.h"
#include "stick/StickWriter.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace muhe::app {

// What the operator panel's bank changes use: the drives, the way the bank is
// written in this run, and the bank tool for the check.
struct BankServices
{
    RemovableMedia* media = nullptr;
    BankUpdate* update = nullptr;
    QString bankTool;
    // The stick mounted writable for the statistics' export.
    StickWriter* stickWriter = nullptr;
};

// "从U盘更新题库": the files on the sticks, the check of the one picked and its
// summary, then the write; and "恢复上一个题库", which is the write alone. The
// window only shows and asks: the bank tool checks, BankUpdate writes, and the
// main window reloads once updateFinished() said the bank changed.
class TfrmUsbUpdate final : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize{900, 640};

    TfrmUsbUpdate(const Platform& platform, BankServices services, QWidget* parent = nullptr);

    // Looks for sticks (mounting them now, not before) and lists their files.
    void startFromStick();
    // The zoom in force, so that the check lays the questions out as this screen shows them.
    void setZoomInForce(double zoom) { m_zoomInForce = zoom; }
    // Asks for the previous bank at once.
    void startRestore();
    // The bank changed but the main window could not load it.
    void showFailure(const QString& text);
    bool isWriting() const { return m_writing; }

    void reject() override;

    QStackedWidget* stkPages = nullptr;
    QLabel* lblHeading = nullptr;
    // The files.
    QLabel* lblFilesStatus = nullptr;
    QTreeWidget* lstFiles = nullptr;
    QPushButton* btnRescan = nullptr;
    QPushButton* btnFilesBack = nullptr;
    // Work under way.
    QLabel* lblBusy = nullptr;
    QProgressBar* barBusy = nullptr;
    QLabel* lblBusyDetail = nullptr;
    QPushButton* btnStopCheck = nullptr;
    // The check's summary.
    QLabel* lblSummary = nullptr;
    QLabel* lblReasons = nullptr;
    QPushButton* btnUse = nullptr;
    QPushButton* btnCancel = nullptr;
    // A failure.
    QLabel* lblResult = nullptr;
    QPushButton* btnResultBack = nullptr;
    QPushButton* btnResultClose = nullptr;

Q_SIGNALS:
    // A pack (file) or a restore (file empty) has ended, done or not.
    void updateFinished(const QString& file, const muhe::app::UpdateResult& result);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildFilesPage();
    void buildBusyPage();
    void buildSummaryPage();
    void buildResultPage();
    void scanned(const MediaScan& scan);
    void listed(const StickListing& listing);
    void logScan(const StickListing& listing) const;
    void logCheck(const std::string& outcome) const;
    void check(const StickFile& file);
    void checked(const ToolRun& run);
    void showSummary(const CheckSummary& summary);
    void use();
    void showBusy(const QString& text, bool mayStop);
    void written(const UpdateResult& result);
    void showError(const QString& text, bool mayGoBack);
    // The mount point of the stick that holds file, from the last scan.
    QString stickFolderOf(const QString& file) const;

    const Platform& m_platform;
    BankServices m_services;
    ToolProcess m_check;
    StickLister m_lister;
    qsizetype m_drives = 0;
    QStringList m_stickFolders;
    std::vector<StickFile> m_files;
    StickFile m_picked;
    bool m_scanning = false;
    bool m_writing = false;
    bool m_checkStopped = false;
    double m_zoomInForce = 1.0;
};

} // namespace muhe::app

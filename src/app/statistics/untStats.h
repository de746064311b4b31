// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"
#include "statistics/StatsExport.h"
#include "statistics/StatsView.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QString>
#include <functional>

class QBarSet;
class QChartView;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace muhe::app {

class QuestionTable;

// "使用统计", opened from the operator panel: the tests per day of the last 30 days
// and per hour of the day, the finished tests' scores, and the questions ranked by
// how hard they were, with their flags; "清除统计" and "导出到U盘". It only shows
// and asks: the store is read and analysed off the window's thread (ReadStatsView),
// the owner of the store clears it, the bank tool exports it (StatsExport).
class TfrmStats final : public QDialog
{
    Q_OBJECT

public:
    enum Page { ReadingPage = 0, MessagePage = 1, FiguresPage = 2 };
    enum Tab { DaysTab = 0, HoursTab = 1, ScoresTab = 2, QuestionsTab = 3, NeverDrawnTab = 4 };

    explicit TfrmStats(const Platform& platform, QWidget* parent = nullptr);
    TfrmStats(const Platform& platform, QString storePath, std::function<bool()> clearStatistics,
              QWidget* parent = nullptr);
    ~TfrmStats() override;

    // The store to read, and what empties it; without a clear function "清除统计" is greyed.
    void setStore(QString storePath, std::function<bool()> clearStatistics);
    // The bank in use, for the questions never drawn and the export; empty: not known.
    void setBankFolder(QString folder) { m_bankFolder = std::move(folder); }
    // What the export writes with; without a writer "导出到U盘" is greyed.
    void setExport(StickWriter* writer, const QString& bankTool);
    // Reads the store again (each showing reads it).
    void reload();
    bool isReading() const { return m_reading; }
    bool isExporting() const { return m_export && m_export->isRunning(); }
    // The figures last shown.
    const StatsView& view() const { return m_view; }

    void reject() override;

    QLabel* lblHeading = nullptr;
    QLabel* lblSummary = nullptr;
    QStackedWidget* stkPages = nullptr;
    QLabel* lblReading = nullptr;
    QProgressBar* barReading = nullptr;
    QLabel* lblMessage = nullptr;
    QTabWidget* tabFigures = nullptr;
    QChartView* chtDays = nullptr;
    QChartView* chtHours = nullptr;
    QChartView* chtScores = nullptr;
    QBarSet* setDaysFinished = nullptr;
    QBarSet* setDaysAbandoned = nullptr;
    QBarSet* setHoursFinished = nullptr;
    QBarSet* setHoursAbandoned = nullptr;
    QBarSet* setScores = nullptr;
    QTableView* tblQuestions = nullptr;
    QLabel* lblQuestion = nullptr;
    QListWidget* lstNeverDrawn = nullptr;
    QLabel* lblNotice = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnClose = nullptr;
    // The confirmation of "清除统计".
    QDialog* dlgConfirmClear = nullptr;
    QPushButton* btnConfirmClear = nullptr;
    QPushButton* btnCancelClear = nullptr;

Q_SIGNALS:
    // A read ended and its figures are shown.
    void shown();
    // An export ended; its result is in lblNotice.
    void exported(const muhe::app::StatsExportResult& result);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildFiguresPage();
    void read();
    void showView(StatsView view);
    void showMessage(const QString& text, bool isError);
    void showNotice(const QString& text, bool isError);
    void showQuestion(int row);
    void clearStatistics();
    void startExport();
    void exportFinished(const StatsExportResult& result);
    void updateButtons();

    const Platform& m_platform;
    QString m_storePath;
    std::function<bool()> m_clear;
    QString m_bankFolder;
    StatsExport* m_export = nullptr;
    QFutureWatcher<StatsView> m_watcher;
    QuestionTable* m_table = nullptr;
    StatsView m_view;
    bool m_reading = false;
    bool m_readAgain = false;
};

} // namespace muhe::app

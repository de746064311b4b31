// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Runs the bank tool in a process of its own, never inside the quiz: a damaged
// workbook can then cost the tool, not the kiosk. The event loop keeps running
// meanwhile (the watchdog's pings go on), and a run that takes too long is ended.

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>

namespace muhe::app {

// muhe-bank beside the program, else from PATH.
QString FindBankTool(const QString& programFolder);

struct ToolRun
{
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QByteArray output;
    // The last line the tool wrote to standard error, or why it did not start.
    QString errorTail;
};

class ToolProcess final : public QObject
{
    Q_OBJECT

public:
    explicit ToolProcess(QString program, QObject* parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_timer.setInterval(timeout); }
    const QString& program() const { return m_program; }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning || m_timer.isActive(); }
    // Runs the tool with arguments; done() follows once, later.
    void start(const QStringList& arguments);
    // Ends a run under way; done() reports it as not finished.
    void stop();

Q_SIGNALS:
    void done(const muhe::app::ToolRun& run);

private:
    void finish();

    QString m_program;
    QProcess m_process;
    QTimer m_timer;
    ToolRun m_run;
    QByteArray m_errorBytes;
    bool m_finishing = false;
};

} // namespace muhe::app

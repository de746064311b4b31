// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// "导出到U盘": the stick mounted writable (StickWriter), the bank tool's
// `stats STORE --bank BANKFOLDER --out STICKFOLDER --summary` run on it in a process
// of its own (ToolProcess), then the stick let go, whatever the tool did.

#include "stick/BankTool.h"
#include "stick/StickWriter.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace muhe::app {

// What the tool's summary says: written=FILE for each file, error=KEY on failure.
struct StatsSummary
{
    QStringList written;
    QString error; // empty without an error= line
};
StatsSummary ParseStatsSummary(const QByteArray& output);

struct StatsExportResult
{
    enum class Failure {
        None,
        NoStick,
        NotWritable,
        ToolMissing, // the bank tool did not start
        TimedOut,
        ToolFailed, // see errorKey; empty when the tool ended without one
    };
    Failure failure = Failure::None;
    QString errorKey;
    QString stickFolder;
    QStringList written; // the files as the tool names them
    bool released = false;
    // What the tool, udisks2 or the process said, for the log.
    QString detail;

    bool ok() const { return failure == Failure::None; }
};

// What the operator reads, in Chinese: the files written and that the stick may go,
// or why nothing (or not all) was written.
QString StatsExportText(const StatsExportResult& result);

class StatsExport final : public QObject
{
    Q_OBJECT

public:
    StatsExport(StickWriter* writer, const QString& tool, QObject* parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_tool.setTimeout(timeout); }
    bool isRunning() const { return m_running; }
    // Ends in exactly one finished(); refused while an export runs. bankFolder may be
    // empty (the bank is not known): the tool then writes without the question texts
    // of the bank.
    void start(const QString& storePath, const QString& bankFolder);

Q_SIGNALS:
    void finished(const muhe::app::StatsExportResult& result);

private:
    void mounted(const WritableStick& stick);
    void written(const ToolRun& run);
    void released(bool ok, const QString& problem);
    void finish();

    StickWriter* m_writer;
    ToolProcess m_tool;
    QString m_storePath;
    QString m_bankFolder;
    WritableStick m_stick;
    StatsExportResult m_result;
    bool m_running = false;
};

} // namespace muhe::app

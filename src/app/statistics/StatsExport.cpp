// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "statistics/StatsExport.h"

#include <QFileInfo>
#include <QList>

namespace muhe::app {

// Reads the tool's --summary output line by line, taking off a trailing carriage return so CR LF
// lines match too. For example "written=a.csv\r\nerror= no-space \n" gives written {"a.csv"} and
// error "no-space". A bare "written=" is skipped, a later error= line replaces an earlier one, and
// other lines are ignored.
StatsSummary ParseStatsSummary(const QByteArray& output)
{
    StatsSummary summary;
    for (QByteArray line : output.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("written=") && line.size() > 8)
            summary.written.push_back(QString::fromUtf8(line.mid(8)));
        else if (line.startsWith("error="))
            summary.error = QString::fromUtf8(line.mid(6)).trimmed();
    }
    return summary;
}

// Every case that got as far as a stick ends with a sentence on whether the stick may be pulled
// out. NoStick and NotWritable return at once because no stick was mounted.
QString StatsExportText(const StatsExportResult& result)
{
    using Failure = StatsExportResult::Failure;
    QString text;
    switch (result.failure) {
    case Failure::None: {
        text = QString::fromUtf8("统计已写入U盘：");
        for (const QString& file : result.written)
            text += QStringLiteral("\n  ") + QFileInfo(file).fileName();
        break;
    }
    case Failure::NoStick:
        return QString::fromUtf8("没有找到U盘。请插入U盘，再按“导出到U盘”。");
    case Failure::NotWritable:
        return QString::fromUtf8("U盘不能写入：可能打开了写保护开关，或者U盘已经损坏。统计没有导出。");
    case Failure::ToolMissing:
        text = QString::fromUtf8("找不到题库工具 muhe-bank，统计没有导出。");
        break;
    case Failure::TimedOut:
        text = QString::fromUtf8("导出用时太长，已经停止。U盘上的统计可能不完整。");
        break;
    case Failure::ToolFailed:
        if (result.errorKey == QLatin1String("no-space"))
            text = QString::fromUtf8("U盘空间不足，统计没有写完。请换一个U盘或删除U盘上的文件后再试。");
        else if (result.errorKey == QLatin1String("unreadable"))
            text = QString::fromUtf8("统计文件或题库读不出来，统计没有导出。");
        else if (result.errorKey == QLatin1String("usage"))
            text = QString::fromUtf8("这个版本的题库工具不能导出统计，请联系管理员。");
        else
            text = QString::fromUtf8("导出统计失败。");
        // Here the files are listed as the tool names them, not cut to file names as on success.
        if (!result.written.isEmpty())
            text += QString::fromUtf8("\n已写入的文件可能不完整：") + result.written.join(QString::fromUtf8("、"));
        break;
    }
    text += result.released ? QString::fromUtf8("\n现在可以拔出U盘了。")
                            : QString::fromUtf8("\nU盘没能安全弹出，请稍等片刻再拔出。");
    return text;
}

// The writer may be null: then nothing is connected, and start() ends at once with NoStick. A run
// goes start, mountWritable, mounted, tool, written, release, released, finish, each step driven
// by a signal.
StatsExport::StatsExport(StickWriter* writer, const QString& tool, QObject* parent)
    : QObject(parent), m_writer(writer), m_tool(tool)
{
    // A year of figures is written in seconds; minutes mean a stuck drive.
    m_tool.setTimeout(std::chrono::minutes(2));
    connect(&m_tool, &ToolProcess::done, this, &StatsExport::written);
    if (m_writer) {
        connect(m_writer, &StickWriter::mounted, this, &StatsExport::mounted);
        connect(m_writer, &StickWriter::released, this, &StatsExport::released);
    }
}

void StatsExport::start(const QString& storePath, const QString& bankFolder)
{
    // A second start while one runs is dropped, so the first run gets its single finished().
    if (m_running)
        return;
    m_running = true;
    m_storePath = storePath;
    m_bankFolder = bankFolder;
    // An empty m_stick.device is how mounted() and released() tell that no stick belongs to this
    // run yet.
    m_stick = WritableStick{};
    m_result = StatsExportResult{};
    if (!m_writer) {
        m_result.failure = StatsExportResult::Failure::NoStick;
        m_result.detail = QStringLiteral("no way to mount a stick here");
        finish();
        return;
    }
    m_writer->mountWritable();
}

void StatsExport::mounted(const WritableStick& stick)
{
    // A mounted signal outside a run, or after this run already holds a stick, cannot start the
    // tool twice.
    if (!m_running || !m_stick.device.isEmpty())
        return;
    // NoStick maps to NoStick and every other stick failure to NotWritable. finish() follows with
    // no release because nothing was mounted.
    if (stick.failure != WritableStick::Failure::None) {
        m_result.failure = stick.failure == WritableStick::Failure::NoStick ? StatsExportResult::Failure::NoStick
                                                                            : StatsExportResult::Failure::NotWritable;
        m_result.detail = stick.problem;
        finish();
        return;
    }
    m_stick = stick;
    m_result.stickFolder = stick.folder;
    // With store S, bank B and stick folder F this runs `stats S --bank B --out F --summary`;
    // without a bank the --bank pair is left out.
    QStringList arguments{QStringLiteral("stats"), m_storePath};
    if (!m_bankFolder.isEmpty())
        arguments << QStringLiteral("--bank") << m_bankFolder;
    arguments << QStringLiteral("--out") << stick.folder << QStringLiteral("--summary");
    m_tool.start(arguments);
}

void StatsExport::written(const ToolRun& run)
{
    if (!m_running)
        return;
    const StatsSummary summary = ParseStatsSummary(run.output);
    m_result.written = summary.written;
    m_result.detail = run.errorTail;
    // Checked in order: never started, then timed out, then a nonzero exit or an error= line. A
    // zero exit with an error= line is still ToolFailed; with none of these, failure stays None.
    if (!run.started) {
        m_result.failure = StatsExportResult::Failure::ToolMissing;
        m_result.detail = m_tool.program() + QStringLiteral(": ") + run.errorTail;
    } else if (run.timedOut) {
        m_result.failure = StatsExportResult::Failure::TimedOut;
    } else if (run.exitCode != 0 || !summary.error.isEmpty()) {
        m_result.failure = StatsExportResult::Failure::ToolFailed;
        m_result.errorKey = summary.error;
        if (m_result.detail.isEmpty())
            m_result.detail = QStringLiteral("exit status %1").arg(run.exitCode);
    }
    // Let go of the stick whatever happened: it may be pulled out next.
    m_writer->release(m_stick.device);
}

void StatsExport::released(bool ok, const QString& problem)
{
    // Also drops a second released, since finish() empties m_stick.
    if (!m_running || m_stick.device.isEmpty())
        return;
    m_result.released = ok;
    if (!ok)
        m_result.detail += (m_result.detail.isEmpty() ? QString() : QStringLiteral("; ")) + problem;
    finish();
}

void StatsExport::finish()
{
    // Running is cleared before the signal, so a slot on finished() may call start() again.
    m_running = false;
    m_stick = WritableStick{};
    Q_EMIT finished(m_result);
}

} // namespace muhe::app

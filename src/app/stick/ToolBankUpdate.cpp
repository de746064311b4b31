// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stick/ToolBankUpdate.h"

#include <QFileInfo>
#include <utility>

namespace muhe::app {

ToolBankUpdate::ToolBankUpdate(const QString& tool, QString bankFolder, QObject* parent)
    : BankUpdate(parent), m_bankFolder(std::move(bankFolder)), m_process(tool)
{
    // Reading a large workbook and writing the bank takes seconds; minutes mean a stuck drive.
    m_process.setTimeout(std::chrono::minutes(5));
    connect(&m_process, &ToolProcess::done, this, &ToolBankUpdate::done);
}

bool ToolBankUpdate::mayWrite() const
{
    // The tool writes beside dict.dat and renames: the folder is what must be writable.
    const QFileInfo folder(m_bankFolder);
    return folder.isDir() && folder.isWritable();
}

void ToolBankUpdate::pack(const QString& /*stickFolder*/, const QString& file)
{
    // The desktop user's own tool reads the file as that user: no rights of another's.
    if (m_process.isRunning())
        return;
    m_restoring = false;
    m_process.start({QStringLiteral("pack"), file, QStringLiteral("--out"), m_bankFolder, QStringLiteral("--skip-bad"),
                     QStringLiteral("--fix"), QStringLiteral("--simplify"), QStringLiteral("--keep-previous"),
                     QStringLiteral("--summary")});
}

void ToolBankUpdate::restore()
{
    if (m_process.isRunning())
        return;
    m_restoring = true;
    m_process.start({QStringLiteral("restore"), QStringLiteral("--summary"), m_bankFolder});
}

void ToolBankUpdate::done(const ToolRun& run)
{
    UpdateResult result;
    result.restored = m_restoring;
    result.detail = run.errorTail;
    if (!run.started) {
        result.error = UpdateError::Unreachable;
        result.detail = m_process.program() + QStringLiteral(": ") + run.errorTail;
    } else if (run.timedOut) {
        result.error = UpdateError::TimedOut;
    } else if (m_restoring) {
        result.ok = run.exitCode == 0 && run.output.split('\n').contains("restored");
    } else if (const std::optional<PackSummary> summary = ParsePackSummary(run.output)) {
        result.ok = true;
        result.pack = *summary;
    }
    // Why, by the key the tool's summary ends with; its message is only the detail.
    if (!result.ok && run.started && !run.timedOut)
        result.error = ParseToolFailure(run.output).value_or(UpdateError::Failed);
    if (!result.ok && result.detail.isEmpty())
        result.detail = QStringLiteral("exit status %1").arg(run.exitCode);
    Q_EMIT finished(result);
}

} // namespace muhe::app

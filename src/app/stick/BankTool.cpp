// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stick/BankTool.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

namespace muhe::app {

namespace {

// Enough of standard error for the last message: a check of a large workbook can
// write thousands of lines there.
constexpr qsizetype kErrorTailBytes = 4096;

} // namespace

QString FindBankTool(const QString& programFolder)
{
    const QFileInfo beside(QDir(programFolder).filePath(QStringLiteral("muhe-bank")));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    const QString found = QStandardPaths::findExecutable(QStringLiteral("muhe-bank"));
    return found.isEmpty() ? QStringLiteral("muhe-bank") : found;
}

ToolProcess::ToolProcess(QString program, QObject* parent) : QObject(parent), m_program(std::move(program))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(std::chrono::minutes(2));
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_run.timedOut = true;
        m_process.kill();
        // A process that does not end after the kill is left to the system; the panel goes on.
        if (!m_process.waitForFinished(1000))
            finish();
    });
    connect(&m_process, &QProcess::readyReadStandardOutput, this,
            [this] { m_run.output += m_process.readAllStandardOutput(); });
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        QByteArray& tail = m_errorBytes;
        tail += m_process.readAllStandardError();
        if (tail.size() > kErrorTailBytes)
            tail = tail.right(kErrorTailBytes);
    });
    connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        m_run.exitCode = status == QProcess::NormalExit ? exitCode : -1;
        finish();
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_run.started = false;
            m_run.errorTail = m_process.errorString();
            finish();
        }
    });
}

void ToolProcess::start(const QStringList& arguments)
{
    m_run = ToolRun{};
    m_run.started = true;
    m_errorBytes.clear();
    m_finishing = false;
    m_timer.start();
    m_process.setProgram(m_program);
    m_process.setArguments(arguments);
    // The tool's messages and summary are UTF-8 whatever the kiosk's locale, and in
    // Chinese, as the panel is: LANGUAGE names the message language over C.UTF-8,
    // which needs no generated Chinese locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    m_process.setProcessEnvironment(environment);
    m_process.start(QIODevice::ReadOnly);
}

void ToolProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(1000);
}

void ToolProcess::finish()
{
    if (m_finishing)
        return;
    m_finishing = true;
    m_timer.stop();
    m_run.output += m_process.readAllStandardOutput();
    m_errorBytes += m_process.readAllStandardError();
    if (m_run.started) {
        const QList<QByteArray> lines = m_errorBytes.trimmed().split('\n');
        m_run.errorTail = QString::fromUtf8(lines.last()).trimmed();
    }
    Q_EMIT done(m_run);
}

} // namespace muhe::app

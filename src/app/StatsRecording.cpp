// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "StatsRecording.h"

#include "quiz/QuestionRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

namespace muhe::app {

namespace {

constexpr const char* kFileName = "statistics.sqlite";
// The kiosk unit's StateDirectory=, when systemd did not say it.
constexpr const char* kKioskStateFolder = "/var/lib/muhe-quiz/statistics";

// Also creates the file's folder: the store creates the file, not the folder.
stats::RecorderOptions OptionsFor(const QString& path, QObject& context, EventLog& log)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    stats::RecorderOptions options;
    options.path = QFile::encodeName(path).toStdString();
    options.problem = [&context, &log](const stats::StatsProblem& problem) {
        const std::string line = "statistics not recorded: " + problem.message;
        QMetaObject::invokeMethod(
            &context, [&log, line] { log.write(line); }, Qt::QueuedConnection);
    };
    return options;
}

} // namespace

QString StatisticsPath(bool kioskSession)
{
    QString folder;
    if (kioskSession) {
        // systemd names the unit's state folders, separated by colons.
        folder = qEnvironmentVariable("STATE_DIRECTORY").section(QLatin1Char(':'), 0, 0);
        if (folder.isEmpty())
            folder = QString::fromLatin1(kKioskStateFolder);
    } else {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

StatsRecording::StatsRecording(const QString& path, EventLog& log)
    : m_path(path), m_recorder(OptionsFor(path, m_logContext, log))
{}

void StatsRecording::beginTest(const std::string& bankIdentity, int32_t length)
{
    m_recorder.beginTest(bankIdentity, length);
}

void StatsRecording::recordAnswer(const muhe::QuestionRecord& question, int32_t chosenLine, bool right,
                                  int32_t milliseconds)
{
    // The store counts the shown lines from 0.
    m_recorder.recordAnswer(question, chosenLine - 1, right, milliseconds);
}

void StatsRecording::endTest(stats::TestEnd how, int32_t score)
{
    m_recorder.endTest(how, score);
}

bool StatsRecording::clear()
{
    return m_recorder.clear();
}

void StatsRecording::flush()
{
    m_recorder.flush();
}

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The exam settings of the kiosk session: the quiz may write neither
// /etc/ThSysOption.dat nor the bank folder, so the panel's 考试设置 asks the bank
// update step, behind the same socket as the bank's updates, to write them: the
// score comments into the bank folder's config.ini ("comments BAND=TEXT ..."), the
// pass mark and the time for each question into its exam.ini ("exam KEY=VALUE ...").
// The step answers "ok saved" or "error CODE DETAIL".

#include "stick/BankToolOutput.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace muhe::app {

struct SettingsStepResult
{
    bool ok = false;
    UpdateError error = UpdateError::Failed;
    // What the step said, for the log.
    QString detail;
};

// The request lines (without their line end) as the step takes them: each comment's
// text in UTF-8, a blank written %20 and a per cent sign %25.
QByteArray CommentsRequest(const std::vector<std::pair<int32_t, QString>>& comments);
QByteArray ExamRequest(int32_t passMark, int32_t answerSeconds);

class SettingsStep : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Sends one request; each ends in exactly one answered(). False, with no
    // answer, while another request runs.
    virtual bool request(const QByteArray& line) = 0;

Q_SIGNALS:
    void answered(const muhe::app::SettingsStepResult& result);

protected:
    // The step's last line, read as the panel reads it: "ok saved" or "error ...";
    // anything else is a failure.
    void answerWith(const QByteArray& line);
    void failWith(UpdateError error, const QString& detail);
};

// The real one: the step's socket (BankUpdateSocketPath()).
class StepSettings final : public SettingsStep
{
    Q_OBJECT

public:
    explicit StepSettings(QString socketPath, QObject* parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_timer.setInterval(timeout); }
    bool request(const QByteArray& line) override;

private:
    void readAnswer(bool ended);
    void finish(const QByteArray* line, UpdateError error, const QString& detail);

    QString m_socketPath;
    QLocalSocket m_socket;
    QTimer m_timer;
    QByteArray m_buffer;
    QByteArray m_request;
    bool m_busy = false;
};

} // namespace muhe::app

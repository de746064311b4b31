// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/StepBankUpdate.h"

#include <QFileInfo>
#include <utility>

namespace muhe::app {

namespace {

// A request longer than this is refused as BadRequest before any connection is tried.
constexpr qsizetype kMaxRequestBytes = 4096;
// An answer line longer than this is no answer of the step's.
constexpr qsizetype kMaxAnswerBytes = 65536;

} // namespace

// An empty or unset MUHE_BANK_UPDATE_SOCKET falls back to the fixed path.
QString BankUpdateSocketPath()
{
    const QString path = qEnvironmentVariable("MUHE_BANK_UPDATE_SOCKET");
    return path.isEmpty() ? QStringLiteral("/run/muhe-quiz/bank-update.sock") : path;
}

StepBankUpdate::StepBankUpdate(QString socketPath, QObject* parent)
    : BankUpdate(parent), m_socketPath(std::move(socketPath))
{
    // One single-shot timer bounds the whole request, connection and answer together; send starts
    // it and finish stops it, so five minutes without a final answer ends as TimedOut.
    m_timer.setSingleShot(true);
    m_timer.setInterval(std::chrono::minutes(5));
    connect(&m_timer, &QTimer::timeout, this,
            [this] { fail(UpdateError::TimedOut, QStringLiteral("no answer from the step in time")); });
    // The step reads one line and acts on it.
    connect(&m_socket, &QLocalSocket::connected, this, [this] {
        m_socket.write(m_request);
        m_socket.flush();
    });
    connect(&m_socket, &QLocalSocket::readyRead, this, &StepBankUpdate::readLines);
    // Errors arriving after finish, including those its own abort may cause, are ignored through
    // m_busy. A peer that closes may have sent its answer with the close, so the remaining bytes
    // are parsed first and only a still-open request fails.
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
        if (!m_busy)
            return;
        if (error == QLocalSocket::PeerClosedError) {
            readLines();
            if (m_busy)
                fail(UpdateError::Failed, QStringLiteral("the step ended without an answer"));
            return;
        }
        fail(UpdateError::Unreachable, m_socketPath + QStringLiteral(": ") + m_socket.errorString());
    });
    connect(&m_socket, &QLocalSocket::disconnected, this, [this] {
        if (!m_busy)
            return;
        readLines();
        if (m_busy)
            fail(UpdateError::Failed, QStringLiteral("the step ended without an answer"));
    });
}

void StepBankUpdate::pack(const QString& file)
{
    if (m_busy)
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    if (path.contains(QLatin1Char('\n'))) {
        // Setting m_busy first is needed because finish ignores a request that is not busy; a line
        // end in the path would split the request into two lines for the step.
        m_busy = true;
        m_restoring = false;
        fail(UpdateError::BadRequest, QStringLiteral("a file name with a line end cannot be sent"));
        return;
    }
    send("pack " + QFile::encodeName(path) + '\n', false);
}

void StepBankUpdate::restore()
{
    if (!m_busy)
        send("restore\n", true);
}

void StepBankUpdate::send(const QByteArray& request, bool restoring)
{
    // The state is set before the size check so that fail reports the right restored flag; abort
    // drops a connection left from before.
    m_busy = true;
    m_restoring = restoring;
    m_buffer.clear();
    if (request.size() > kMaxRequestBytes) {
        fail(UpdateError::BadRequest, QStringLiteral("the request is longer than the step takes"));
        return;
    }
    m_request = request;
    m_timer.start();
    m_socket.abort();
    m_socket.connectToServer(m_socketPath);
}

void StepBankUpdate::readLines()
{
    m_buffer += m_socket.readAll();
    // Progress lines only emit progress; the first other line ends the request. When the stream
    // has closed with bytes but no line end, a line end is appended so that last line is parsed.
    while (m_busy) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0) {
            if (m_buffer.size() > kMaxAnswerBytes)
                fail(UpdateError::Failed, QStringLiteral("the step's answer is too long"));
            // At the end of the stream the last line may come without its line end.
            if (m_socket.state() != QLocalSocket::UnconnectedState || m_buffer.isEmpty())
                return;
            m_buffer += '\n';
            continue;
        }
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (const std::optional<QString> text = ParseStepProgress(line)) {
            Q_EMIT progress(*text);
            continue;
        }
        const std::optional<StepAnswer> answer = ParseStepAnswer(line);
        if (!answer) {
            fail(UpdateError::Failed, QStringLiteral("the step answered: ") + QString::fromUtf8(line.left(200)));
            return;
        }
        UpdateResult result;
        result.restored = m_restoring;
        if (answer->kind == StepAnswer::Kind::Error) {
            result.error = answer->error;
            result.detail = answer->detail;
        } else if ((answer->kind == StepAnswer::Kind::Restored) == m_restoring) {
            result.ok = true;
            result.pack = answer->pack;
        } else {
            result.detail = QStringLiteral("the step answered another request: ") + QString::fromUtf8(line);
        }
        finish(result);
    }
}

void StepBankUpdate::fail(UpdateError error, const QString& detail)
{
    UpdateResult result;
    result.restored = m_restoring;
    result.error = error;
    result.detail = detail;
    finish(result);
}

void StepBankUpdate::finish(const UpdateResult& result)
{
    // Each request finishes once: m_busy is cleared before the socket is aborted, so handlers set
    // off by the abort return at once.
    if (!m_busy)
        return;
    m_busy = false;
    m_timer.stop();
    m_socket.abort();
    Q_EMIT finished(result);
}

} // namespace muhe::app

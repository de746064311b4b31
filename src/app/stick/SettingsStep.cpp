// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stick/SettingsStep.h"

#include <utility>

namespace muhe::app {

namespace {

// The step reads one line of at most this many bytes, its end included.
constexpr qsizetype kMaxRequestBytes = 4096;
// An answer that has grown past this many bytes with no line end in it fails the request, so a
// step that never ends its line cannot fill memory.
constexpr qsizetype kMaxAnswerBytes = 65536;

} // namespace

// Builds "comments" followed by one " BAND=TEXT" per entry, in the vector's order; an empty vector
// gives the bare word "comments".
QByteArray CommentsRequest(const std::vector<std::pair<int32_t, QString>>& comments)
{
    QByteArray line = "comments";
    for (const auto& [band, text] : comments) {
        QByteArray escaped = text.toUtf8();
        // Per cent signs go first, else each "%20" just written would become "%2520". Example:
        // "50% ok" becomes "50%25 ok", then "50%25%20ok", so the pair reads "60=50%25%20ok".
        escaped.replace('%', "%25").replace(' ', "%20");
        line += ' ' + QByteArray::number(band) + '=' + escaped;
    }
    return line;
}

QByteArray ExamRequest(int32_t passMark, int32_t answerSeconds)
{
    // The numbers are written as given, unchecked: ExamRequest(60, 30) gives "exam passmark=60
    // answerseconds=30".
    return "exam passmark=" + QByteArray::number(passMark) + " answerseconds=" + QByteArray::number(answerSeconds);
}

namespace {

// Only "ok saved" makes ok true. An "error" line carries its code and detail over; an unreadable
// line or an ok for a pack or restore keeps error at Failed, with at most the line's first 200
// bytes in detail.
SettingsStepResult ResultOf(const QByteArray& line)
{
    SettingsStepResult result;
    const std::optional<StepAnswer> answer = ParseStepAnswer(line);
    if (!answer) {
        result.detail = QStringLiteral("the step answered: ") + QString::fromUtf8(line.left(200));
    } else if (answer->kind == StepAnswer::Kind::Error) {
        result.error = answer->error;
        result.detail = answer->detail;
    } else if (answer->kind == StepAnswer::Kind::Saved) {
        result.ok = true;
    } else {
        result.detail = QStringLiteral("the step answered another request: ") + QString::fromUtf8(line.left(200));
    }
    return result;
}

} // namespace

void SettingsStep::answerWith(const QByteArray& line)
{
    Q_EMIT answered(ResultOf(line));
}

// ok stays false; answered() is emitted at once.
void SettingsStep::failWith(UpdateError error, const QString& detail)
{
    SettingsStepResult result;
    result.error = error;
    result.detail = detail;
    Q_EMIT answered(result);
}

// The request is written only once connected fires, so it goes out on the connection this request
// opened. The timer's thirty seconds hold until setTimeout changes them.
StepSettings::StepSettings(QString socketPath, QObject* parent)
    : SettingsStep(parent), m_socketPath(std::move(socketPath))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(std::chrono::seconds(30));
    connect(&m_timer, &QTimer::timeout, this,
            [this] { finish(nullptr, UpdateError::TimedOut, QStringLiteral("no answer from the step in time")); });
    connect(&m_socket, &QLocalSocket::connected, this, [this] { m_socket.write(m_request); });
    connect(&m_socket, &QLocalSocket::readyRead, this, [this] { readAnswer(false); });
    connect(&m_socket, &QLocalSocket::disconnected, this, [this] { readAnswer(true); });
    // A peer close means the step ended its side: what it sent is still read as its answer instead
    // of being reported as unreachable.
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
        if (error == QLocalSocket::PeerClosedError) {
            readAnswer(true);
            return;
        }
        finish(nullptr, UpdateError::Unreachable, m_socketPath + QStringLiteral(": ") + m_socket.errorString());
    });
}

// m_busy is set before the checks, so that a refused line still ends in finish() and one
// answered(), emitted before this returns true. Example: 4095 bytes plus the line end make 4096
// and pass; 4096 bytes make 4097 and fail as BadRequest.
bool StepSettings::request(const QByteArray& line)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_buffer.clear();
    m_request = line + '\n';
    if (line.contains('\n') || m_request.size() > kMaxRequestBytes) {
        finish(nullptr, UpdateError::BadRequest, QStringLiteral("the request is longer than the step takes"));
        return true;
    }
    m_timer.start();
    // Drops any connection a previous request left behind before connecting anew.
    m_socket.abort();
    m_socket.connectToServer(m_socketPath);
    return true;
}

// Appends what is readable and takes complete lines. Progress lines are skipped. The first other
// line goes to finish(), which clears m_busy and stops the loop; lines after it are dropped.
void StepSettings::readAnswer(bool ended)
{
    if (!m_busy)
        return;
    m_buffer += m_socket.readAll();
    while (m_busy) {
        qsizetype end = m_buffer.indexOf('\n');
        if (end < 0) {
            if (m_buffer.size() > kMaxAnswerBytes) {
                finish(nullptr, UpdateError::Failed, QStringLiteral("the step's answer is too long"));
                return;
            }
            // At the end of the stream the last line may come without its line end.
            if (!ended && m_socket.state() != QLocalSocket::UnconnectedState)
                return;
            if (m_buffer.isEmpty()) {
                finish(nullptr, UpdateError::Failed, QStringLiteral("the step ended without an answer"));
                return;
            }
            // Example: "ok saved" left in the buffer when the stream ends becomes "ok saved\n", so
            // end is 8 and the tail is read like any other line.
            m_buffer += '\n';
            end = m_buffer.size() - 1;
        }
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        // Any other line, even one ParseStepAnswer cannot read, ends the request; ResultOf decides
        // what it means.
        if (!ParseStepProgress(line))
            finish(&line, UpdateError::Failed, QString());
    }
}

// The m_busy guard lets only the first of a timeout, a socket error and the answer emit, so each
// request ends in exactly one answered(); a signal the abort itself raises finds m_busy false.
void StepSettings::finish(const QByteArray* line, UpdateError error, const QString& detail)
{
    if (!m_busy)
        return;
    m_busy = false;
    m_timer.stop();
    m_socket.abort();
    if (line)
        answerWith(*line);
    else
        failWith(error, detail);
}

} // namespace muhe::app

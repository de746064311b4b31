// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stick/StepBankUpdate.h"

#include "stick/StickFileOpener.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace muhe::app {

namespace {

// A request longer than this, its line end included, ends as BadRequest before any connection is
// made.
constexpr qsizetype kMaxRequestBytes = 4096;
// An answer line longer than this is no answer of the step's.
constexpr qsizetype kMaxAnswerBytes = 65536;

} // namespace

// An unset and an empty variable both give the default path.
QString BankUpdateSocketPath()
{
    const QString path = qEnvironmentVariable("MUHE_BANK_UPDATE_SOCKET");
    return path.isEmpty() ? QStringLiteral("/run/muhe-quiz/bank-update.sock") : path;
}

// There is no connected handler here: send() connects and writes by itself, then hands the
// descriptor to m_socket only for reading the answer.
StepBankUpdate::StepBankUpdate(QString socketPath, QObject* parent)
    : BankUpdate(parent), m_socketPath(std::move(socketPath))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(std::chrono::minutes(5));
    connect(&m_timer, &QTimer::timeout, this,
            [this] { fail(UpdateError::TimedOut, QStringLiteral("no answer from the step in time")); });
    connect(&m_socket, &QLocalSocket::readyRead, this, &StepBankUpdate::readLines);
    // Errors while no run is active are ignored. On a peer close the lines still buffered are read
    // first; only when none of them ended the run does it fail.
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

// While a run is active this does nothing and emits no finished(). The path is made absolute
// against the working directory; a line end in it would split the one-line request.
void StepBankUpdate::pack(const QString& stickFolder, const QString& file)
{
    if (m_busy)
        return;
    m_busy = true;
    m_restoring = false;
    const QString path = QFileInfo(file).absoluteFilePath();
    if (path.contains(QLatin1Char('\n'))) {
        fail(UpdateError::BadRequest, QStringLiteral("a file name with a line end cannot be sent"));
        return;
    }
    const StickFileOpening opening = OpenStickFile(stickFolder, path);
    if (!opening.file.isOpen()) {
        fail(opening.error, opening.detail);
        return;
    }
    // Both descriptors go out with the line; the opening's own copies close when it goes out of
    // scope, while the step receives duplicates.
    send("pack " + QFile::encodeName(path) + '\n', false, {opening.file.descriptor(), opening.folder.descriptor()});
}

// No descriptors travel with a restore.
void StepBankUpdate::restore()
{
    if (!m_busy)
        send("restore\n", true);
}

// Sets m_busy itself, because restore() reaches it without doing so; the buffer is cleared so that
// no line of an earlier run is read as this one's answer.
void StepBankUpdate::send(const QByteArray& request, bool restoring, const std::vector<int>& files)
{
    m_busy = true;
    m_restoring = restoring;
    m_buffer.clear();
    if (request.size() > kMaxRequestBytes) {
        fail(UpdateError::BadRequest, QStringLiteral("the request is longer than the step takes"));
        return;
    }
    m_timer.start();
    m_socket.abort();
    // The line goes out with the open file beside it (SCM_RIGHTS), which QLocalSocket
    // cannot send: the socket is made here and handed to it for the answer.
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Until setSocketDescriptor, nothing else owns the connection, so each failure here closes it.
    const auto unreachable = [&](int error) {
        if (connection >= 0)
            ::close(connection);
        fail(UpdateError::Unreachable,
             m_socketPath + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
    };
    // The zero-initialised address supplies the terminating zero, so the path must be at least one
    // byte shorter than sun_path.
    if (connection < 0 || path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        unreachable(connection < 0 ? errno : ENAMETOOLONG);
        return;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        unreachable(errno);
        return;
    }
    iovec line{const_cast<char*>(request.constData()), static_cast<std::size_t>(request.size())};
    // The file, then its folder: the step takes them in that order.
    constexpr std::size_t kMaxFiles = 2;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFiles)] = {};
    msghdr message{};
    message.msg_iov = &line;
    message.msg_iovlen = 1;
    // With no files, or more than two, the line goes out with no control data at all.
    if (!files.empty() && files.size() <= kMaxFiles) {
        const std::size_t bytes = sizeof(int) * files.size();
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(bytes);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(bytes);
        std::memcpy(CMSG_DATA(header), files.data(), bytes);
    }
    // The step reads one line, at most 4096 bytes: the socket's buffer takes it whole.
    ssize_t sent = -1;
    // Retried when a signal interrupts it; MSG_NOSIGNAL makes a closed peer return EPIPE instead
    // of raising SIGPIPE.
    do {
        sent = ::sendmsg(connection, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // A partial send fails as EMSGSIZE: the rest is never sent, and the step would see only part
    // of the line.
    if (sent != request.size()) {
        unreachable(sent < 0 ? errno : EMSGSIZE);
        return;
    }
    // From here m_socket owns the descriptor, and readyRead drives readLines().
    m_socket.setSocketDescriptor(connection, QLocalSocket::ConnectedState, QIODevice::ReadWrite);
}

// Progress lines are passed on in order; the first other line ends the run. An ok counts only when
// it matches the request: Restored for a restore, Packed for a pack; "ok saved" or the other kind
// is a failure carrying the whole line.
void StepBankUpdate::readLines()
{
    m_buffer += m_socket.readAll();
    while (m_busy) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0) {
            // fail() clears m_busy, so the loop stops at its next test.
            if (m_buffer.size() > kMaxAnswerBytes)
                fail(UpdateError::Failed, QStringLiteral("the step's answer is too long"));
            // At the end of the stream the last line may come without its line end.
            if (m_socket.state() != QLocalSocket::UnconnectedState || m_buffer.isEmpty())
                return;
            // A last line cut short by the end of the stream is then taken as if it had its line
            // end.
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
        } else if (answer->kind == (m_restoring ? StepAnswer::Kind::Restored : StepAnswer::Kind::Packed)) {
            result.ok = true;
            result.pack = answer->pack;
        } else {
            result.detail = QStringLiteral("the step answered another request: ") + QString::fromUtf8(line);
        }
        // finish() clears m_busy, so lines after the answer are dropped.
        finish(result);
    }
}

// restored follows the request, so the panel can tell which kind of run failed.
void StepBankUpdate::fail(UpdateError error, const QString& detail)
{
    UpdateResult result;
    result.restored = m_restoring;
    result.error = error;
    result.detail = detail;
    finish(result);
}

// The m_busy guard lets a timeout, a socket error and the answer together emit only one
// finished(); the timer is stopped and the connection closed before it.
void StepBankUpdate::finish(const UpdateResult& result)
{
    if (!m_busy)
        return;
    m_busy = false;
    m_timer.stop();
    m_socket.abort();
    Q_EMIT finished(result);
}

} // namespace muhe::app

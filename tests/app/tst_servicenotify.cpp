// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// What systemd hears from the quiz: "ready" once the event loop runs, then
// "alive" at half the watchdog's time, also while a modal message is up; and
// nothing at all when systemd gave it no socket. Read from a socket of the test's
// own, as systemd reads its notification socket.

#include "platform/Fonts.h"
#include "platform/ServiceHeartbeat.h"
#include "platform/SystemPlatform.h"
#include "platform/SystemdManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace muhe::app;

namespace {

// A Unix datagram socket bound in a folder of its own.
class NotifySocket final
{
public:
    NotifySocket()
    {
        path = m_folder.filePath(QStringLiteral("notify"));
        m_fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_fd < 0 || name.size() >= static_cast<int>(sizeof address.sun_path))
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        bound = bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotifySocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    int fd() const { return m_fd; }

    // Moves what has arrived into received, without waiting.
    void read()
    {
        char buffer[512];
        for (;;) {
            const ssize_t size = recv(m_fd, buffer, sizeof buffer, 0);
            if (size < 0)
                return;
            received << QString::fromUtf8(buffer, static_cast<int>(size));
        }
    }
    int count(const QString& message)
    {
        read();
        return static_cast<int>(received.count(message));
    }

    QString path;
    bool bound = false;
    QStringList received;

private:
    QTemporaryDir m_folder;
    int m_fd = -1;
};

// Sets the variables systemd gives a service, and takes them away afterwards.
class ServiceEnvironment final
{
public:
    ServiceEnvironment(const QString& socket, const QByteArray& watchdogMicroseconds, const QByteArray& watchdogPid)
    {
        set("NOTIFY_SOCKET", QFile::encodeName(socket));
        set("WATCHDOG_USEC", watchdogMicroseconds);
        set("WATCHDOG_PID", watchdogPid);
    }
    ~ServiceEnvironment()
    {
        for (const char* name : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"})
            qunsetenv(name);
    }
    ServiceEnvironment(const ServiceEnvironment&) = delete;
    ServiceEnvironment& operator=(const ServiceEnvironment&) = delete;

private:
    static void set(const char* name, const QByteArray& value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
};

} // namespace

class TestServiceNotify final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutes(); }

    void listensOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("socket");
        QTest::addColumn<QByteArray>("watchdog");
        QTest::addColumn<QByteArray>("pid");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<int>("pingInterval");
        QTest::newRow("no socket") << false << QByteArray("8000000") << QByteArray() << false << 0;
        QTest::newRow("socket, no watchdog") << true << QByteArray() << QByteArray() << true << 0;
        QTest::newRow("socket and watchdog") << true << QByteArray("8000000") << QByteArray() << true << 4000;
        QTest::newRow("watchdog of this process")
            << true << QByteArray("8000000") << QByteArray::number(QCoreApplication::applicationPid()) << true << 4000;
        QTest::newRow("watchdog of another process") << true << QByteArray("8000000") << QByteArray("1") << true << 0;
    }

    void listensOnlyWhenAsked()
    {
        QFETCH(bool, socket);
        QFETCH(QByteArray, watchdog);
        QFETCH(QByteArray, pid);
        QFETCH(bool, ready);
        QFETCH(int, pingInterval);
        NotifySocket listener;
        QVERIFY(listener.bound);
        const ServiceEnvironment environment(socket ? listener.path : QString(), watchdog, pid);
        SystemdManager manager;
        ServiceHeartbeat heartbeat(manager);
        heartbeat.start();
        QCOMPARE(listener.count(QStringLiteral("READY=1")), 0); // not before the event loop runs
        QCoreApplication::processEvents();
        QCOMPARE(heartbeat.pingInterval(), pingInterval);
        QCOMPARE(listener.count(QStringLiteral("READY=1")), ready ? 1 : 0);
        // With a watchdog, the first ping comes with "ready", not half a timeout later.
        QCOMPARE(listener.count(QStringLiteral("WATCHDOG=1")), pingInterval > 0 ? 1 : 0);
        QCOMPARE(listener.received.size(), (ready ? 1 : 0) + (pingInterval > 0 ? 1 : 0));
    }

    void pingsFromTheEventLoopAndThroughAModalMessage()
    {
        NotifySocket listener;
        QVERIFY(listener.bound);
        // A 40 ms watchdog: a ping every 20 ms.
        const ServiceEnvironment environment(listener.path, "40000", QByteArray());
        SystemdManager manager;
        ServiceHeartbeat heartbeat(manager);
        heartbeat.start();
        QCOMPARE(heartbeat.pingInterval(), 20);
        QTRY_VERIFY(listener.count(QStringLiteral("WATCHDOG=1")) >= 2);
        QCOMPARE(listener.received.first(), QStringLiteral("READY=1"));
        QCOMPARE(listener.count(QStringLiteral("READY=1")), 1);

        // The real message box, as the bank's message shows: the pings go on inside
        // its loop, and the box is closed once three more have come.
        listener.received.clear();
        QSocketNotifier arrivals(listener.fd(), QSocketNotifier::Read);
        bool leftOpen = false;
        connect(&arrivals, &QSocketNotifier::activated, this, [&] {
            if (listener.count(QStringLiteral("WATCHDOG=1")) >= 3) {
                if (QWidget* box = QApplication::activeModalWidget())
                    box->close();
            }
        });
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, this, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                leftOpen = true;
                box->close();
            }
        });
        giveUp.start(5000);
        SystemMessageBoxes boxes;
        boxes.showClosingAfter(MessageKind::Error, QStringLiteral("bank"), QStringLiteral("error"),
                               std::chrono::minutes(1));
        QVERIFY(!leftOpen);
        QVERIFY(listener.count(QStringLiteral("WATCHDOG=1")) >= 3);
    }

    void programTellsSystemdWhileItsBankMessageIsUp()
    {
        // The real program, alone in a folder without a bank, in the kiosk session.
        QTemporaryDir scratch;
        const QString program = scratch.filePath(QStringLiteral("muhe-quiz"));
        QVERIFY(QFile::copy(QStringLiteral(MUHE_QUIZ_BINARY), program));
        // The offscreen platform's own screen is 800 x 800, below what the quiz accepts.
        const QString screens = scratch.filePath(QStringLiteral("screens.json"));
        QFile config(screens);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(R"({"screens": [{"name": "kiosk", "x": 0, "y": 0, "width": 1280, "height": 1024}]})");
        config.close();
        NotifySocket listener;
        QVERIFY(listener.bound);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
        environment.insert(QStringLiteral("MUHE_KIOSK"), QStringLiteral("1"));
        // The kiosk unit's state folder, where the statistics go.
        environment.insert(QStringLiteral("STATE_DIRECTORY"), scratch.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("NOTIFY_SOCKET"), listener.path);
        environment.insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("200000"));
        environment.remove(QStringLiteral("WATCHDOG_PID"));
        QProcess quiz;
        quiz.setProcessEnvironment(environment);
        quiz.start(program, {});
        QVERIFY(quiz.waitForStarted());
        quiz.setReadChannel(QProcess::StandardError);
        QByteArray log;
        while (!log.contains("bank failed to load") && quiz.waitForReadyRead(30000))
            log += quiz.readAllStandardError();
        QVERIFY2(log.contains("bank failed to load"), log.constData());
        QTRY_VERIFY_WITH_TIMEOUT(listener.count(QStringLiteral("WATCHDOG=1")) >= 3, 30000);
        QCOMPARE(listener.received.first(), QStringLiteral("READY=1"));
        // Still up: the message waits its minute, and the pings came from inside it.
        QCOMPARE(quiz.state(), QProcess::Running);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(scratch.filePath(QStringLiteral("state/statistics.sqlite"))), 10000);
        quiz.kill();
        quiz.waitForFinished();
    }
};

QTEST_MAIN(TestServiceNotify)
#include "tst_servicenotify.moc"

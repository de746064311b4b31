// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The drives as udisks2 tells them, over a bus of the test's own that stands in for
// the system bus: a dbus-daemon started here, and on it a udisks2 of a few objects
// that answers the calls the quiz makes, marshalled as the real service marshals them.
#include "stick/UDisksMedia.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using UDisksInterfaces = QMap<QString, QVariantMap>;
using UDisksObjects = QMap<QDBusObjectPath, UDisksInterfaces>;

using namespace muhe::app;

namespace {

const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kStickDrive = kRoot + QStringLiteral("/drives/Kingston_DataTraveler");
const QString kDiskDrive = kRoot + QStringLiteral("/drives/Samsung_SSD");

// A bus that lets everyone do everything (the policy of a session bus), listening
// in a folder of the test's.
QByteArray BusConfiguration(const QString& folder)
{
    return QStringLiteral("<busconfig><type>custom</type><listen>unix:dir=%1</listen>"
                          "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                          "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
        .arg(folder)
        .toUtf8();
}

QVariantMap Drive(bool removable, const QString& bus)
{
    return {{QStringLiteral("Removable"), removable},
            {QStringLiteral("MediaRemovable"), false},
            {QStringLiteral("ConnectionBus"), bus}};
}

// A block device with a file system: its drive, its hints and where it is mounted
// (udisks2 writes each mount point as bytes that end in a NUL).
UDisksInterfaces Partition(const QString& drive, bool hintIgnore, const QByteArrayList& mountPoints)
{
    QByteArrayList points;
    for (const QByteArray& point : mountPoints)
        points.push_back(point + '\0');
    return {{QStringLiteral("org.freedesktop.UDisks2.Block"),
             {{QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drive))},
              {QStringLiteral("HintIgnore"), hintIgnore},
              {QStringLiteral("HintSystem"), false}}},
            {QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
             {{QStringLiteral("MountPoints"), QVariant::fromValue(points)}}}};
}

// udisks2's object manager and the file systems' Mount.
class FakeUDisks final : public QDBusVirtualObject
{
public:
    struct MountCall
    {
        QString objectPath;
        QVariantMap options;
    };

    UDisksObjects objects;
    // The folder each mountable file system gets; one not named here fails to mount.
    QMap<QString, QString> mountsTo;
    std::vector<MountCall> mounts;
    // Unmount calls, by object path; those named in refuseUnmount fail.
    QStringList unmounts;
    QStringList refuseUnmount;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.path() == kRoot && message.member() == QLatin1String("GetManagedObjects")) {
            connection.send(message.createReply(QVariant::fromValue(objects)));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.UDisks2.Filesystem") &&
            message.member() == QLatin1String("Mount") && message.arguments().size() == 1) {
            const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().front());
            mounts.push_back({message.path(), options});
            if (!mountsTo.contains(message.path())) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.Failed"),
                                                         QStringLiteral("wrong fs type, bad superblock")));
                return true;
            }
            connection.send(message.createReply(mountsTo.value(message.path())));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.UDisks2.Filesystem") &&
            message.member() == QLatin1String("Unmount") && message.arguments().size() == 1) {
            unmounts.push_back(message.path());
            if (refuseUnmount.contains(message.path()))
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"),
                                                         QStringLiteral("target is busy")));
            else
                connection.send(message.createReply());
            return true;
        }
        return false;
    }
};

} // namespace

class TestUDisksMedia final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;

    static MediaScan scan()
    {
        UDisksMedia media;
        MediaScan found;
        bool done = false;
        connect(&media, &RemovableMedia::scanned, &media, [&](const MediaScan& scan) {
            found = scan;
            done = true;
        });
        media.scan();
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            found.problems.push_back(QStringLiteral("the scan did not end"));
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // MountPoints (aay) as udisks2 sends it.
        qDBusRegisterMetaType<QByteArrayList>();
        qDBusRegisterMetaType<QVariantMap>();
        qDBusRegisterMetaType<UDisksInterfaces>();
        qDBusRegisterMetaType<UDisksObjects>();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        QVERIFY2(!daemon.isEmpty(), "dbus-daemon is not installed (scripts/setup.sh installs it)");
        QVERIFY(m_folder.isValid());
        QFile configuration(m_folder.filePath(QStringLiteral("bus.conf")));
        QVERIFY(configuration.open(QIODevice::WriteOnly));
        configuration.write(BusConfiguration(m_folder.path()));
        configuration.close();
        m_daemon.start(daemon, {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                                QStringLiteral("--config-file=") + configuration.fileName()});
        QVERIFY(m_daemon.waitForStarted());
        QTRY_VERIFY(m_daemon.canReadLine());
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        // Read at the first use of the system bus, which comes after this.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    }

    void cleanupTestCase()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    // A stick's unmounted file system is mounted read-only without asking anyone;
    // one already mounted is taken as it is; a fixed disk, a file system udisks2
    // says to ignore and one that does not mount are left, the last with its reason.
    void mountsTheSticksFileSystemsOnly()
    {
        QDBusConnection service = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-udisks"));
        QVERIFY(service.isConnected());
        FakeUDisks udisks;
        const QString blocks = kRoot + QStringLiteral("/block_devices/");
        udisks.objects = {
            {QDBusObjectPath(kStickDrive), {{QStringLiteral("org.freedesktop.UDisks2.Drive"), Drive(true, {})}}},
            {QDBusObjectPath(kDiskDrive),
             {{QStringLiteral("org.freedesktop.UDisks2.Drive"), Drive(false, QStringLiteral("sata"))}}},
            {QDBusObjectPath(blocks + QStringLiteral("sdb1")), Partition(kStickDrive, false, {})},
            {QDBusObjectPath(blocks + QStringLiteral("sdb2")),
             Partition(kStickDrive, false, {QByteArray("/media/muhe-kiosk/题库 2026")})},
            {QDBusObjectPath(blocks + QStringLiteral("sdb3")), Partition(kStickDrive, true, {})},
            {QDBusObjectPath(blocks + QStringLiteral("sdb4")), Partition(kStickDrive, false, {})},
            {QDBusObjectPath(blocks + QStringLiteral("sda1")), Partition(kDiskDrive, false, {})},
            {QDBusObjectPath(blocks + QStringLiteral("sda2")), Partition(kDiskDrive, false, {QByteArray("/")})},
        };
        udisks.mountsTo = {{blocks + QStringLiteral("sdb1"), QStringLiteral("/media/muhe-kiosk/MUHESTICK")}};
        QVERIFY(service.registerVirtualObject(kRoot, &udisks, QDBusConnection::SubPath));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.UDisks2")));

        const MediaScan found = scan();
        QVERIFY(found.folders.contains(QStringLiteral("/media/muhe-kiosk/MUHESTICK")));
        QVERIFY(found.folders.contains(QStringLiteral("/media/muhe-kiosk/题库 2026")));
        QVERIFY(!found.folders.contains(QStringLiteral("/")));
        QCOMPARE(udisks.mounts.size(), std::size_t(2));
        QCOMPARE(udisks.mounts[0].objectPath, blocks + QStringLiteral("sdb1"));
        QCOMPARE(udisks.mounts[1].objectPath, blocks + QStringLiteral("sdb4"));
        for (const FakeUDisks::MountCall& call : udisks.mounts) {
            QCOMPARE(call.options.value(QStringLiteral("options")).toString(), QStringLiteral("ro,nosymfollow"));
            QCOMPARE(call.options.value(QStringLiteral("auth.no_user_interaction")), QVariant(true));
        }
        QCOMPARE(found.problems.size(), 1);
        QVERIFY2(found.problems.front().contains(QLatin1String("sdb4")) &&
                     found.problems.front().contains(QLatin1String("bad superblock")),
                 qPrintable(found.problems.front()));

        service.unregisterService(QStringLiteral("org.freedesktop.UDisks2"));
        service.unregisterObject(kRoot, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-udisks"));
    }

    // The statistics' export: the stick's file system, mounted read-only by the bank
    // update, is unmounted and mounted again writable, and unmounted when let go; a
    // stick that will not mount for writing, and no stick at all, say so.
    void mountsAStickWritableForTheExport_data()
    {
        QTest::addColumn<bool>("mounted");  // mounted read-only before
        QTest::addColumn<bool>("mountsRw"); // udisks2 mounts it for writing
        QTest::addColumn<bool>("stick");    // a stick is plugged in at all
        QTest::addColumn<bool>("busy");     // its read-only mount will not go
        QTest::addColumn<int>("failure");   // WritableStick::Failure
        QTest::newRow("mounted read-only") << true << true << true << false << int(WritableStick::Failure::None);
        QTest::newRow("not mounted") << false << true << true << false << int(WritableStick::Failure::None);
        QTest::newRow("write-protected") << false << false << true << false << int(WritableStick::Failure::NotWritable);
        QTest::newRow("in use") << true << true << true << true << int(WritableStick::Failure::NotWritable);
        QTest::newRow("no stick") << false << false << false << false << int(WritableStick::Failure::NoStick);
    }

    void mountsAStickWritableForTheExport()
    {
        QFETCH(bool, mounted);
        QFETCH(bool, mountsRw);
        QFETCH(bool, stick);
        QFETCH(bool, busy);
        QFETCH(int, failure);
        QDBusConnection service = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-udisks"));
        QVERIFY(service.isConnected());
        FakeUDisks udisks;
        const QString sdb1 = kRoot + QStringLiteral("/block_devices/sdb1");
        udisks.objects = {
            {QDBusObjectPath(kDiskDrive),
             {{QStringLiteral("org.freedesktop.UDisks2.Drive"), Drive(false, QStringLiteral("sata"))}}},
            {QDBusObjectPath(kRoot + QStringLiteral("/block_devices/sda1")), Partition(kDiskDrive, false, {})},
        };
        if (stick) {
            udisks.objects.insert(QDBusObjectPath(kStickDrive),
                                  {{QStringLiteral("org.freedesktop.UDisks2.Drive"), Drive(true, {})}});
            udisks.objects.insert(
                QDBusObjectPath(sdb1),
                Partition(kStickDrive, false,
                          mounted ? QByteArrayList{QByteArray("/media/muhe-kiosk/U盘")} : QByteArrayList{}));
        }
        if (mountsRw)
            udisks.mountsTo = {{sdb1, QStringLiteral("/media/muhe-kiosk/U盘")}};
        if (busy)
            udisks.refuseUnmount = {sdb1};
        QVERIFY(service.registerVirtualObject(kRoot, &udisks, QDBusConnection::SubPath));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.UDisks2")));

        UDisksStickWriter writer;
        WritableStick got;
        int answers = 0;
        connect(&writer, &StickWriter::mounted, &writer, [&](const WritableStick& answer) {
            got = answer;
            ++answers;
        });
        writer.mountWritable();
        QTRY_COMPARE(answers, 1);
        QCOMPARE(int(got.failure), failure);
        QCOMPARE(udisks.unmounts, mounted ? QStringList{sdb1} : QStringList{});
        QCOMPARE(udisks.mounts.size(), std::size_t(stick && !busy ? 1 : 0));
        if (!udisks.mounts.empty()) {
            QCOMPARE(udisks.mounts[0].objectPath, sdb1);
            QCOMPARE(udisks.mounts[0].options.value(QStringLiteral("options")).toString(),
                     QStringLiteral("rw,nosymfollow"));
            QCOMPARE(udisks.mounts[0].options.value(QStringLiteral("auth.no_user_interaction")), QVariant(true));
        }
        if (got.failure == WritableStick::Failure::None) {
            QCOMPARE(got.folder, QString::fromUtf8("/media/muhe-kiosk/U盘"));
            QCOMPARE(got.device, sdb1);
            bool releasedOk = false;
            int releases = 0;
            connect(&writer, &StickWriter::released, &writer, [&](bool ok, const QString&) {
                releasedOk = ok;
                ++releases;
            });
            writer.release(got.device);
            QTRY_COMPARE(releases, 1);
            QVERIFY(releasedOk);
            QCOMPARE(udisks.unmounts.size(), mounted ? 2 : 1);
            QCOMPARE(udisks.unmounts.back(), sdb1);
        } else {
            QVERIFY(!got.problem.isEmpty());
        }

        service.unregisterService(QStringLiteral("org.freedesktop.UDisks2"));
        service.unregisterObject(kRoot, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-udisks"));
    }

    // A kiosk without udisks2 still lists what is mounted under /media; the
    // missing service is a line for the log, not a failure.
    void withoutUDisksTheScanStillEnds()
    {
        const MediaScan found = scan();
        QCOMPARE(found.problems.size(), 1);
        QVERIFY2(found.problems.front().startsWith(QLatin1String("udisks2 did not list the drives")),
                 qPrintable(found.problems.front()));
        for (const QString& folder : found.folders)
            QVERIFY(folder.startsWith(QLatin1String("/media/")) || folder.startsWith(QLatin1String("/run/media/")));
    }
};

QTEST_GUILESS_MAIN(TestUDisksMedia)
#include "tst_udisksmedia.moc"

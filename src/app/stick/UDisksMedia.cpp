// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stick/UDisksMedia.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QVariantMap>

using UDisksInterfaces = QMap<QString, QVariantMap>;
using UDisksObjects = QMap<QDBusObjectPath, UDisksInterfaces>;

namespace muhe::app {

namespace {

// The udisks2 bus name and the three interfaces read from the GetManagedObjects reply; kFilesystem
// is also the interface that Mount and Unmount are called on.
constexpr QLatin1String kService{"org.freedesktop.UDisks2"};
constexpr QLatin1String kBlock{"org.freedesktop.UDisks2.Block"};
constexpr QLatin1String kFilesystem{"org.freedesktop.UDisks2.Filesystem"};
constexpr QLatin1String kDrive{"org.freedesktop.UDisks2.Drive"};
// Mounting asks nobody for a password: a kiosk has nobody to answer.
constexpr int kCallMilliseconds = 20000;

// Gives the path text whether the variant holds a QDBusObjectPath or a plain string, so the drive
// lookup in Filesystems works for either form.
QString PathOf(const QVariant& value)
{
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// MountPoints is aay: byte strings that end in a NUL.
QStringList MountPointsOf(const QVariant& value)
{
    // Inside the a{sv} property map the aay may still be an unread QDBusArgument, which is
    // streamed into the list; any other form is taken as a list of byte arrays directly.
    QList<QByteArray> points;
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> points;
    else
        points = value.value<QList<QByteArray>>();
    QStringList result;
    for (QByteArray point : points) {
        // Trailing NULs are chopped, so "/media/x\0" becomes "/media/x"; a point left empty is
        // dropped, and decodeName turns the bytes into a QString by the local file-name encoding.
        while (point.endsWith('\0'))
            point.chop(1);
        if (!point.isEmpty())
            result.push_back(QFile::decodeName(point));
    }
    return result;
}

// Turns a GetManagedObjects reply into one UDisksFilesystem per object, looking up each block's
// drive object in the same reply for the removable and bus facts; the result follows the map's
// order of object paths.
std::vector<UDisksFilesystem> Filesystems(const UDisksObjects& objects)
{
    std::vector<UDisksFilesystem> result;
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        const UDisksInterfaces& interfaces = object.value();
        // Only an object that is both a block device and a file system can be mounted, so every
        // other object is skipped.
        if (!interfaces.contains(kFilesystem) || !interfaces.contains(kBlock))
            continue;
        const QVariantMap& block = interfaces[kBlock];
        UDisksFilesystem filesystem;
        filesystem.objectPath = object.key().path();
        filesystem.hintIgnore = block.value(QStringLiteral("HintIgnore")).toBool();
        filesystem.hintSystem = block.value(QStringLiteral("HintSystem")).toBool();
        filesystem.mountPoints = MountPointsOf(interfaces[kFilesystem].value(QStringLiteral("MountPoints")));
        const QString drivePath = PathOf(block.value(QStringLiteral("Drive")));
        // An empty Drive path is replaced by "/" so that a valid QDBusObjectPath is looked up;
        // when no object with the Drive interface is found, driveRemovable and onUsb keep their
        // false defaults and StickFilesystems drops the file system.
        const auto drive = objects.constFind(QDBusObjectPath(drivePath.isEmpty() ? QStringLiteral("/") : drivePath));
        if (drive != objects.cend() && drive.value().contains(kDrive)) {
            const QVariantMap& facts = drive.value()[kDrive];
            // Either flag makes the drive count as removable.
            filesystem.driveRemovable = facts.value(QStringLiteral("Removable")).toBool() ||
                                        facts.value(QStringLiteral("MediaRemovable")).toBool();
            // Compared with "usb" exactly, so any other or empty ConnectionBus leaves onUsb false.
            filesystem.onUsb = facts.value(QStringLiteral("ConnectionBus")).toString() == QLatin1String("usb");
        }
        result.push_back(filesystem);
    }
    return result;
}

// mountinfo writes a blank, a tab, a line end and a backslash as \040, \011, \012, \134.
QString Unescape(const QByteArray& field)
{
    // Decodes a backslash and three octal digits into one byte, e.g. "/media/my\040stick" becomes
    // "/media/my stick"; a backslash not followed by three octal digits is copied as it stands.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            // toInt with base 8 fails on a non-octal digit, so "\09x" is kept literally and only
            // the backslash is copied on this pass.
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += static_cast<char>(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    // The bytes are decoded only after all escapes are undone, so a multi-byte name written partly
    // as escapes decodes as a whole.
    return QFile::decodeName(out);
}

// Builds a call on the Filesystem interface with one a{sv} argument: "options" only when given
// (Unmount passes none) and always auth.no_user_interaction, so udisks2 answers with an error
// instead of waiting on a password prompt.
QDBusMessage FilesystemCall(const QString& objectPath, const QString& method, const QString& options)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, objectPath, kFilesystem, method);
    QVariantMap arguments;
    if (!options.isEmpty())
        arguments.insert(QStringLiteral("options"), options);
    arguments.insert(QStringLiteral("auth.no_user_interaction"), true);
    call << arguments;
    return call;
}

// The nested map types must be registered before QDBusPendingReply<UDisksObjects> can demarshal a
// GetManagedObjects reply; both constructors call this before any call is sent.
void RegisterUDisksTypes()
{
    qDBusRegisterMetaType<QVariantMap>();
    qDBusRegisterMetaType<UDisksInterfaces>();
    qDBusRegisterMetaType<UDisksObjects>();
}

} // namespace

// Keeps the file systems on a removable or USB drive, minus those udisks2 hints to ignore or marks
// as system, in the order given: an internal disk with Removable false and bus "ata" is dropped,
// and so is a USB drive with HintSystem set.
std::vector<UDisksFilesystem> StickFilesystems(const std::vector<UDisksFilesystem>& all)
{
    std::vector<UDisksFilesystem> sticks;
    for (const UDisksFilesystem& filesystem : all) {
        if ((filesystem.driveRemovable || filesystem.onUsb) && !filesystem.hintIgnore && !filesystem.hintSystem)
            sticks.push_back(filesystem);
    }
    return sticks;
}

QStringList MediaMountPoints(const QByteArray& mountInfo)
{
    QStringList points;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // ID PARENT MAJOR:MINOR ROOT MOUNTPOINT ...
        const QList<QByteArray> fields = line.split(' ');
        // Field 4, counted from zero, is the mount point; lines with fewer than five
        // blank-separated fields, such as the empty piece after the final line end, are skipped.
        if (fields.size() < 5)
            continue;
        const QString point = Unescape(fields[4]);
        // The trailing slash in each prefix keeps "/media" itself and names like "/mediafoo" out;
        // a mount point seen twice is listed once.
        if ((point.startsWith(QLatin1String("/media/")) || point.startsWith(QLatin1String("/run/media/"))) &&
            !points.contains(point))
            points.push_back(point);
    }
    return points;
}

UDisksMedia::UDisksMedia(QObject* parent) : RemovableMedia(parent)
{
    RegisterUDisksTypes();
}

void UDisksMedia::scan()
{
    // A scan under way is not restarted: the caller gets its answer from the scanned() of the one
    // running.
    if (m_scanning)
        return;
    m_scanning = true;
    // Reset so that the problems and folders of an earlier scan never carry over.
    m_scan = MediaScan{};
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without the system bus nothing can be mounted, but finishWhenDone still adds what
    // /proc/self/mountinfo shows under /media and /run/media.
    if (!bus.isConnected()) {
        m_scan.problems.push_back(QStringLiteral("no system bus: only drives mounted already are looked at"));
        finishWhenDone();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/UDisks2"),
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects"));
    // The watcher is parented to this and deleted by its handler through deleteLater.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &UDisksMedia::objectsListed);
}

void UDisksMedia::objectsListed(QDBusPendingCallWatcher* call)
{
    // deleteLater, not delete: the watcher is still in its finished emission.
    call->deleteLater();
    const QDBusPendingReply<UDisksObjects> reply = *call;
    if (reply.isError()) {
        m_scan.problems.push_back(QStringLiteral("udisks2 did not list the drives: ") + reply.error().message());
        finishWhenDone();
        return;
    }
    // A stick already mounted contributes its first mount point; an unmounted one is mounted
    // read-only and its folder is added later by mounted().
    for (const UDisksFilesystem& stick : StickFilesystems(Filesystems(reply.value()))) {
        if (stick.mountPoints.isEmpty())
            mount(stick.objectPath);
        else
            m_scan.folders.append(stick.mountPoints.front());
    }
    // If no mount was started, m_mountsPending is zero and the scan ends here; otherwise the last
    // mounted() answer ends it.
    finishWhenDone();
}

void UDisksMedia::mount(const QString& objectPath)
{
    // Read-only: the quiz only reads a stick, and a stick pulled out then loses nothing.
    // No link on it is followed (nosymfollow, which udisks2 allows for every file
    // system): its files are the stick's own.
    const QDBusMessage call = FilesystemCall(objectPath, QStringLiteral("Mount"), QStringLiteral("ro,nosymfollow"));
    // Counted before the call goes out, so the finishWhenDone at the end of objectsListed sees the
    // mount and waits for it.
    ++m_mountsPending;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, kCallMilliseconds), this);
    // objectPath is captured by copy, because the reference passed in may be gone by the time the
    // reply comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, objectPath](QDBusPendingCallWatcher* done) { mounted(done, objectPath); });
}

void UDisksMedia::mounted(QDBusPendingCallWatcher* call, const QString& objectPath)
{
    call->deleteLater();
    // Decremented on failure as well as success, so a mount that fails never leaves the scan
    // waiting.
    --m_mountsPending;
    // udisks2's Mount answers with the folder it mounted the file system at.
    const QDBusPendingReply<QString> reply = *call;
    if (reply.isError())
        m_scan.problems.push_back(QStringLiteral("%1 did not mount: %2").arg(objectPath, reply.error().message()));
    else
        m_scan.folders.append(reply.value());
    finishWhenDone();
}

void UDisksMedia::finishWhenDone()
{
    // Returns while mounts are outstanding; each mounted() calls in again, and only the call that
    // sees zero emits scanned().
    if (m_mountsPending > 0)
        return;
    // An automounter's mounts, and those udisks2 does not count as removable
    // but that sit where removable media are mounted.
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    if (mountInfo.open(QIODevice::ReadOnly)) {
        for (const QString& point : MediaMountPoints(mountInfo.readAll())) {
            // Folders from udisks2 come first and mountinfo adds only points not yet listed, so a
            // stick known to both appears once; if mountinfo cannot be opened, the udisks2 folders
            // stand alone.
            if (!m_scan.folders.contains(point))
                m_scan.folders.push_back(point);
        }
    }
    // Cleared before the emit so that a scan() asked for after this answer is accepted.
    m_scanning = false;
    Q_EMIT scanned(m_scan);
}

UDisksStickWriter::UDisksStickWriter(QObject* parent) : StickWriter(parent)
{
    RegisterUDisksTypes();
}

void UDisksStickWriter::mountWritable()
{
    // One request at a time: a second call before mounted() is ignored, and each path below ends
    // in mounted(), through fail() or success, which clears m_busy.
    if (m_busy)
        return;
    m_busy = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        fail(WritableStick::Failure::NoStick, QStringLiteral("no system bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/UDisks2"),
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &UDisksStickWriter::objectsListed);
}

void UDisksStickWriter::objectsListed(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const QDBusPendingReply<UDisksObjects> reply = *call;
    if (reply.isError()) {
        fail(WritableStick::Failure::NoStick,
             QStringLiteral("udisks2 did not list the drives: ") + reply.error().message());
        return;
    }
    // Only the first stick of the reply is used, in object-path order.
    const std::vector<UDisksFilesystem> sticks = StickFilesystems(Filesystems(reply.value()));
    if (sticks.empty()) {
        fail(WritableStick::Failure::NoStick, QStringLiteral("no stick"));
        return;
    }
    const UDisksFilesystem& stick = sticks.front();
    // An unmounted stick is mounted writable at once; a mounted one is unmounted first, below.
    if (stick.mountPoints.isEmpty()) {
        mountForWriting(stick.objectPath);
        return;
    }
    // Mounted read-only for the bank update (or by an automounter): let go first, as a
    // file system is mounted once.
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::systemBus().asyncCall(FilesystemCall(stick.objectPath, QStringLiteral("Unmount"), {}),
                                               kCallMilliseconds),
        this);
    // Copied out, as stick refers into sticks, which is gone before the unmount answers.
    const QString objectPath = stick.objectPath;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, objectPath](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<> unmounted = *done;
        // A refused unmount leaves the stick as it was and is reported as NotWritable, without a
        // mount attempt.
        if (unmounted.isError())
            fail(WritableStick::Failure::NotWritable,
                 QStringLiteral("%1 did not unmount: %2").arg(objectPath, unmounted.error().message()));
        else
            mountForWriting(objectPath);
    });
}

// Mounts "rw,nosymfollow"; on success the reply's folder and this objectPath go out as folder and
// device, and that device is what release() later unmounts.
void UDisksStickWriter::mountForWriting(const QString& objectPath)
{
    // Writable for the export alone; still no link on the stick is followed.
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::systemBus().asyncCall(
            FilesystemCall(objectPath, QStringLiteral("Mount"), QStringLiteral("rw,nosymfollow")), kCallMilliseconds),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, objectPath](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QString> reply = *done;
        if (reply.isError()) {
            fail(WritableStick::Failure::NotWritable,
                 QStringLiteral("%1 did not mount for writing: %2").arg(objectPath, reply.error().message()));
            return;
        }
        // Cleared before the emit so a slot of mounted() may ask for another mount.
        m_busy = false;
        WritableStick stick;
        stick.folder = reply.value();
        stick.device = objectPath;
        Q_EMIT mounted(stick);
    });
}

// Every failure answers through mounted() with an empty folder and device, so the caller waits on
// one signal; m_busy is cleared first.
void UDisksStickWriter::fail(WritableStick::Failure failure, const QString& problem)
{
    m_busy = false;
    WritableStick stick;
    stick.failure = failure;
    stick.problem = problem;
    Q_EMIT mounted(stick);
}

// Not guarded by m_busy: it unmounts whatever object path it is given, normally
// WritableStick.device.
void UDisksStickWriter::release(const QString& device)
{
    // Unmounting writes out what the file system still holds: then the stick may go.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(
                                        FilesystemCall(device, QStringLiteral("Unmount"), {}), kCallMilliseconds),
                                    this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, device](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<> reply = *done;
        // ok with an empty problem when the unmount succeeded; otherwise the problem names the
        // device and carries udisks2's message.
        Q_EMIT released(!reply.isError(),
                        reply.isError() ? QStringLiteral("%1 did not unmount: %2").arg(device, reply.error().message())
                                        : QString());
    });
}

} // namespace muhe::app

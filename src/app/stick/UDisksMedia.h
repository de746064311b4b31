// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Removable drives through udisks2 on the system bus, and file systems an
// automounter (or an operator's shell) already mounted under /media or /run/media.

#include "stick/RemovableMedia.h"
#include "stick/StickWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QDBusPendingCallWatcher;

namespace muhe::app {

// A file system udisks2 knows of, with the facts of its block device and drive.
struct UDisksFilesystem
{
    QString objectPath;
    bool driveRemovable = false; // Removable or MediaRemovable
    bool onUsb = false;          // the drive's ConnectionBus is "usb"
    bool hintIgnore = false;
    bool hintSystem = false;
    QStringList mountPoints;
};

// The file systems on a stick: on a removable drive or the USB bus, and not
// marked for the system or to be ignored.
std::vector<UDisksFilesystem> StickFilesystems(const std::vector<UDisksFilesystem>& all);

// The mount points under /media/ or /run/media/ in the text of /proc/self/mountinfo.
QStringList MediaMountPoints(const QByteArray& mountInfo);

class UDisksMedia final : public RemovableMedia
{
    Q_OBJECT

public:
    explicit UDisksMedia(QObject* parent = nullptr);
    void scan() override;

private:
    void objectsListed(QDBusPendingCallWatcher* call);
    void mount(const QString& objectPath);
    void mounted(QDBusPendingCallWatcher* call, const QString& objectPath);
    void finishWhenDone();

    bool m_scanning = false;
    int m_mountsPending = 0;
    MediaScan m_scan;
};

// The statistics' export: the stick's file system mounted "rw,nosymfollow" through
// udisks2 for the write, and unmounted after it.
class UDisksStickWriter final : public StickWriter
{
    Q_OBJECT

public:
    explicit UDisksStickWriter(QObject* parent = nullptr);
    void mountWritable() override;
    void release(const QString& device) override;

private:
    void objectsListed(QDBusPendingCallWatcher* call);
    void mountForWriting(const QString& objectPath);
    void fail(WritableStick::Failure failure, const QString& problem);

    bool m_busy = false;
};

} // namespace muhe::app

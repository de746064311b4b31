// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A stick made writable for one write and let go after it: the statistics' export.
// Sticks are otherwise only read (RemovableMedia mounts them read-only), so a stick
// pulled out at any other time loses nothing.

#include <QObject>
#include <QString>

namespace muhe::app {

struct WritableStick
{
    enum class Failure {
        None,
        NoStick,     // no stick is plugged in
        NotWritable, // the stick would not mount for writing (a write-protect switch, a damaged file system)
    };
    Failure failure = Failure::None;
    // Where the stick is mounted for writing, and what release() is given.
    QString folder;
    QString device;
    // What went wrong, for the log.
    QString problem;
};

class StickWriter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Mounts the first stick found for writing, unmounting a read-only mount of it
    // first; answers with mounted(), later or at once.
    virtual void mountWritable() = 0;
    // Unmounts what mountWritable() mounted, so that the stick may be pulled out;
    // answers with released().
    virtual void release(const QString& device) = 0;

Q_SIGNALS:
    void mounted(const muhe::app::WritableStick& stick);
    void released(bool ok, const QString& problem);
};

} // namespace muhe::app

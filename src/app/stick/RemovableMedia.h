// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The removable drives the operator plugged in, as folders to look in. Nothing is
// mounted or read before the operator asks: scan() is the asking.

#include <QObject>
#include <QString>
#include <QStringList>

namespace muhe::app {

struct MediaScan
{
    // The top folders of the file systems found, mounted ones and newly mounted ones.
    QStringList folders;
    // One line each for the log: a drive that would not mount, a bus that did not answer.
    QStringList problems;
};

class RemovableMedia : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Looks for the drives, mounting those not yet mounted read-only, and answers
    // with scanned(), later or at once.
    virtual void scan() = 0;

Q_SIGNALS:
    void scanned(const muhe::app::MediaScan& scan);
};

} // namespace muhe::app

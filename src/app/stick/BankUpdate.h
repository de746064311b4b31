// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Writing a new bank from a stick into the bank folder, or bringing the previous
// one back: through the bank update step in the kiosk session, through the bank
// tool on the desktop. Either way the bank tool writes crash-safe and keeps the
// last three replaced banks (dict.dat.previous, .2, .3), which restores step back
// through; the quiz only reloads afterwards.

#include "stick/BankToolOutput.h"

#include <QObject>
#include <QString>

namespace muhe::app {

struct UpdateResult
{
    bool ok = false;
    bool restored = false; // a restore, else a pack
    PackSummary pack;
    UpdateError error = UpdateError::Failed;
    // What the tool or the step said, for the log.
    QString detail;
};

class BankUpdate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // False when this run cannot change the bank at all (the desktop user may
    // not write the bank folder): the panel greys its buttons.
    virtual bool mayWrite() const = 0;
    // Each ends in exactly one finished(); a second request while one runs is refused.
    // file lies on the stick mounted at stickFolder.
    virtual void pack(const QString& stickFolder, const QString& file) = 0;
    virtual void restore() = 0;

Q_SIGNALS:
    void progress(const QString& text);
    void finished(const muhe::app::UpdateResult& result);
};

} // namespace muhe::app

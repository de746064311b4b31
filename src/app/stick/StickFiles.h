// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The files on a stick that the bank tool can read.

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <vector>

namespace muhe::app {

struct StickFile
{
    QString path;      // absolute
    QString shownName; // the stick's folder name, then the path on it
    qint64 size = 0;
    QDateTime modified;
};

// How much of a stick the listing looks at: a stick can hold any number of files,
// and every entry costs a look at a slow drive.
struct StickListingLimits
{
    int entries = 4000;  // files and folders, over all the sticks
    int levelsBelow = 1; // folders below a stick's top that are looked into
};

struct StickListing
{
    std::vector<StickFile> files; // by shown name
    bool stoppedEarly = false;    // the entries ran out before every folder was seen
};

// Spreadsheets, CSV, GIFT, Aiken and bank text by their extension; not the
// copies that Excel (~$) and macOS (._) leave beside a file.
bool IsBankInput(const QString& fileName);

// The inputs in each folder's top and the levels below it that the limits allow.
StickListing ListBankInputs(const QStringList& folders, const StickListingLimits& limits = {});

// ListBankInputs on a thread of its own, so that a slow or crowded stick never holds
// up the window; listed() comes in this object's thread, for the latest list() only.
class StickLister final : public QObject
{
    Q_OBJECT

public:
    explicit StickLister(StickListingLimits limits = {}, QObject* parent = nullptr);
    // Waits for a listing under way: its entries are bounded.
    ~StickLister() override;
    StickLister(const StickLister&) = delete;
    StickLister& operator=(const StickLister&) = delete;

    void list(const QStringList& folders);
    // The listing under way is not wanted any more.
    void forget() { ++m_run; }

Q_SIGNALS:
    void listed(const muhe::app::StickListing& listing);
    // From the worker thread; listed() passes on the latest.
    void workerDone(quint64 run, const muhe::app::StickListing& listing);

private:
    StickListingLimits m_limits;
    quint64 m_run = 0;
    QList<QPointer<QThread>> m_workers;
};

} // namespace muhe::app

Q_DECLARE_METATYPE(muhe::app::StickListing)

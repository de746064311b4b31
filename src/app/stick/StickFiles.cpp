// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stick/StickFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace muhe::app {

namespace {

// Breadth first: every stick's top before the folders below it, so that a crowded
// folder takes the entries only of what lies deeper than the files at the top.
class Listing final
{
public:
    explicit Listing(const StickListingLimits& limits) : m_entriesLeft(limits.entries) {}

    void add(const QStringList& folders, int levelsBelow)
    {
        for (const QString& folder : folders)
            m_pending.push_back({folder, QDir(folder).dirName(), levelsBelow});
        for (std::size_t next = 0; next < m_pending.size() && !m_result.stoppedEarly; ++next) {
            const Folder folder = m_pending[next]; // a copy: addInputs adds to m_pending
            addInputs(folder);
        }
    }

    StickListing take()
    {
        std::stable_sort(m_result.files.begin(), m_result.files.end(),
                         [](const StickFile& a, const StickFile& b) { return a.shownName < b.shownName; });
        return std::move(m_result);
    }

private:
    struct Folder
    {
        QString path;
        QString shownName;
        int levelsBelow;
    };

    void addInputs(const Folder& folder)
    {
        // Hidden entries stay out: a stick's system folders and the ._ copies. An
        // iterator, not a list, so that a folder of a million entries is never held.
        QDirIterator entries(folder.path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            if (m_entriesLeft <= 0) {
                m_result.stoppedEarly = true;
                return;
            }
            --m_entriesLeft;
            const QFileInfo entry = entries.nextFileInfo();
            // A link could lead off the stick; the files of a stick are its own.
            if (entry.isSymLink())
                continue;
            const QString shown = folder.shownName + QLatin1Char('/') + entry.fileName();
            if (entry.isDir()) {
                if (folder.levelsBelow > 0)
                    m_pending.push_back({entry.absoluteFilePath(), shown, folder.levelsBelow - 1});
            } else if (entry.isFile() && IsBankInput(entry.fileName())) {
                m_result.files.push_back({entry.absoluteFilePath(), shown, entry.size(), entry.lastModified()});
            }
        }
    }

    int m_entriesLeft;
    std::vector<Folder> m_pending;
    StickListing m_result;
};

} // namespace

bool IsBankInput(const QString& fileName)
{
    if (fileName.startsWith(QLatin1String("~$")) || fileName.startsWith(QLatin1Char('.')))
        return false;
    static const QStringList kExtensions{QStringLiteral("xlsx"), QStringLiteral("csv"),  QStringLiteral("tsv"),
                                         QStringLiteral("txt"),  QStringLiteral("gift"), QStringLiteral("aiken")};
    return kExtensions.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

StickListing ListBankInputs(const QStringList& folders, const StickListingLimits& limits)
{
    Listing listing(limits);
    listing.add(folders, limits.levelsBelow);
    return listing.take();
}

StickLister::StickLister(StickListingLimits limits, QObject* parent) : QObject(parent), m_limits(limits)
{
    qRegisterMetaType<StickListing>();
    connect(
        this, &StickLister::workerDone, this,
        [this](quint64 run, const StickListing& listing) {
            if (run == m_run)
                Q_EMIT listed(listing);
        },
        Qt::QueuedConnection);
}

StickLister::~StickLister()
{
    for (const QPointer<QThread>& worker : m_workers) {
        if (worker)
            worker->wait();
    }
}

void StickLister::list(const QStringList& folders)
{
    const quint64 run = ++m_run;
    const StickListingLimits limits = m_limits;
    QThread* worker =
        QThread::create([this, folders, limits, run] { Q_EMIT workerDone(run, ListBankInputs(folders, limits)); });
    worker->setParent(this);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_workers.removeAll(QPointer<QThread>());
    m_workers.append(worker);
    worker->start();
}

} // namespace muhe::app

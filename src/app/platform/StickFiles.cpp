// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/StickFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace muhe::app {

namespace {

void AddInputs(const QDir& folder, const QString& shownPrefix, int levelsBelow, std::vector<StickFile>& files)
{
    // Hidden entries stay out: a stick's system folders and the ._ copies.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // A link could lead off the stick; the files of a stick are its own.
        if (entry.isSymLink())
            continue;
        const QString shown = shownPrefix + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (levelsBelow > 0)
                AddInputs(QDir(entry.absoluteFilePath()), shown, levelsBelow - 1, files);
        } else if (entry.isFile() && IsBankInput(entry.fileName())) {
            files.push_back({entry.absoluteFilePath(), shown, entry.size(), entry.lastModified()});
        }
    }
}

} // namespace

bool IsBankInput(const QString& fileName)
{
    if (fileName.startsWith(QLatin1String("~$")) || fileName.startsWith(QLatin1Char('.')))
        return false;
    static const QStringList kExtensions{QStringLiteral("xlsx"), QStringLiteral("csv"),  QStringLiteral("tsv"),
                                         QStringLiteral("txt"),  QStringLiteral("gift"), QStringLiteral("aiken")};
    return kExtensions.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

std::vector<StickFile> ListBankInputs(const QStringList& folders)
{
    std::vector<StickFile> files;
    for (const QString& folder : folders)
        AddInputs(QDir(folder), QDir(folder).dirName(), 1, files);
    std::stable_sort(files.begin(), files.end(),
                     [](const StickFile& a, const StickFile& b) { return a.shownName < b.shownName; });
    return files;
}

} // namespace muhe::app

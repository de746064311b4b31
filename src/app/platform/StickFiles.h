// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The files on a stick that the bank tool can read.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace muhe::app {

struct StickFile
{
    QString path;      // absolute
    QString shownName; // the stick's folder name, then the path on it
    qint64 size = 0;
    QDateTime modified;
};

// Spreadsheets, CSV, GIFT, Aiken and bank text by their extension; not the
// copies that Excel (~$) and macOS (._) leave beside a file.
bool IsBankInput(const QString& fileName);

// The inputs in each folder's top and one level below, by shown name.
std::vector<StickFile> ListBankInputs(const QStringList& folders);

} // namespace muhe::app

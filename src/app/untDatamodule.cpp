// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "untDatamodule.h"

#include "bank/BankFolder.h"
#include "common/Files.h"
#include "platform/Utilities.h"

namespace muhe::app {

TDataModule2::TDataModule2(const Platform& platform, QObject* parent) : QObject(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("DataModule2"));
    DataModuleCreate();
}

void TDataModule2::DataModuleCreate()
{
    // Banks copied from other systems may arrive as DATA/DICT.DAT: names that
    // differ only in case are found too when the exact one is missing.
    const muhe::BankPaths files = muhe::BankFolder::BesideProgram(GetAppPath(m_platform)).files();
    DictFileName = files.dictFileName;
    Dict2FileName = files.dict2FileName;
}

} // namespace muhe::app

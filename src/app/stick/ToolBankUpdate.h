// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The desktop's way: the bank tool itself packs into, or restores, the bank folder
// beside the program, when the user may write that folder.

#include "stick/BankTool.h"
#include "stick/BankUpdate.h"

#include <QString>

namespace muhe::app {

class ToolBankUpdate final : public BankUpdate
{
    Q_OBJECT

public:
    ToolBankUpdate(const QString& tool, QString bankFolder, QObject* parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_process.setTimeout(timeout); }
    bool mayWrite() const override;
    void pack(const QString& stickFolder, const QString& file) override;
    void restore() override;

private:
    void done(const ToolRun& run);

    QString m_bankFolder;
    ToolProcess m_process;
    bool m_restoring = false;
};

} // namespace muhe::app

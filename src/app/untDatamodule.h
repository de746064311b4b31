// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <string>

namespace muhe::app {

// Knows where the two bank files lie: in data/ beside the executable.
class TDataModule2 final : public QObject
{
    Q_OBJECT

public:
    explicit TDataModule2(const Platform& platform, QObject* parent = nullptr);

    void DataModuleCreate();

    std::string DictFileName;
    std::string Dict2FileName;

private:
    const Platform& m_platform;
};

} // namespace muhe::app

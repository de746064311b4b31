// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The kiosk session's way: the quiz may not write the bank folder, so it asks the
// bank update step behind a socket, one line for one request, and reads its
// progress lines and its one answer. The quiz opens the stick's file and its folder
// itself, as the kiosk user, and sends both open with the line: the step resolves no
// path; the bank tool finds the pictures a CSV names below the folder.

#include "stick/BankUpdate.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QString>
#include <QTimer>
#include <chrono>
#include <vector>

namespace muhe::app {

// The socket MUHE_BANK_UPDATE_SOCKET names, else the package's.
QString BankUpdateSocketPath();

class StepBankUpdate final : public BankUpdate
{
    Q_OBJECT

public:
    explicit StepBankUpdate(QString socketPath, QObject* parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_timer.setInterval(timeout); }
    // The step writes; the quiz only needs to reach it, which shows on asking.
    bool mayWrite() const override { return true; }
    void pack(const QString& stickFolder, const QString& file) override;
    void restore() override;

private:
    // files: the stick's file and its folder, or none.
    void send(const QByteArray& request, bool restoring, const std::vector<int>& files = {});
    void readLines();
    void fail(UpdateError error, const QString& detail);
    void finish(const UpdateResult& result);

    QString m_socketPath;
    QLocalSocket m_socket;
    QTimer m_timer;
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_restoring = false;
};

} // namespace muhe::app

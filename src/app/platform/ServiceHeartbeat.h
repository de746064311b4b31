// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What the service manager that started the program hears from it: that it is
// ready, and then, for as long as its event loop turns, that it is alive. A loop
// that hangs stops the pings, and the manager's watchdog starts the program anew.

#include <QObject>
#include <QTimer>
#include <chrono>

namespace muhe::app {

class ServiceManager
{
public:
    virtual ~ServiceManager() = default;
    // Whether a manager listens at all; nothing is sent otherwise.
    virtual bool listens() const = 0;
    // How long the manager waits for a sign of life before it ends the program;
    // zero when it does not watch.
    virtual std::chrono::microseconds watchdogTimeout() const = 0;
    virtual void notifyReady() = 0;
    virtual void notifyAlive() = 0;
};

// Tells the manager "ready" once the event loop runs and "alive" from a timer on
// that loop at half the watchdog's time. Timers run in the nested loops of modal
// windows too, so a message waiting for a touch keeps the pings coming.
class ServiceHeartbeat final : public QObject
{
    Q_OBJECT

public:
    explicit ServiceHeartbeat(ServiceManager& manager, QObject* parent = nullptr);

    // Does nothing when no manager listens.
    void start();
    // Milliseconds between two "alive"; 0 when none is sent.
    int pingInterval() const { return m_pings.isActive() ? m_pings.interval() : 0; }

private:
    ServiceManager& m_manager;
    QTimer m_pings;
};

} // namespace muhe::app

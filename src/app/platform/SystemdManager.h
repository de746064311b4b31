// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/ServiceHeartbeat.h"

namespace muhe::app {

// systemd, through libsystemd's sd_notify: it listens when it gave the program a
// socket (NOTIFY_SOCKET), and watches when the unit sets a watchdog time
// (WATCHDOG_USEC, for this process when WATCHDOG_PID names one).
class SystemdManager final : public ServiceManager
{
public:
    bool listens() const override;
    std::chrono::microseconds watchdogTimeout() const override;
    void notifyReady() override;
    void notifyAlive() override;
};

} // namespace muhe::app

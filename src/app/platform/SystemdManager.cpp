// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/SystemdManager.h"

#include <QtGlobal>
#include <cstdint>
#include <systemd/sd-daemon.h>

namespace muhe::app {

bool SystemdManager::listens() const
{
    return !qEnvironmentVariableIsEmpty("NOTIFY_SOCKET");
}

std::chrono::microseconds SystemdManager::watchdogTimeout() const
{
    uint64_t microseconds = 0;
    if (sd_watchdog_enabled(0, &microseconds) <= 0)
        return std::chrono::microseconds(0);
    return std::chrono::microseconds(microseconds);
}

// A lost message is no reason to stop: the manager's own timeout decides.
void SystemdManager::notifyReady()
{
    sd_notify(0, "READY=1");
}

void SystemdManager::notifyAlive()
{
    sd_notify(0, "WATCHDOG=1");
}

} // namespace muhe::app

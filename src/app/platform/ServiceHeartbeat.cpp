// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/ServiceHeartbeat.h"

#include <algorithm>

namespace muhe::app {

ServiceHeartbeat::ServiceHeartbeat(ServiceManager& manager, QObject* parent) : QObject(parent), m_manager(manager)
{
    connect(&m_pings, &QTimer::timeout, this, [this] { m_manager.notifyAlive(); });
}

void ServiceHeartbeat::start()
{
    if (!m_manager.listens())
        return;
    using namespace std::chrono;
    const auto timeout = duration_cast<milliseconds>(m_manager.watchdogTimeout());
    const bool watched = timeout.count() > 0;
    // Queued: "ready" means the event loop runs, whichever loop that is. A running
    // loop is alive too, and the first ping is not left to half the timeout: the
    // start-up before it already took part of the watchdog's time.
    QTimer::singleShot(0, this, [this, watched] {
        m_manager.notifyReady();
        if (watched)
            m_manager.notifyAlive();
    });
    if (watched)
        m_pings.start(std::max(timeout / 2, milliseconds(1)));
}

} // namespace muhe::app

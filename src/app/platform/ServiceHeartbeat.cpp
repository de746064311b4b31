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
    // Queued: "ready" means the event loop runs, whichever loop that is.
    QTimer::singleShot(0, this, [this] { m_manager.notifyReady(); });
    using namespace std::chrono;
    const auto timeout = duration_cast<milliseconds>(m_manager.watchdogTimeout());
    if (timeout.count() <= 0)
        return;
    m_pings.start(std::max(timeout / 2, milliseconds(1)));
}

} // namespace muhe::app

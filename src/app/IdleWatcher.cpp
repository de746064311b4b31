// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "IdleWatcher.h"

#include "platform/ErrorBoundary.h"
#include "settings/OperatorSettings.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace muhe::app {

namespace {

bool IsInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // Only what comes from the window system: Qt's own synthetic events (a
        // widget shown under the pointer) are no visitor's doing.
        return event.spontaneous();
    default:
        return false;
    }
}

} // namespace

IdleWatcher::IdleWatcher(const Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_clock(kDefaultIdleSeconds)
{
    setObjectName(QStringLiteral("idleWatcher"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_platform.errors.guard([this] { check(); }); });
    QCoreApplication::instance()->installEventFilter(this);
}

IdleWatcher::~IdleWatcher()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void IdleWatcher::setIdleSeconds(int32_t seconds)
{
    m_clock.setIdleSeconds(seconds);
    setArmed(m_armed);
}

void IdleWatcher::setArmed(bool armed)
{
    m_armed = armed;
    m_shownSeconds = 0;
    m_clock.restart(m_platform.ticks.tickCount());
    lookAgainLater();
}

bool IdleWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (m_armed && IsInput(*event))
        m_platform.errors.guard([this] { inputSeen(); });
    return QObject::eventFilter(watched, event);
}

void IdleWatcher::inputSeen()
{
    m_clock.restart(m_platform.ticks.tickCount());
    if (m_shownSeconds > 0) {
        m_shownSeconds = 0;
        Q_EMIT countdownCancelled();
    }
    // A timer still set for the old moment fires early and simply looks again:
    // no timer has to be restarted for every mouse movement.
    if (!m_timer.isActive())
        lookAgainLater();
}

void IdleWatcher::check()
{
    if (!m_armed)
        return;
    const uint32_t now = m_platform.ticks.tickCount();
    switch (m_clock.phase(now)) {
    case IdleClock::Phase::Off:
    case IdleClock::Phase::Quiet:
        break;
    case IdleClock::Phase::Countdown: {
        const int32_t left = m_clock.secondsLeft(now);
        if (left != m_shownSeconds) {
            m_shownSeconds = left;
            Q_EMIT countdownChanged(left);
        }
        break;
    }
    case IdleClock::Phase::Expired:
        m_armed = false;
        m_shownSeconds = 0;
        m_timer.stop();
        Q_EMIT expired();
        return;
    }
    lookAgainLater();
}

void IdleWatcher::lookAgainLater()
{
    const int64_t wait = m_armed ? m_clock.millisecondsToNextChange(m_platform.ticks.tickCount()) : -1;
    if (wait < 0) {
        m_timer.stop();
        return;
    }
    // A little late rather than early, so that one look is enough.
    m_timer.start(static_cast<int>(std::min<int64_t>(wait + 5, 3600 * 1000)));
}

} // namespace muhe::app

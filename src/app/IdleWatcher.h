// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"
#include "quiz/IdleClock.h"

#include <QObject>
#include <QTimer>

namespace muhe::app {

// Watches the whole application for input (mouse, touch, keys) and says when the
// screen has gone untouched for the operator's idle time: first a countdown over
// the last seconds, then the expiry. It counts only while armed, and arming starts
// the count afresh. Time is read from the platform's tick counter; the timer only
// says when to look again, so tests move a fake counter and call check().
class IdleWatcher final : public QObject
{
    Q_OBJECT

public:
    IdleWatcher(const Platform& platform, QObject* parent = nullptr);
    ~IdleWatcher() override;

    void setIdleSeconds(int32_t seconds);
    int32_t idleSeconds() const { return m_clock.idleSeconds(); }

    void setArmed(bool armed);

    // Looks at the tick counter now and says what changed.
    void check();

Q_SIGNALS:
    // The countdown shows, or moved on to fewer seconds.
    void countdownChanged(int secondsLeft);
    // Input came while the countdown showed.
    void countdownCancelled();
    // The idle time is over; the watcher is disarmed until armed again.
    void expired();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void inputSeen();
    void lookAgainLater();

    const Platform& m_platform;
    IdleClock m_clock;
    QTimer m_timer;
    bool m_armed = false;
    int32_t m_shownSeconds = 0;
};

} // namespace muhe::app

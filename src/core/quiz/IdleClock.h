// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <cstdint>

namespace muhe {

// How long the screen has gone untouched, on a millisecond tick counter that may
// wrap, and what the idle return should show for it: nothing, a countdown over the
// last seconds, or the return itself. The counter is read by the caller, so tests
// drive the clock with any numbers they like.
class IdleClock final
{
public:
    enum class Phase {
        Off,       // the idle time is 0: never return
        Quiet,     // before the countdown
        Countdown, // the last seconds: the countdown shows
        Expired,   // time to go back to the start screen
    };

    explicit IdleClock(int32_t idleSeconds = 0) : m_idleSeconds(idleSeconds) {}

    void setIdleSeconds(int32_t idleSeconds) { m_idleSeconds = idleSeconds; }
    int32_t idleSeconds() const { return m_idleSeconds; }

    // Input seen at tick now: the count starts again.
    void restart(uint32_t now) { m_start = now; }

    Phase phase(uint32_t now) const;
    // Whole seconds left, rounded up (10 … 1 for the usual countdown); 0 outside it.
    int32_t secondsLeft(uint32_t now) const;
    // Milliseconds from now until the phase or the seconds left change next;
    // -1 when nothing will change (off or expired).
    int64_t millisecondsToNextChange(uint32_t now) const;

    // The countdown covers the last 10 seconds, or the last half of an idle time
    // under 20 seconds, so that it never fills the whole wait.
    int64_t countdownMilliseconds() const;

private:
    int64_t idleMilliseconds() const { return int64_t{m_idleSeconds} * 1000; }
    // Unsigned subtraction keeps the elapsed time right across the counter's wrap.
    int64_t elapsed(uint32_t now) const { return static_cast<uint32_t>(now - m_start); }

    int32_t m_idleSeconds;
    uint32_t m_start = 0;
};

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "IdleClock.h"

namespace muhe {

int64_t IdleClock::countdownMilliseconds() const
{
    constexpr int32_t kCountdownSeconds = 10;
    // Example: idle 12 s gives a 6000 ms countdown, idle 5 s gives 2500 ms, idle 20 s or more
    // gives 10000 ms.
    return m_idleSeconds < 2 * kCountdownSeconds ? idleMilliseconds() / 2 : int64_t{kCountdownSeconds} * 1000;
}

IdleClock::Phase IdleClock::phase(uint32_t now) const
{
    if (m_idleSeconds <= 0)
        return Phase::Off;
    const int64_t passed = elapsed(now);
    // Tested before the countdown, so the end of the wait counts as Expired.
    if (passed >= idleMilliseconds())
        return Phase::Expired;
    // Example: with idle 60 s the countdown starts once 50000 ms have passed.
    if (passed >= idleMilliseconds() - countdownMilliseconds())
        return Phase::Countdown;
    return Phase::Quiet;
}

int32_t IdleClock::secondsLeft(uint32_t now) const
{
    if (phase(now) != Phase::Countdown)
        return 0;
    const int64_t left = idleMilliseconds() - elapsed(now);
    // Rounded up, so the countdown shows 10 from its first millisecond and 1 until the end.
    return static_cast<int32_t>((left + 999) / 1000);
}

int64_t IdleClock::millisecondsToNextChange(uint32_t now) const
{
    switch (phase(now)) {
    case Phase::Quiet:
        // The time until the countdown begins; it is positive, since Quiet means that point is not
        // yet reached.
        return idleMilliseconds() - countdownMilliseconds() - elapsed(now);
    case Phase::Countdown: {
        // The next whole second down, or the end.
        const int64_t left = idleMilliseconds() - elapsed(now);
        // Same rounding as secondsLeft: with 9400 ms left the shown 10 turns to 9 in 400 ms.
        const int64_t toNextSecond = left % 1000;
        return toNextSecond == 0 ? 1000 : toNextSecond;
    }
    case Phase::Off:
    case Phase::Expired:
        break;
    }
    return -1;
}

} // namespace muhe

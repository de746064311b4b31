// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "AnswerClock.h"

#include <algorithm>

namespace muhe {

void AnswerClock::start(uint32_t now)
{
    // With no limit the clock stops at once, so active() is false and millisecondsLeft is 0.
    m_state = m_limitSeconds > 0 ? State::Running : State::Stopped;
    m_usedBefore = 0;
    m_since = now;
}

void AnswerClock::stop()
{
    m_state = State::Stopped;
    m_usedBefore = 0;
}

void AnswerClock::hold(uint32_t now)
{
    if (m_state != State::Running)
        return;
    // Freezes the time used; resume counts again only from its own tick.
    m_usedBefore = used(now);
    m_state = State::Held;
}

void AnswerClock::resume(uint32_t now)
{
    if (m_state != State::Held)
        return;
    // Only the starting tick moves; m_usedBefore keeps the time used before the hold.
    m_since = now;
    m_state = State::Running;
}

int64_t AnswerClock::used(uint32_t now) const
{
    if (m_state != State::Running)
        return m_usedBefore;
    // Unsigned subtraction keeps the elapsed time right across the counter's wrap.
    return m_usedBefore + static_cast<uint32_t>(now - m_since);
}

int64_t AnswerClock::millisecondsLeft(uint32_t now) const
{
    if (m_state == State::Stopped)
        return 0;
    // Example: a limit of 30 s with 12345 ms used leaves 17655 ms; secondsLeft gives (17655 + 999)
    // / 1000 = 18.
    return std::max<int64_t>(0, int64_t{m_limitSeconds} * 1000 - used(now));
}

int32_t AnswerClock::secondsLeft(uint32_t now) const
{
    return static_cast<int32_t>((millisecondsLeft(now) + 999) / 1000);
}

int64_t AnswerClock::millisecondsToNextChange(uint32_t now) const
{
    if (m_state != State::Running)
        return -1;
    const int64_t left = millisecondsLeft(now);
    if (left == 0)
        return -1;
    // Shown seconds drop when the time left reaches a multiple of 1000: from 17655 that is 655 ms
    // away, at 17000 seconds left becomes 17. At exactly 17000 the next change is 1000 ms away.
    const int64_t toNextSecond = left % 1000;
    return toNextSecond == 0 ? 1000 : toNextSecond;
}

} // namespace muhe

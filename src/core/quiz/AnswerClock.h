// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <cstdint>

namespace muhe {

// The time a question has left for its answer (the operator's "answerseconds"), on a
// millisecond tick counter that may wrap. It counts only while it runs: held (a
// dialog over the question), the time stands still; stopped (answered, or no
// question up), there is none. The counter is read by the caller, so tests drive
// the clock with any numbers they like.
class AnswerClock final
{
public:
    // 0: no limit; the clock never runs.
    void setLimitSeconds(int32_t seconds) { m_limitSeconds = seconds > 0 ? seconds : 0; }
    int32_t limitSeconds() const { return m_limitSeconds; }

    // A question is up at tick now: the whole time is left, and counting starts.
    void start(uint32_t now);
    // No question waits for an answer.
    void stop();
    // The count stands still from now (hold) or goes on from now (resume); each does
    // nothing when the clock is already so, or stopped.
    void hold(uint32_t now);
    void resume(uint32_t now);

    // A question's time is being kept (running or held).
    bool active() const { return m_state != State::Stopped; }
    bool held() const { return m_state == State::Held; }

    int64_t millisecondsLeft(uint32_t now) const;
    // Whole seconds left, rounded up (limit … 1), 0 when the time is up or the clock stopped.
    int32_t secondsLeft(uint32_t now) const;
    bool expired(uint32_t now) const { return active() && millisecondsLeft(now) == 0; }
    // Milliseconds from now until the seconds left change next; -1 when the clock does
    // not run (stopped, held or expired).
    int64_t millisecondsToNextChange(uint32_t now) const;

private:
    enum class State { Stopped, Running, Held };

    // Time used up to now: what was used before the last resume, and since.
    int64_t used(uint32_t now) const;

    int32_t m_limitSeconds = 0;
    State m_state = State::Stopped;
    int64_t m_usedBefore = 0;
    uint32_t m_since = 0;
};

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <cstdint>

namespace muhe {

// The two fields of the UTC wall clock that the random draw mixes in.
struct ClockReading
{
    int second = 0;      // 0..59
    int millisecond = 0; // 0..999
};

// Source of clock readings; tests hold it still to make draws repeatable.
class UtcClock
{
public:
    virtual ~UtcClock() = default;
    virtual ClockReading now() const = 0;
};

// The system's UTC clock.
class SystemUtcClock final : public UtcClock
{
public:
    ClockReading now() const override;
};

// A linear congruential generator whose numbers are mixed with the clock.
// The state starts at 0 and nothing seeds it: two runs that make the same calls
// at the same clock readings get the same numbers.
class RandomSource final
{
public:
    explicit RandomSource(const UtcClock& clock) : m_clock(clock) {}

    // One generator step; for a positive bound the result lies in 0..bound-1.
    // The bound is taken as unsigned, so a negative bound -c counts as 2^32 - c.
    int32_t RandomDraw(int32_t bound);

    // 0..n-1 for n > 0 and 0 for n = 0 (without touching the state or the clock).
    int32_t RandomInt(int32_t n);

    uint32_t RandomState() const { return m_state; }

private:
    const UtcClock& m_clock;
    uint32_t m_state = 0;
};

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Random.h"

#include <chrono>
#include <limits>

namespace muhe {

ClockReading SystemUtcClock::now() const
{
    using namespace std::chrono;
    // The epoch count is UTC without leap seconds, so its remainders are the
    // second and millisecond fields of the UTC wall clock.
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    ClockReading reading;
    reading.millisecond = static_cast<int>(sinceEpoch % 1000);
    reading.second = static_cast<int>((sinceEpoch / 1000) % 60);
    return reading;
}

int32_t RandomSource::RandomDraw(int32_t bound)
{
    m_state = m_state * 134775813u + 1u;
    const uint64_t product = uint64_t{static_cast<uint32_t>(bound)} * m_state;
    return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
}

int32_t RandomSource::RandomInt(int32_t n)
{
    if (n == 0)
        return 0;
    const ClockReading clock = m_clock.now();
    const int32_t x = clock.millisecond / 10;
    int32_t c = x * clock.second * 1231;
    c += RandomDraw(1); // adds 0, advances the state
    // Negated in unsigned arithmetic: the bound below is taken unsigned anyway.
    c = static_cast<int32_t>(0u - static_cast<uint32_t>(c));
    const int32_t d = RandomDraw(c);
    // The one signed division that overflows: INT32_MIN / -1.
    if (n == -1 && d == std::numeric_limits<int32_t>::min())
        return 0;
    const int32_t r = d % n;
    int64_t v = r;
    if (r >= 0) {
        // 64-bit, since r may be INT32_MAX when the bound is negative.
        for (int64_t i = 0; i <= r; ++i)
            v = RandomDraw(n);
    }
    const int64_t magnitude = v < 0 ? -v : v;
    return static_cast<int32_t>(static_cast<uint32_t>(n > 0 ? magnitude : -magnitude));
}

} // namespace muhe

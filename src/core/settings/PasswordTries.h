// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <cstdint>

namespace muhe {

// Wrong passwords in a row, and the wait they put before the next try, so that a
// password cannot be guessed by tapping through a list: the first kFreeTries cost
// nothing, after them each try waits kStepMilliseconds more than the one before,
// up to kMaxWaitMilliseconds. A right password starts the count afresh. Times are
// the tick counter's milliseconds, compared as differences, so its wrap after
// about 49.7 days does no harm within a wait.
class PasswordTries final
{
public:
    static constexpr int32_t kFreeTries = 5;
    static constexpr uint32_t kStepMilliseconds = 2000;
    static constexpr uint32_t kMaxWaitMilliseconds = 30000;

    void failed(uint32_t now);
    void succeeded() { m_failures = 0; }
    int32_t failuresInARow() const { return m_failures; }

    // The wait the next try must keep after the last wrong one.
    uint32_t waitMilliseconds() const;
    // Milliseconds left before the next try may be made; 0 when it may be made now.
    uint32_t waitLeft(uint32_t now) const;

private:
    int32_t m_failures = 0;
    uint32_t m_lastFailure = 0;
};

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/PasswordTries.h"

#include <algorithm>
#include <limits>

namespace muhe {

void PasswordTries::failed(uint32_t now)
{
    // The count stops at the int32_t maximum instead of overflowing, and each failure restarts the
    // wait from now.
    if (m_failures < std::numeric_limits<int32_t>::max())
        ++m_failures;
    m_lastFailure = now;
}

uint32_t PasswordTries::waitMilliseconds() const
{
    if (m_failures < kFreeTries)
        return 0;
    // With 5 failures steps is 1, a 2000 ms wait; at 19 failures 15 steps reach the 30000 ms cap;
    // the 64-bit product cannot overflow.
    const int64_t steps = int64_t{m_failures} - kFreeTries + 1;
    return static_cast<uint32_t>(std::min<int64_t>(steps * kStepMilliseconds, kMaxWaitMilliseconds));
}

uint32_t PasswordTries::waitLeft(uint32_t now) const
{
    const uint32_t wait = waitMilliseconds();
    // Unsigned subtraction wraps, so a last failure at 4294967000 and now at 704 give 1000
    // elapsed.
    const uint32_t elapsed = now - m_lastFailure;
    return elapsed >= wait ? 0 : wait - elapsed;
}

} // namespace muhe

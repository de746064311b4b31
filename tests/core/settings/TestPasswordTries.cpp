// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/PasswordTries.h"

#include <gtest/gtest.h>

using muhe::PasswordTries;

namespace {

struct WaitCase
{
    const char* name;
    int failures;
    uint32_t wait;
};

class PasswordTriesWaitTest : public testing::TestWithParam<WaitCase>
{};

// Every failure is recorded at time 1000, so waitLeft(1000) equals the full wait. The rows show
// the rule: four failures are free, the fifth gives 2000 ms, and each further one adds 2000. For
// ten failures that is (10 - 4) * 2000 = 12000. The wait is capped at 30000 from the nineteenth
// failure on.
TEST_P(PasswordTriesWaitTest, GrowsAfterTheFreeTries)
{
    const WaitCase& c = GetParam();
    PasswordTries tries;
    for (int i = 0; i < c.failures; ++i)
        tries.failed(1000);
    EXPECT_EQ(tries.failuresInARow(), c.failures);
    EXPECT_EQ(tries.waitMilliseconds(), c.wait);
    EXPECT_EQ(tries.waitLeft(1000), c.wait);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordTriesWaitTest,
                         testing::Values(WaitCase{"none", 0, 0}, WaitCase{"four", 4, 0}, WaitCase{"five", 5, 2000},
                                         WaitCase{"six", 6, 4000}, WaitCase{"ten", 10, 12000},
                                         WaitCase{"lastBelowTheCap", 18, 28000}, WaitCase{"cap", 19, 30000},
                                         WaitCase{"farBeyond", 500, 30000}),
                         [](const testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

// Failures come at 10000, 10100 up to 10500. The 4000 ms wait for six failures counts from the
// last one, goes down one per millisecond, and stays at 0 once it has run out.
TEST(PasswordTries, WaitRunsFromTheLastWrongTry)
{
    PasswordTries tries;
    for (int i = 0; i < 6; ++i)
        tries.failed(10000 + 100u * i);
    const uint32_t last = 10500;
    EXPECT_EQ(tries.waitLeft(last), 4000u);
    EXPECT_EQ(tries.waitLeft(last + 1), 3999u);
    EXPECT_EQ(tries.waitLeft(last + 3999), 1u);
    EXPECT_EQ(tries.waitLeft(last + 4000), 0u);
    EXPECT_EQ(tries.waitLeft(last + 3'600'000), 0u);
}

// Times are uint32_t milliseconds. With the failures at 0xFFFFFF00, adding 0x100 wraps to 0, yet
// unsigned subtraction still gives 0x100 elapsed, so 2000 - 256 = 1744 ms are left.
TEST(PasswordTries, WaitsAcrossTheCountersWrap)
{
    PasswordTries tries;
    const uint32_t nearTheEnd = 0xFFFFFF00u;
    for (int i = 0; i < 5; ++i)
        tries.failed(nearTheEnd);
    EXPECT_EQ(tries.waitLeft(nearTheEnd + 0x100u), 2000u - 0x100u); // the counter is back at 0
    EXPECT_EQ(tries.waitLeft(nearTheEnd + 2000u), 0u);
}

// succeeded clears the failure count and the wait, so the four free tries start over.
TEST(PasswordTries, RightPasswordStartsAfresh)
{
    PasswordTries tries;
    for (int i = 0; i < 9; ++i)
        tries.failed(0);
    ASSERT_GT(tries.waitLeft(0), 0u);
    tries.succeeded();
    EXPECT_EQ(tries.failuresInARow(), 0);
    EXPECT_EQ(tries.waitLeft(0), 0u);
    for (int i = 0; i < 4; ++i)
        tries.failed(0);
    EXPECT_EQ(tries.waitLeft(0), 0u) << "four new wrong tries are free again";
}

} // namespace

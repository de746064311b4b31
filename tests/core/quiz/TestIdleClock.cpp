// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "quiz/IdleClock.h"

#include <gtest/gtest.h>
#include <vector>

using muhe::IdleClock;
using Phase = IdleClock::Phase;

namespace {

// sinceInput counts milliseconds since restart(); secondsLeft is 0 outside the countdown, and
// toNextChange is -1 once no phase or second will change.
struct Moment
{
    uint32_t sinceInput; // milliseconds
    Phase phase;
    int32_t secondsLeft;
    int64_t toNextChange;
};

// idleSeconds is the idle time before expiry, with 0 meaning off.
struct ClockCase
{
    const char* name;
    int32_t idleSeconds;
    std::vector<Moment> moments;
};

class IdleClockTest : public testing::TestWithParam<ClockCase>
{};

// The start lies 4096 ms before the uint32_t counter wraps, so phase arithmetic must hold modulo
// 2^32.
TEST_P(IdleClockTest, WalksThroughItsPhases)
{
    const ClockCase& c = GetParam();
    // Started just before the counter wraps, so every reading crosses it.
    const uint32_t start = 0xFFFFF000u;
    IdleClock clock(c.idleSeconds);
    clock.restart(start);
    for (const Moment& m : c.moments) {
        SCOPED_TRACE(m.sinceInput);
        const uint32_t now = start + m.sinceInput;
        EXPECT_EQ(clock.phase(now), m.phase);
        EXPECT_EQ(clock.secondsLeft(now), m.secondsLeft);
        EXPECT_EQ(clock.millisecondsToNextChange(now), m.toNextChange);
    }
}

// The countdown takes the last 10 seconds when idleSeconds is at least 20, and the last half below
// that: 19 seconds starts it at 9500 ms and 5 seconds at 2500 ms. Seconds are rounded up, so 2500
// ms left shows 3 with 500 ms to the next change. An idle time of 0 stays Off even after
// 4000000000 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleClockTest,
    testing::Values(
        ClockCase{"off", 0, {{0, Phase::Off, 0, -1}, {4000000000u, Phase::Off, 0, -1}}},
        ClockCase{"tenSecondCountdown",
                  120,
                  {{0, Phase::Quiet, 0, 110000},
                   {109999, Phase::Quiet, 0, 1},
                   {110000, Phase::Countdown, 10, 1000},
                   {110001, Phase::Countdown, 10, 999},
                   {110999, Phase::Countdown, 10, 1},
                   {111000, Phase::Countdown, 9, 1000},
                   {119000, Phase::Countdown, 1, 1000},
                   {119999, Phase::Countdown, 1, 1},
                   {120000, Phase::Expired, 0, -1},
                   {500000, Phase::Expired, 0, -1}}},
        ClockCase{"atTwentyStillTen", 20, {{9999, Phase::Quiet, 0, 1}, {10000, Phase::Countdown, 10, 1000}}},
        ClockCase{"underTwentyTheLastHalf",
                  19,
                  {{9499, Phase::Quiet, 0, 1}, {9500, Phase::Countdown, 10, 500}, {10000, Phase::Countdown, 9, 1000}}},
        ClockCase{"shortest",
                  5,
                  {{0, Phase::Quiet, 0, 2500},
                   {2500, Phase::Countdown, 3, 500},
                   {3000, Phase::Countdown, 2, 1000},
                   {4999, Phase::Countdown, 1, 1},
                   {5000, Phase::Expired, 0, -1}}},
        ClockCase{"longest", 3600, {{3589999, Phase::Quiet, 0, 1}, {3590000, Phase::Countdown, 10, 1000}}}),
    [](const testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

// Restarting at 25000 ms, already in the countdown, goes back to Quiet; with 30 seconds the
// countdown begins 20 s later, and expiry falls 30 s after the second restart.
TEST(IdleClock, InputStartsTheCountAgain)
{
    IdleClock clock(30);
    clock.restart(1000);
    EXPECT_EQ(clock.phase(1000 + 25000), Phase::Countdown);
    clock.restart(1000 + 25000);
    EXPECT_EQ(clock.phase(1000 + 25000), Phase::Quiet);
    EXPECT_EQ(clock.millisecondsToNextChange(1000 + 25000), 20000);
    EXPECT_EQ(clock.phase(1000 + 55000), Phase::Expired);
}

} // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "quiz/AnswerClock.h"

#include <gtest/gtest.h>
#include <vector>

using muhe::AnswerClock;

namespace {

// What the caller does at a tick, and what the clock says then.
enum class Act { Look, Hold, Resume, Stop };

// One moment of a run: the act applied at that tick, then the seconds shown, whether time ran out,
// and the milliseconds until the shown value changes, with -1 when nothing will change.
struct Step
{
    uint32_t at; // milliseconds after the start
    Act act;
    int32_t secondsLeft;
    bool expired;
    int64_t toNextChange;
};

// limitSeconds is the time for one answer, with 0 meaning no limit; startTick is the tick passed
// to start().
struct ClockCase
{
    const char* name;
    int32_t limitSeconds;
    uint32_t startTick;
    std::vector<Step> steps;
};

class AnswerClockTest : public testing::TestWithParam<ClockCase>
{};

// now is computed in uint32_t, so a startTick near the top of the range wraps just as the tick
// counter does; every reading is taken at the same tick as the act.
TEST_P(AnswerClockTest, CountsDown)
{
    const ClockCase& c = GetParam();
    AnswerClock clock;
    clock.setLimitSeconds(c.limitSeconds);
    clock.start(c.startTick);
    for (const Step& step : c.steps) {
        const uint32_t now = c.startTick + step.at;
        switch (step.act) {
        case Act::Look:
            break;
        case Act::Hold:
            clock.hold(now);
            break;
        case Act::Resume:
            clock.resume(now);
            break;
        case Act::Stop:
            clock.stop();
            break;
        }
        EXPECT_EQ(clock.secondsLeft(now), step.secondsLeft) << c.name << " at " << step.at;
        EXPECT_EQ(clock.expired(now), step.expired) << c.name << " at " << step.at;
        EXPECT_EQ(clock.millisecondsToNextChange(now), step.toNextChange) << c.name << " at " << step.at;
    }
}

// In runsOut, 1 ms in leaves 9999 ms, shown rounded up as 10 seconds with 999 ms until it turns 9;
// at 10000 ms the clock expires and reports -1. In heldStandsStill the hold at 2500 ms keeps 2500
// ms, shown as 3, and resuming at 600000 gives a change in 500 ms and expiry at 602500. A second
// hold or resume changes nothing, and across the wrap 4095 ms in still leaves 905 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerClockTest,
    testing::Values(
        ClockCase{"runsOut",
                  10,
                  1000,
                  {{0, Act::Look, 10, false, 1000},
                   {1, Act::Look, 10, false, 999},
                   {1000, Act::Look, 9, false, 1000},
                   {9001, Act::Look, 1, false, 999},
                   {9999, Act::Look, 1, false, 1},
                   {10000, Act::Look, 0, true, -1},
                   {60000, Act::Look, 0, true, -1}}},
        // Held, the time stands still however long the hold; resumed, it goes on.
        ClockCase{"heldStandsStill",
                  5,
                  0,
                  {{2500, Act::Hold, 3, false, -1},
                   {600000, Act::Look, 3, false, -1},
                   {600000, Act::Resume, 3, false, 500},
                   {602499, Act::Look, 1, false, 1},
                   {602500, Act::Look, 0, true, -1}}},
        ClockCase{"holdAndResumeTwice",
                  5,
                  0,
                  {{1000, Act::Hold, 4, false, -1},
                   {1000, Act::Hold, 4, false, -1},
                   {3000, Act::Resume, 4, false, 1000},
                   {3000, Act::Resume, 4, false, 1000},
                   {7000, Act::Look, 0, true, -1}}},
        // Across the tick counter's wrap.
        ClockCase{"acrossTheWrap", 5, 0xFFFFFF00u, {{4095, Act::Look, 1, false, 905}, {5000, Act::Look, 0, true, -1}}},
        ClockCase{"stopped", 5, 0, {{1000, Act::Stop, 0, false, -1}, {9000, Act::Resume, 0, false, -1}}},
        // No limit: the clock never runs.
        ClockCase{"noLimit", 0, 0, {{0, Act::Look, 0, false, -1}, {999999, Act::Resume, 0, false, -1}}}),
    [](const testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

// start() clears a hold and gives the full limit again; 1500 ms in, 18.5 seconds remain and 19 is
// shown.
TEST(AnswerClock, StartsAfreshForEachQuestion)
{
    AnswerClock clock;
    clock.setLimitSeconds(20);
    clock.start(0);
    clock.hold(15000);
    EXPECT_TRUE(clock.held());
    clock.start(40000);
    EXPECT_TRUE(clock.active());
    EXPECT_FALSE(clock.held());
    EXPECT_EQ(clock.secondsLeft(40000), 20);
    EXPECT_EQ(clock.secondsLeft(41500), 19);
}

} // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "common/Random.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A UtcClock whose now() returns whatever reading the test stores in it, so a RandomSource built
// on it sees a fixed time; a test can change the reading between calls.
class HeldClock final : public muhe::UtcClock
{
public:
    muhe::ClockReading reading;
    muhe::ClockReading now() const override { return reading; }
};

// Builds a fresh source on a held reading and returns its first five draws below 10, so equal
// vectors mean equal sequences from the start.
std::vector<int32_t> fiveDraws(muhe::ClockReading reading)
{
    HeldClock clock;
    clock.reading = reading;
    muhe::RandomSource random(clock);
    std::vector<int32_t> draws;
    for (int i = 0; i < 5; ++i)
        draws.push_back(random.RandomInt(10));
    return draws;
}

TEST(RandomInt, KnownSequencesFromProgramStart)
{
    EXPECT_EQ(fiveDraws({0, 0}), (std::vector<int32_t>{8, 6, 3, 4, 0}));
    EXPECT_EQ(fiveDraws({0, 999}), (std::vector<int32_t>{8, 6, 3, 4, 0})) << "second 0 mixes in nothing";
    // Against the reading {0, 0} this changes the second, fourth and fifth draws, while the first
    // and third come out the same.
    EXPECT_EQ(fiveDraws({30, 500}), (std::vector<int32_t>{8, 0, 3, 2, 4}));
}

// One draw is taken first, so the state checked is not just the state right after construction.
TEST(RandomInt, BoundZeroTouchesNothing)
{
    HeldClock clock;
    muhe::RandomSource random(clock);
    random.RandomInt(10);
    const uint32_t before = random.RandomState();
    EXPECT_EQ(random.RandomInt(0), 0);
    EXPECT_EQ(random.RandomState(), before);
}

// The result is always 0, yet the state must move exactly as three RandomDraw(1) calls move a twin
// source built on the same clock; twenty rounds let any drift add up.
TEST(RandomInt, BoundOneIsZeroAndTakesThreeSteps)
{
    HeldClock clock;
    clock.reading = {17, 420};
    muhe::RandomSource random(clock);
    muhe::RandomSource reference(clock);
    for (int call = 0; call < 20; ++call) {
        EXPECT_EQ(random.RandomInt(1), 0);
        for (int step = 0; step < 3; ++step)
            reference.RandomDraw(1);
        EXPECT_EQ(random.RandomState(), reference.RandomState());
    }
}

// One source runs through every bound, including 1 and the power of two 65536, with seconds
// stepping 0 to 56 by 7 and milliseconds 0 to 999 by 37, so its state carries across the readings.
TEST(RandomInt, StaysWithinTheBoundForAnyClockReading)
{
    HeldClock clock;
    muhe::RandomSource random(clock);
    for (int32_t bound : {1, 2, 3, 7, 10, 40, 97, 250, 1000, 65536}) {
        for (int second = 0; second < 60; second += 7) {
            for (int millisecond = 0; millisecond < 1000; millisecond += 37) {
                clock.reading = {second, millisecond};
                const int32_t value = random.RandomInt(bound);
                ASSERT_GE(value, 0) << bound;
                ASSERT_LT(value, bound) << bound;
            }
        }
    }
}

// -1 read as unsigned is 2^32 - 1, the largest bound a call can take.
TEST(RandomDraw, TakesTheBoundUnsigned)
{
    HeldClock clock;
    muhe::RandomSource random(clock);
    // After one step the state is 1, so the product's high word is 0 for any bound.
    EXPECT_EQ(random.RandomDraw(-1), 0);
    // State 134775814: high word of (2^32 - 1) * state is state - 1.
    EXPECT_EQ(random.RandomDraw(-1), 134775813);
}

} // namespace

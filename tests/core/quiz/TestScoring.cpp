// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "quiz/Scoring.h"
#include "settings/IniFile.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

struct PointsCase
{
    int32_t rightCount;
    int32_t testLength;
    int32_t points;
};

TEST(PointsFor, ByTestLength)
{
    // The rounded-down share of 100: a perfect test scores 100 at every length, and
    // where the length divides 100 each right answer is worth 100 div length.
    const PointsCase cases[] = {
        {0, 10, 0},     {1, 10, 10},     {5, 10, 50},     {10, 10, 100}, // 10 each, as always
        {0, 3, 0},      {1, 3, 33},      {2, 3, 66},      {3, 3, 100},   // thirds
        {0, 7, 0},      {1, 7, 14},      {3, 7, 42},      {6, 7, 85},    // sevenths
        {7, 7, 100},                                                     //
        {0, 12, 0},     {6, 12, 50},     {11, 12, 91},    {12, 12, 100}, // twelfths
        {1, 1, 100},    {50, 100, 50},   {100, 100, 100},                // 100 and 1 each
        {1, 4, 25},     {3, 20, 15},     {7, 25, 28},     {13, 50, 26},  // divisors of 100
        {0, 150, 0},    {1, 150, 0},     {2, 150, 1},     {75, 150, 50}, // longer than 100
        {149, 150, 99}, {150, 150, 100}, {101, 101, 100},                //
        {0, 0, 0},      {3, 0, 0},       {3, -3, 0},                     // no questions, no points
    };
    for (const PointsCase& c : cases)
        EXPECT_EQ(muhe::PointsFor(c.rightCount, c.testLength), c.points) << c.rightCount << " of " << c.testLength;
}

TEST(PointsFor, UnchangedWhereTheLengthDividesAHundred)
{
    // The worth of one answer times the answers, as scores were counted before.
    for (int32_t length : {1, 2, 4, 5, 10, 20, 25, 50, 100}) {
        for (int32_t right = 0; right <= length; ++right)
            EXPECT_EQ(muhe::PointsFor(right, length), 100 / length * right) << right << " of " << length;
    }
}

TEST(PointsFor, LargeCountsDoNotOverflow)
{
    EXPECT_EQ(muhe::PointsFor(INT32_MAX, INT32_MAX), 100);
    EXPECT_EQ(muhe::PointsFor(INT32_MAX, 1), INT32_MAX);
}

TEST(DescriptionKey, TruncatesTowardZero)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"},     {9, "0"},  {10, "10"},   {95, "90"},   {99, "90"},
        {100, "100"}, {-5, "0"}, {-15, "-10"}, {-10, "-10"}, {INT32_MIN, "-2147483640"},
    };
    for (const auto& [score, key] : cases)
        EXPECT_EQ(muhe::DescriptionKey(score), key) << score;
}

TEST(DescriptionFor, ReadsTheBandsComment)
{
    // "继续加油!" in GB2312.
    EXPECT_EQ(muhe::DescriptionFor(95, nullptr), "\xBC\xCC\xD0\xF8\xBC\xD3\xD3\xCD!") << "no comment file";

    const muhe::IniFile config = muhe::IniFile::FromBytes("[Description]\n"
                                                          "90 = \xBA\xC3\n" // 好
                                                          "100=perfect\n"
                                                          "-10=below zero\n");
    EXPECT_EQ(muhe::DescriptionFor(95, &config), "\xBA\xC3");
    EXPECT_EQ(muhe::DescriptionFor(100, &config), "perfect");
    EXPECT_EQ(muhe::DescriptionFor(-15, &config), "below zero");
    EXPECT_EQ(muhe::DescriptionFor(45, &config), "") << "missing key: empty, not the encouragement";

    const muhe::IniFile otherSection = muhe::IniFile::FromBytes("[comments]\n90=x\n");
    EXPECT_EQ(muhe::DescriptionFor(95, &otherSection), "") << "missing section";
}

} // namespace

namespace {

// A test passes at the mark and above; the mark's own edges included.
TEST(PassesMark, AtTheMarkAndAbove)
{
    const struct
    {
        int32_t points;
        int32_t mark;
        bool passes;
    } cases[] = {
        {59, 60, false},  {60, 60, true}, {61, 60, true}, {100, 60, true}, {0, 60, false}, {99, 100, false},
        {100, 100, true}, {0, 0, true},   {100, 0, true}, {1, 1, true},    {0, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(muhe::PassesMark(c.points, c.mark), c.passes) << c.points << " against " << c.mark;
}

} // namespace

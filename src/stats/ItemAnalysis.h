// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The figures of the statistics page from StatsData (StatsReader.h).
//
// Use: the last `days` local days up to today, per day and per hour of the day,
// finished tests apart from the rest (abandoned to idle, restarted, or never ended
// because the program ended). A test's local time is its start plus the UTC offset
// the kiosk had then; "today" is nowUtc plus the offset given.
//
// Everything else covers all the data. The score distribution counts finished
// tests in eleven bands: 0-9, 10-19, ..., 90-99 and 100.
//
// Per question, over every recorded answer to it:
//  - drawn: the answers recorded (a question shown and left unanswered is not counted);
//  - key: the right answer of the newest answer recorded (canonical index); answers
//    judged by an older key are judged again by it, so a corrected key corrects the
//    figures; keysSeen > 1 shows that the key changed;
//  - facility p = answers right / drawn;
//  - choices: how often each canonical answer was chosen (the last slot: none);
//  - median time: the middle of the sorted times, for an even count the mean of the
//    two middle ones rounded down;
//  - discrimination: the corrected item-total (point-biserial) correlation over the
//    answers from finished tests of at least two answers: x = 1 if the answer is
//    right, else 0; y = the share right of the test's other answers,
//    (R - x) / (n - 1); r = (Σxy - n·x̄·ȳ) / sqrt((Σx² - n·x̄²)(Σy² - n·ȳ²)).
//    Given only with at least minimumAnswers such answers and both x and y varying.
// Flags, each only with at least minimumAnswers answers:
//  - TooHard ("太难"): p < tooHardBelow (0.20);
//  - TooEasy ("太容易"): p > tooEasyAbove (0.95);
//  - MaybeWrongKey ("可能答案有误"): the upper group (the answers from finished tests
//    whose rest share y is among the highest upperShare (27%) of the question's,
//    with every answer tied with the last one taken in, and at least minimumUpper
//    (10) answers) chose one wrong answer more often than the keyed one; or no shown
//    answer is the right one at all (key -1) after being drawn once.
//  - NeverDrawn ("从未抽到"): a question of the bank's list (given by the caller) with
//    no answer recorded; listed in neverDrawn, as the data has no text for it.

#include "stats/QuestionIdentity.h"
#include "stats/StatsReader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace muhe::stats {

struct AnalysisSettings
{
    std::int64_t nowUtc = 0;
    std::int32_t utcOffsetMinutes = 0;
    int days = 30;
    std::int32_t minimumAnswers = 20;
    double tooHardBelow = 0.20;
    double tooEasyAbove = 0.95;
    double upperShare = 0.27;
    std::int32_t minimumUpper = 10;
    // The identities of the bank's questions (QuestionIdentityOfLine); empty: not known.
    std::vector<std::uint64_t> bankQuestions;
};

enum QuestionFlag : unsigned {
    MaybeWrongKey = 1U << 0,
    TooHard = 1U << 1,
    TooEasy = 1U << 2,
};

struct UseCount
{
    std::int32_t finished = 0;
    std::int32_t abandoned = 0; // every test not finished
};

struct DayUse
{
    std::int64_t day = 0; // local days since 1970-01-01
    UseCount count;
};

struct QuestionFigures
{
    std::uint32_t question = 0; // index into StatsData::questions
    std::int32_t drawn = 0;
    std::int32_t right = 0;
    double facility = 0;
    std::optional<double> discrimination;
    int key = -1;
    int keysSeen = 0;
    std::array<std::int32_t, kShownAnswers + 1> choices{}; // canonical answers, then none
    std::int32_t medianMilliseconds = 0;
    unsigned flags = 0;
};

struct StatsReport
{
    std::int32_t tests = 0;
    std::int32_t finished = 0;
    std::int32_t abandoned = 0; // to idle
    std::int32_t restarted = 0;
    std::int32_t unfinished = 0; // never ended: the program ended first
    std::int64_t answers = 0;
    std::vector<DayUse> days; // oldest first, the last one today
    std::array<UseCount, 24> hours{};
    std::array<std::int32_t, 11> scores{};
    std::vector<QuestionFigures> questions; // hardest first (facility, then identity)
    std::vector<std::uint64_t> neverDrawn;
};

StatsReport AnalyseStats(const StatsData& data, const AnalysisSettings& settings);

} // namespace muhe::stats

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The figures of one or several stores in memory, for the analysis. Several kiosks'
// files read into one StatsData make one report: questions are merged by identity,
// tests and answers appended.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace muhe::stats {

struct StatsQuestion
{
    std::uint64_t identity = 0;
    std::string text;                 // GBK
    std::vector<std::string> answers; // canonical order, GBK
};

struct StatsTest
{
    std::int64_t started = 0;   // UTC seconds
    std::int32_t utcOffset = 0; // minutes east of UTC at the kiosk
    std::int32_t length = 0;
    int outcome = 0; // TestEnd, 0 when the test never ended (the program ended first)
    std::int32_t score = 0;
    std::uint32_t firstAnswer = 0; // index into StatsData::answers
    std::uint32_t answerCount = 0;
};

struct StatsAnswer
{
    std::uint32_t question = 0; // index into StatsData::questions
    std::int16_t chosen = -1;   // canonical index, -1 none
    std::int16_t key = -1;      // canonical index of the right answer when it was judged
    bool right = false;
    std::int32_t milliseconds = 0;
};

struct StatsData
{
    std::vector<StatsQuestion> questions;
    std::unordered_map<std::uint64_t, std::uint32_t> questionIndex; // identity -> index
    std::vector<StatsTest> tests;
    std::vector<StatsAnswer> answers; // grouped by test, in asking order
};

// Adds a store's figures; throws StoreError when the file cannot be read or is not a
// store. The file is opened read-only, and may be in use by a recorder meanwhile.
void ReadStatsFile(const std::string& path, StatsData& into);

} // namespace muhe::stats

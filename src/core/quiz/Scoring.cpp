// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Scoring.h"

#include "settings/IniFile.h"

namespace muhe {

namespace {

// "继续加油!" in GB2312.
constexpr const char* kNoCommentFile = "\xBC\xCC\xD0\xF8\xBC\xD3\xD3\xCD!";

} // namespace

int32_t PointsFor(int32_t rightCount, int32_t testLength)
{
    if (testLength <= 0)
        return 0;
    // Multiplied first: 100 div 3 x 3 would make a perfect test of 3 score 99.
    const int64_t points = int64_t{rightCount} * 100 / testLength;
    // Only counts far beyond the test's length could leave the 32-bit range.
    if (points > INT32_MAX)
        return INT32_MAX;
    if (points < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(points);
}

bool PassesMark(int32_t points, int32_t passMark)
{
    return points >= passMark;
}

std::string DescriptionKey(int32_t score)
{
    return std::to_string(score / 10 * 10);
}

std::string DescriptionFor(int32_t score, const IniFile* config)
{
    if (config == nullptr)
        return kNoCommentFile;
    return config->ReadString(kCommentSection, DescriptionKey(score), "");
}

} // namespace muhe

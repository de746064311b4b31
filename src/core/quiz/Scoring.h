// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace muhe {

class IniFile;

// The comment file's section; its keys are the score bands "0", "10", … "100".
inline constexpr std::string_view kCommentSection = "description";
// The bands a comment is kept for: 0, 10, … 100.
inline constexpr int32_t kScoreBandCount = 11;
inline constexpr int32_t kScoreBandWidth = 10;

// Points for rightCount right answers in a test of testLength questions: the share
// of 100, rounded down (100 x rightCount div testLength, multiplied first). A
// perfect test scores 100 whatever its length; where testLength divides 100 every
// right answer is worth the same 100 div testLength points.
int32_t PointsFor(int32_t rightCount, int32_t testLength);

// Whether a test of these points passes: points at or above the operator's pass mark
// (0..100; a mark of 0 passes every test, 100 only a perfect one).
bool PassesMark(int32_t points, int32_t passMark);

// The score band that keys a comment: the score truncated toward zero to a
// multiple of ten, in decimal ("90" for 95, "-10" for -15).
std::string DescriptionKey(int32_t score);

// The comment for a score from the comment file's section "description". Without
// the file (config null) the fixed encouragement; a missing key or section gives
// empty text.
std::string DescriptionFor(int32_t score, const IniFile* config);

} // namespace muhe

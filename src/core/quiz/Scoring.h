// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <cstdint>
#include <string>

namespace muhe {

class IniFile;

// Points for rightCount right answers in a test of testLength questions: the share
// of 100, rounded down (100 x rightCount div testLength, multiplied first). A
// perfect test scores 100 whatever its length; where testLength divides 100 every
// right answer is worth the same 100 div testLength points.
int32_t PointsFor(int32_t rightCount, int32_t testLength);

// The score band that keys a comment: the score truncated toward zero to a
// multiple of ten, in decimal ("90" for 95, "-10" for -15).
std::string DescriptionKey(int32_t score);

// The comment for a score from the comment file's section "description". Without
// the file (config null) the fixed encouragement; a missing key or section gives
// empty text.
std::string DescriptionFor(int32_t score, const IniFile* config);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "bank/QuestionList.h"
#include "common/Random.h"
#include "common/Text.h"

#include <cstdint>

namespace muhe {

// Draws the question numbers of a test, in asking order, as decimal text.
// Number k names the k-th line of the bank counting from one, and only lines that
// can be answered (CanBeAnswered) are drawn. The test has min(testCount, such lines)
// questions, none when testCount <= 0, and never the same number twice. The numbers
// of the previous test are left out as long as enough other such lines remain; a
// shortfall is filled from them, after the new ones.
//
// Each number comes from random.RandomInt(count) + 1, drawn again until it is
// acceptable, so a large bank gives the same numbers as the plain rejection draw.
// When acceptable numbers are sparse, or after a run of rejected draws, the number
// is picked with random.RandomInt among the acceptable ones instead, so the draw
// ends quickly whatever the bank holds.
ByteList PickQuestionNumbers(RandomSource& random, const QuestionList& bank, int32_t testCount,
                             const ByteList& previous);

} // namespace muhe

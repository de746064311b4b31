// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuestionDraw.h"

#include "QuestionRecord.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace muhe {

namespace {

// After this many rejected draws in a row the number is picked among the
// acceptable ones. A run this long is practically impossible while at least one
// number in kSparseRatio is acceptable.
constexpr int kMaxRejectedDraws = 64;

// With fewer than one acceptable number in this many, the rejection draw would
// waste many RandomInt calls (each costs up to the bank's size in generator
// steps), so the pick goes straight to the acceptable ones.
constexpr int64_t kSparseRatio = 16;

// A set of numbers 1..count that tells membership, gives a member by position and
// drops any member, each in constant time.
class NumberPool final
{
public:
    explicit NumberPool(int32_t count) : m_slot(static_cast<std::size_t>(count) + 1, kAbsent) {}

    bool contains(int32_t number) const { return m_slot[static_cast<std::size_t>(number)] != kAbsent; }
    int32_t size() const { return static_cast<int32_t>(m_members.size()); }
    int32_t at(int32_t position) const { return m_members[static_cast<std::size_t>(position)]; }

    void add(int32_t number)
    {
        if (contains(number))
            return;
        m_slot[static_cast<std::size_t>(number)] = size();
        m_members.push_back(number);
    }

    void remove(int32_t number)
    {
        const int32_t slot = m_slot[static_cast<std::size_t>(number)];
        const int32_t last = m_members.back();
        m_members[static_cast<std::size_t>(slot)] = last;
        m_slot[static_cast<std::size_t>(last)] = slot;
        m_members.pop_back();
        m_slot[static_cast<std::size_t>(number)] = kAbsent;
    }

private:
    static constexpr int32_t kAbsent = -1;
    std::vector<int32_t> m_slot;
    std::vector<int32_t> m_members;
};

// One number from the pool, removed from it; the pool is not empty.
int32_t drawFrom(NumberPool& pool, RandomSource& random, int32_t count)
{
    int32_t number = 0;
    bool found = false;
    if (int64_t{pool.size()} * kSparseRatio >= count) {
        for (int rejected = 0; rejected < kMaxRejectedDraws && !found; ++rejected) {
            number = random.RandomInt(count) + 1;
            found = pool.contains(number);
        }
    }
    if (!found) {
        const int32_t position = random.RandomInt(pool.size());
        // RandomInt keeps within its bound; the clamp only guards the index.
        number = pool.at(std::clamp(position, 0, pool.size() - 1));
    }
    pool.remove(number);
    return number;
}

} // namespace

ByteList PickQuestionNumbers(RandomSource& random, const QuestionList& bank, int32_t testCount,
                             const ByteList& previous)
{
    ByteList numbers;
    if (testCount <= 0 || bank.empty())
        return numbers;
    // RandomInt's bound is 32-bit; lines beyond it cannot be named.
    const int32_t count = static_cast<int32_t>(std::min<std::size_t>(bank.size(), std::numeric_limits<int32_t>::max()));

    std::vector<bool> answerable(static_cast<std::size_t>(count) + 1, false);
    for (int32_t number = 1; number <= count; ++number)
        answerable[static_cast<std::size_t>(number)] = CanBeAnswered(bank.at(static_cast<std::size_t>(number) - 1));

    NumberPool repeated(count);
    for (const std::string& text : previous) {
        const std::optional<int32_t> number = ParseInt32(text);
        if (number && *number >= 1 && *number <= count && answerable[static_cast<std::size_t>(*number)])
            repeated.add(*number);
    }
    NumberPool fresh(count);
    for (int32_t number = 1; number <= count; ++number) {
        if (answerable[static_cast<std::size_t>(number)] && !repeated.contains(number))
            fresh.add(number);
    }

    const int32_t length = std::min(testCount, fresh.size() + repeated.size());
    numbers.reserve(static_cast<std::size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        NumberPool& pool = fresh.size() > 0 ? fresh : repeated;
        numbers.push_back(std::to_string(drawFrom(pool, random, count)));
    }
    return numbers;
}

} // namespace muhe

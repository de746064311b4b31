// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "quiz/QuestionDraw.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using muhe::ByteList;
using muhe::QuestionList;

namespace {

// A clock frozen at a reading the test sets; two RandomSource objects built from equal readings
// draw alike, as RepeatableWithAHeldClock checks.
class HeldClock final : public muhe::UtcClock
{
public:
    muhe::ClockReading reading;
    muhe::ClockReading now() const override { return reading; }
};

// Question, two answers and a right answer: the form makeBank uses for every line the draw may
// pick.
const std::string kShowable = "Q\xA1\xF6"
                              "a||b\xA1\xF6"
                              "a";
// Only one answer, so the parse gives TooFewAnswers and the line is never a candidate.
const std::string kOneAnswer = "Q\xA1\xF6"
                               "a\xA1\xF6"
                               "a";
// Shown, but the window takes no answer while its first answer line is empty.
const std::string kEmptyFirstAnswer = "Q\xA1\xF6"
                                      " ||b\xA1\xF6"
                                      "b";

// A bank whose line k (counting from one) can be answered exactly when showable[k - 1];
// the other lines take turns at the two ways of failing.
QuestionList makeBank(const std::vector<bool>& showable)
{
    QuestionList bank;
    // Failing lines alternate by index, even i taking kOneAnswer and odd i kEmptyFirstAnswer:
    // {true, false, false} builds kShowable, kEmptyFirstAnswer, kOneAnswer.
    for (std::size_t i = 0; i < showable.size(); ++i)
        bank.append(showable[i] ? kShowable : (i % 2 == 0 ? kOneAnswer : kEmptyFirstAnswer));
    return bank;
}

QuestionList allShowable(std::size_t count)
{
    return makeBank(std::vector<bool>(count, true));
}

std::set<int> asNumbers(const ByteList& texts)
{
    // The set drops order and repeats, so a size of 10 from a test of 10 shows that no number came
    // twice.
    std::set<int> numbers;
    for (const std::string& text : texts)
        numbers.insert(std::stoi(text));
    return numbers;
}

// Every number is canonical decimal text, names a showable line, and appears once.
void expectWellFormed(const ByteList& numbers, const std::vector<bool>& showable)
{
    std::set<std::string> seen;
    for (const std::string& text : numbers) {
        const int number = std::stoi(text);
        // Canonical means the text survives a round trip: "07" parses to 7 but prints as "7", so
        // it fails, as do " 7" and "+7".
        EXPECT_EQ(std::to_string(number), text);
        // The ASSERTs return from this helper, so the showable lookup below only runs for numbers
        // from 1 to its size.
        ASSERT_GE(number, 1) << text;
        ASSERT_LE(number, static_cast<int>(showable.size())) << text;
        EXPECT_TRUE(showable[static_cast<std::size_t>(number) - 1]) << text;
        EXPECT_TRUE(seen.insert(text).second) << "repeated " << text;
    }
}

// Readings in the {second, millisecond} shape used below, covering both ends of each range.
const muhe::ClockReading kReadings[] = {{0, 0}, {30, 500}, {59, 999}, {17, 420}};

TEST(PickQuestionNumbers, TestsInARowShareNoNumber)
{
    // Each test only has to avoid the ten before it, so 30 of the 40 lines are always new and five
    // tests of ten never run short.
    const QuestionList bank = allShowable(40);
    for (const muhe::ClockReading& reading : kReadings) {
        HeldClock clock;
        clock.reading = reading;
        muhe::RandomSource random(clock);
        ByteList previous;
        for (int test = 0; test < 5; ++test) {
            const ByteList numbers = muhe::PickQuestionNumbers(random, bank, 10, previous);
            ASSERT_EQ(numbers.size(), 10u);
            expectWellFormed(numbers, std::vector<bool>(40, true));
            const std::set<int> now = asNumbers(numbers);
            for (int number : asNumbers(previous))
                EXPECT_EQ(now.count(number), 0u) << number << " again in test " << test;
            previous = numbers;
        }
    }
}

// 小鲫鱼 (D0 A1, F6 EA, D3 E3) holds the bytes of "■" across two characters; such a
// line is a question like any other, so a test of ten from ten lines takes them all.
TEST(PickQuestionNumbers, AsksLinesWithTheSquareBytesAcrossCharacters)
{
    const std::string littleCrucian = "\xD0\xA1\xF6\xEA\xD3\xE3";
    QuestionList bank;
    for (int i = 0; i < 10; ++i)
        bank.append(i % 2 == 0 ? littleCrucian + "\xA1\xF6" + "a||b\xA1\xF6" + "a"
                               : "Q\xA1\xF6" + littleCrucian + "||b\xA1\xF6" + "b");
    HeldClock clock;
    muhe::RandomSource random(clock);
    const ByteList numbers = muhe::PickQuestionNumbers(random, bank, 10, {});
    // Ten distinct numbers from ten lines means every line was a candidate, whichever field holds
    // the bytes.
    EXPECT_EQ(asNumbers(numbers).size(), 10u);
}

// A bank of 12 leaves 2 new numbers for the second test of 10; the other 8 come
// from the first test, after the new ones.
TEST(PickQuestionNumbers, ShortfallComesFromThePreviousTest)
{
    const QuestionList bank = allShowable(12);
    HeldClock clock;
    clock.reading = {30, 500};
    muhe::RandomSource random(clock);
    const ByteList first = muhe::PickQuestionNumbers(random, bank, 10, {});
    const ByteList second = muhe::PickQuestionNumbers(random, bank, 10, first);
    ASSERT_EQ(first.size(), 10u);
    ASSERT_EQ(second.size(), 10u);
    expectWellFormed(second, std::vector<bool>(12, true));

    const std::set<int> firstNumbers = asNumbers(first);
    std::set<int> fresh;
    for (int number = 1; number <= 12; ++number) {
        if (firstNumbers.count(number) == 0)
            fresh.insert(number);
    }
    // The two fresh numbers lead the second test; the set comparison leaves their order between
    // themselves unchecked.
    EXPECT_EQ(asNumbers(ByteList(second.begin(), second.begin() + 2)), fresh);
    // The other eight all repeat the first test, so the shortfall is filled rather than the test
    // shortened.
    for (auto it = second.begin() + 2; it != second.end(); ++it)
        EXPECT_EQ(firstNumbers.count(std::stoi(*it)), 1u) << *it;
}

struct SizeCase
{
    const char* name;
    std::vector<bool> showable;
    int32_t testCount;
    ByteList previous;
    std::set<int> expected; // the exact numbers when the test takes every candidate
    std::size_t size;
};

class PickSizeTest : public testing::TestWithParam<SizeCase>
{};

TEST_P(PickSizeTest, DrawsWhatTheBankAllows)
{
    const SizeCase& c = GetParam();
    HeldClock clock;
    clock.reading = {41, 260};
    muhe::RandomSource random(clock);
    const ByteList numbers = muhe::PickQuestionNumbers(random, makeBank(c.showable), c.testCount, c.previous);
    EXPECT_EQ(numbers.size(), c.size);
    expectWellFormed(numbers, c.showable);
    // An empty expected leaves only size and form to check, as in testOfOne, where any one of ten
    // lines will do.
    if (!c.expected.empty()) {
        EXPECT_EQ(asNumbers(numbers), c.expected);
    }
}

// Marks one-based line numbers, which must lie in 1..count: pattern(5, {2, 5}) gives {false, true,
// false, false, true}.
std::vector<bool> pattern(std::size_t count, std::initializer_list<std::size_t> showableNumbers)
{
    std::vector<bool> showable(count, false);
    for (std::size_t number : showableNumbers)
        showable[number - 1] = true;
    return showable;
}

// Too few candidates, none at all, or a test count of zero or below give a shorter result, not a
// failure. In previousOutOfRangeIgnored, "0", "11", "-1", "x" and "" name no line and exclude
// nothing, while "5" comes back as a repeat because a test of ten needs all ten lines. In
// fewerThanAskedNoneNew, all three candidates were asked last time and are asked again.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickSizeTest,
    testing::Values(SizeCase{"fiveShowableOfTwenty", pattern(20, {2, 5, 11, 17, 20}), 10, {}, {2, 5, 11, 17, 20}, 5},
                    SizeCase{"noShowableLine", std::vector<bool>(20, false), 10, {}, {}, 0},
                    SizeCase{"emptyBank", {}, 10, {}, {}, 0},
                    SizeCase{"testCountZero", std::vector<bool>(20, true), 0, {}, {}, 0},
                    SizeCase{"testCountNegative", std::vector<bool>(20, true), -3, {}, {}, 0},
                    SizeCase{"onlyTheFirstLine", pattern(20, {1}), 10, {}, {1}, 1},
                    SizeCase{"onlyTheLastLine", pattern(20, {20}), 10, {}, {20}, 1},
                    SizeCase{"everyThirdLine",
                             pattern(30, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30}),
                             10,
                             {},
                             {3, 6, 9, 12, 15, 18, 21, 24, 27, 30},
                             10},
                    SizeCase{"fewerThanAskedNoneNew", pattern(8, {1, 2, 3}), 10, {"1", "2", "3"}, {1, 2, 3}, 3},
                    SizeCase{"previousOutOfRangeIgnored",
                             std::vector<bool>(10, true),
                             10,
                             {"0", "11", "-1", "x", "", "5"},
                             {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                             10},
                    SizeCase{"testOfOne", std::vector<bool>(10, true), 1, {}, {}, 1}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

// The plain rejection draw: RandomInt(count) + 1 until the number is new.
ByteList classicDraw(muhe::RandomSource& random, int32_t count, int32_t testCount, const ByteList& previous)
{
    // A number is redrawn while it is in this test or in previous, so the loop ends only if
    // testCount of the count numbers lie outside previous; the callers use 40 or 1000 lines
    // against at most 10 previous numbers.
    ByteList numbers;
    for (int32_t i = 0; i < testCount; ++i) {
        std::string text;
        do {
            text = std::to_string(random.RandomInt(count) + 1);
        } while (std::find(numbers.begin(), numbers.end(), text) != numbers.end() ||
                 std::find(previous.begin(), previous.end(), text) != previous.end());
        numbers.push_back(text);
    }
    return numbers;
}

// Equal RandomState after every test shows PickQuestionNumbers took as many values from its source
// as the plain draw, so the next test also starts alike.
TEST(PickQuestionNumbers, FollowsThePlainDrawWhenTheBankIsLarge)
{
    for (int32_t count : {40, 1000}) {
        const QuestionList bank = allShowable(static_cast<std::size_t>(count));
        for (const muhe::ClockReading& reading : kReadings) {
            HeldClock clock;
            clock.reading = reading;
            muhe::RandomSource random(clock);
            muhe::RandomSource reference(clock);
            ByteList previous;
            for (int test = 0; test < 3; ++test) {
                const ByteList numbers = muhe::PickQuestionNumbers(random, bank, 10, previous);
                EXPECT_EQ(numbers, classicDraw(reference, count, 10, previous)) << count << " lines, test " << test;
                EXPECT_EQ(random.RandomState(), reference.RandomState());
                previous = numbers;
            }
        }
    }
}

TEST(PickQuestionNumbers, EndsOnAMillionLinesWithTenShowable)
{
    constexpr std::size_t kLines = 1000000;
    std::vector<bool> showable(kLines, false);
    std::set<int> expected;
    // Multiples of 99999 from 99999 to 999990 give ten lines, since 11 × 99999 = 1099989 passes
    // kLines; the ASSERT below holds that count.
    for (std::size_t number = 99999; number <= kLines; number += 99999) {
        showable[number - 1] = true;
        expected.insert(static_cast<int>(number));
    }
    ASSERT_EQ(expected.size(), 10u);
    const QuestionList bank = makeBank(showable);
    HeldClock clock;
    clock.reading = {30, 500};
    muhe::RandomSource random(clock);

    const ByteList first = muhe::PickQuestionNumbers(random, bank, 10, {});
    EXPECT_EQ(asNumbers(first), expected);
    EXPECT_EQ(first.size(), 10u);
    // Nothing new is left, so the whole test repeats the previous one.
    const ByteList second = muhe::PickQuestionNumbers(random, bank, 10, first);
    EXPECT_EQ(asNumbers(second), expected);
    EXPECT_EQ(second.size(), 10u);
}

// Two showable lines of 32: still the rejection draw, which now and then gives up
// after its run of rejected draws and picks among the two.
TEST(PickQuestionNumbers, FewCandidatesInASmallBank)
{
    const std::vector<bool> showable = pattern(32, {7, 32});
    const QuestionList bank = makeBank(showable);
    HeldClock clock;
    muhe::RandomSource random(clock);
    ByteList previous;
    // Sixty seconds by twelve millisecond values (5, 95, ..., 995) make 720 draws in a row from
    // one source.
    for (int second = 0; second < 60; ++second) {
        for (int millisecond = 5; millisecond < 1000; millisecond += 90) {
            clock.reading = {second, millisecond};
            previous = muhe::PickQuestionNumbers(random, bank, 10, previous);
            ASSERT_EQ(asNumbers(previous), (std::set<int>{7, 32})) << second << "." << millisecond;
            ASSERT_EQ(previous.size(), 2u);
        }
    }
}

TEST(PickQuestionNumbers, RepeatableWithAHeldClock)
{
    // A dense bank takes the plain draw, a sparse one the pick among candidates.
    const std::vector<bool> dense(200, true);
    std::vector<bool> sparse(2000, false);
    for (std::size_t i = 0; i < sparse.size(); i += 97)
        sparse[i] = true;
    // The cast gives both pointers the same const type, so the braced list deduces one element
    // type.
    for (const std::vector<bool>* showable : {&dense, static_cast<const std::vector<bool>*>(&sparse)}) {
        const QuestionList bank = makeBank(*showable);
        for (const muhe::ClockReading& reading : kReadings) {
            HeldClock clock;
            clock.reading = reading;
            muhe::RandomSource one(clock);
            muhe::RandomSource two(clock);
            ByteList previousOne;
            ByteList previousTwo;
            for (int test = 0; test < 3; ++test) {
                previousOne = muhe::PickQuestionNumbers(one, bank, 10, previousOne);
                previousTwo = muhe::PickQuestionNumbers(two, bank, 10, previousTwo);
                EXPECT_EQ(previousOne, previousTwo);
                EXPECT_EQ(previousOne.size(), 10u);
                expectWellFormed(previousOne, *showable);
            }
        }
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "quiz/QuizSession.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using muhe::QuizSession;

namespace {

class HeldClock final : public muhe::UtcClock
{
public:
    muhe::ClockReading now() const override { return {}; }
};

const std::string kSeparator = "\xA1\xF6";                                            // ■
const char* const kPrefixes[] = {"\xA3\xC1.", "\xA3\xC2.", "\xA3\xC3.", "\xA3\xC4."}; // Ａ. to Ｄ.

// The answer line that is right for bank line k (counting from one).
int RightAnswerOf(int line)
{
    return line % 3 + 1;
}

// Lines with three answers; each question's text runs past 200 characters, as
// questions copied from a textbook do.
muhe::QuestionList MakeBank(int lines)
{
    muhe::QuestionList bank;
    for (int k = 1; k <= lines; ++k) {
        std::string question = std::to_string(k) + ". ";
        for (int i = 0; i < 210; ++i)
            question += "\xCE\xCA"; // 问
        std::string answers;
        for (int a = 1; a <= 3; ++a)
            answers += (a > 1 ? "||" : "") + std::string(kPrefixes[a - 1]) + "\xB4\xF0" + std::to_string(a);
        bank.append(question + kSeparator + answers + kSeparator + "\xB4\xF0" + std::to_string(RightAnswerOf(k)));
    }
    return bank;
}

int NumberUp(const QuizSession& session)
{
    return std::stoi(session.numbers().at(static_cast<std::size_t>(session.position()) - 1));
}

struct AnswerSequence
{
    int bankLines;
    int testCount;
    const char* answers; // R right, W wrong, one per question in asking order
    int length;
    int right;
    int wrong;
    int score;
};

class QuizSessionPlays : public testing::TestWithParam<AnswerSequence>
{};

TEST_P(QuizSessionPlays, WholeTest)
{
    const AnswerSequence& c = GetParam();
    const muhe::QuestionList bank = MakeBank(c.bankLines);
    HeldClock clock;
    muhe::RandomSource random(clock);
    QuizSession session;
    session.setTestCount(c.testCount);
    session.start(random, bank);
    ASSERT_EQ(session.length(), c.length);
    EXPECT_EQ(session.position(), 0);
    EXPECT_EQ(session.score(), 0);

    int right = 0;
    for (const char* answer = c.answers; *answer; ++answer) {
        // What advance puts up is known before: the picture of the next question is read ahead.
        const muhe::QuestionRecord upcoming = session.upcoming(bank);
        ASSERT_TRUE(session.advance(bank)) << "stopped before question " << right + 1;
        EXPECT_EQ(upcoming.question, session.question().question);
        EXPECT_EQ(upcoming.status, session.question().status);
        const int position = static_cast<int>(answer - c.answers) + 1;
        EXPECT_EQ(session.position(), position);
        ASSERT_EQ(session.question().status, muhe::RecordStatus::Shown);
        const int rightLine = RightAnswerOf(NumberUp(session));
        const int chosen = *answer == 'R' ? rightLine : rightLine % 3 + 1;
        EXPECT_EQ(session.isRight(chosen), *answer == 'R') << "question " << position;
        session.addScore(session.isRight(chosen));
        right += *answer == 'R' ? 1 : 0;
        EXPECT_EQ(session.rightCount(), right);
        EXPECT_EQ(session.wrongCount(), position - right);
    }
    EXPECT_EQ(session.upcoming(bank).status, muhe::RecordStatus::TooFewFields) << "none after the last";
    EXPECT_FALSE(session.advance(bank)) << "the result is due after the last question";
    EXPECT_EQ(session.position(), c.length) << "the last position stays for the result";
    EXPECT_EQ(session.rightCount(), c.right);
    EXPECT_EQ(session.wrongCount(), c.wrong);
    EXPECT_EQ(session.score(), c.score);
}

std::string Repeat(char answer, int times)
{
    return std::string(static_cast<std::size_t>(times), answer);
}

const std::string k150Right = Repeat('R', 150);
const std::string k150Mixed = Repeat('R', 75) + Repeat('W', 75);

INSTANTIATE_TEST_SUITE_P(
    Sequences, QuizSessionPlays,
    testing::Values(AnswerSequence{40, 10, "RRRRRRRRRR", 10, 10, 0, 100},
                    AnswerSequence{40, 10, "RWRWRWRWRW", 10, 5, 5, 50},
                    AnswerSequence{40, 10, "WWWWWWWWWW", 10, 0, 10, 0}, AnswerSequence{40, 3, "RRR", 3, 3, 0, 100},
                    AnswerSequence{40, 3, "RRW", 3, 2, 1, 66}, AnswerSequence{40, 7, "RRRRRRR", 7, 7, 0, 100},
                    AnswerSequence{40, 7, "RRRWWWW", 7, 3, 4, 42},
                    AnswerSequence{200, 150, k150Right.c_str(), 150, 150, 0, 100},
                    AnswerSequence{200, 150, k150Mixed.c_str(), 150, 75, 75, 50},
                    // A bank smaller than the test gives a shorter test.
                    AnswerSequence{4, 10, "RWRR", 4, 3, 1, 75}, AnswerSequence{40, 0, "", 0, 0, 0, 0},
                    AnswerSequence{40, -3, "", 0, 0, 0, 0}));

TEST(QuizSession, LengthIsFixedWhenTheTestStarts)
{
    const muhe::QuestionList bank = MakeBank(40);
    HeldClock clock;
    muhe::RandomSource random(clock);
    QuizSession session;
    session.setTestCount(10);
    session.start(random, bank);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(session.advance(bank));
        session.addScore(true);
    }
    // Shortened at question 5 of 10: the test under way keeps its ten questions.
    session.setTestCount(3);
    EXPECT_EQ(session.length(), 10);
    int asked = 5;
    while (session.advance(bank)) {
        ++asked;
        EXPECT_EQ(session.question().status, muhe::RecordStatus::Shown) << "question " << asked;
        session.addScore(true);
    }
    EXPECT_EQ(asked, 10);
    EXPECT_EQ(session.score(), 100);

    session.start(random, bank);
    EXPECT_EQ(session.length(), 3) << "the new count applies from the next test";
    EXPECT_EQ(session.rightCount(), 0);
    EXPECT_EQ(session.position(), 0);
}

TEST(QuizSession, NextTestLeavesOutTheLastOnesNumbersUntilForgotten)
{
    const muhe::QuestionList bank = MakeBank(20);
    HeldClock clock;
    muhe::RandomSource random(clock);
    QuizSession session;
    session.start(random, bank);
    const std::set<std::string> first(session.numbers().begin(), session.numbers().end());
    ASSERT_EQ(first.size(), 10u);
    // Abandoned after one question: its numbers still stay out of the next test.
    ASSERT_TRUE(session.advance(bank));
    session.start(random, bank);
    for (const std::string& number : session.numbers())
        EXPECT_EQ(first.count(number), 0u) << number;

    session.forget();
    EXPECT_TRUE(session.numbers().empty());
    EXPECT_FALSE(session.advance(bank));
}

TEST(QuizSession, CountsEachQuestionOnce)
{
    const muhe::QuestionList bank = MakeBank(10);
    HeldClock clock;
    muhe::RandomSource random(clock);
    QuizSession session;
    session.setTestCount(2);
    session.start(random, bank);
    session.addScore(true);
    EXPECT_EQ(session.rightCount(), 0) << "no question is up yet";
    ASSERT_TRUE(session.advance(bank));
    session.addScore(true);
    session.addScore(false);
    EXPECT_EQ(session.rightCount(), 1);
    EXPECT_EQ(session.wrongCount(), 0);
    EXPECT_EQ(session.score(), 50);
}

TEST(QuizSession, JudgesOnlyTheAnswerLinesShown)
{
    const muhe::QuestionList bank = MakeBank(1);
    HeldClock clock;
    muhe::RandomSource random(clock);
    QuizSession session;
    session.setTestCount(1);
    session.start(random, bank);
    EXPECT_FALSE(session.isRight(RightAnswerOf(1))) << "before the question is up";
    ASSERT_TRUE(session.advance(bank));
    for (int answer : {-1, 0, 1, 2, 3, 4, 5})
        EXPECT_EQ(session.isRight(answer), answer == RightAnswerOf(1)) << answer;
}

// Lines with and without the fourth field: only an explanation keeps the feedback
// window up until it is tapped.
TEST(QuizSession, FeedbackStaysUntilTappedOnlyForAnExplanation)
{
    const std::string answers = "\xA3\xC1.\xB4\xF0||\xA3\xC2.\xCE\xCA" + kSeparator + "\xB4\xF0";
    const struct
    {
        std::string line;
        bool stays;
    } cases[] = {
        {"q" + kSeparator + answers, false},
        {"q" + kSeparator + answers + kSeparator, false},
        {"q" + kSeparator + answers + kSeparator + " \t ", false},
        {"q" + kSeparator + answers + kSeparator + "\xBD\xE2\xCE\xF6", true}, // 解析
        {"q" + kSeparator + answers + kSeparator + "||" + kSeparator + "5th", true},
    };
    HeldClock clock;
    muhe::RandomSource random(clock);
    for (const auto& c : cases) {
        muhe::QuestionList bank;
        bank.append(c.line);
        QuizSession session;
        session.setTestCount(1);
        session.start(random, bank);
        EXPECT_FALSE(session.feedbackStaysUntilTapped()) << "no question is up yet";
        ASSERT_TRUE(session.advance(bank));
        EXPECT_EQ(session.feedbackStaysUntilTapped(), c.stays) << c.line;
        EXPECT_TRUE(session.isRight(1)) << c.line;
    }
}

} // namespace

namespace {

// Which lines take a tap, and what the verdict gives the feedback window.
TEST(QuizSession, JudgesIntoAVerdictForTheFeedbackWindow)
{
    const std::string explanation = "\xBD\xE2\xCE\xF6"; // 解析
    const struct
    {
        std::string line;
        int answer;
        bool takes;
        bool right;
        std::string rightAnswer; // lettered, for a wrong answer
        bool stays;
    } cases[] = {
        // Ａ.答||Ｂ.问, right 答: line 1 is right, line 2 wrong and names Ａ．答.
        {"q" + kSeparator + "\xA3\xC1.\xB4\xF0||\xA3\xC2.\xCE\xCA" + kSeparator + "\xB4\xF0", 1, true, true, "", false},
        {"q" + kSeparator + "\xA3\xC1.\xB4\xF0||\xA3\xC2.\xCE\xCA" + kSeparator + "\xB4\xF0", 2, true, false,
         "\xA3\xC1\xA3\xAE\xB4\xF0", false},
        {"q" + kSeparator + "\xA3\xC1.\xB4\xF0||\xA3\xC2.\xCE\xCA" + kSeparator + "\xB4\xF0" + kSeparator + explanation,
         2, true, false, "\xA3\xC1\xA3\xAE\xB4\xF0", true},
        // A line not shown takes no tap (a line with an empty first answer is never drawn).
        {"q" + kSeparator + "\xA3\xC1.\xB4\xF0||\xA3\xC2.\xCE\xCA" + kSeparator + "\xB4\xF0", 3, false, false,
         "\xA3\xC1\xA3\xAE\xB4\xF0", false},
    };
    HeldClock clock;
    muhe::RandomSource random(clock);
    for (const auto& c : cases) {
        muhe::QuestionList bank;
        bank.append(c.line);
        QuizSession session;
        session.setTestCount(1);
        session.start(random, bank);
        EXPECT_FALSE(session.takesAnswer(1)) << "no question is up yet";
        ASSERT_TRUE(session.advance(bank));
        EXPECT_EQ(session.takesAnswer(c.answer), c.takes) << c.line;
        EXPECT_FALSE(session.takesAnswer(0));
        EXPECT_FALSE(session.takesAnswer(5));
        if (!c.takes)
            continue;
        const muhe::Verdict verdict = session.judge(c.answer);
        EXPECT_EQ(verdict.right, c.right) << c.line;
        EXPECT_EQ(verdict.rightAnswer, c.rightAnswer) << c.line;
        EXPECT_EQ(verdict.explanation, c.stays ? explanation : std::string()) << c.line;
        EXPECT_EQ(verdict.staysUntilTapped, c.stays) << c.line;
        EXPECT_EQ(session.rightCount() + session.wrongCount(), 0) << "judging counts nothing";
        session.addScore(verdict.right);
        const muhe::TestResult result = session.result();
        EXPECT_EQ(result.right, c.right ? 1 : 0);
        EXPECT_EQ(result.wrong, c.right ? 0 : 1);
        EXPECT_EQ(result.points, c.right ? 100 : 0);
    }
}

} // namespace

namespace {

// The review after the result: each wrong answer in asking order, with the line
// chosen and the right one lettered; a right answer, a second count of the same
// question and a new test leave nothing behind.
TEST(QuizSession, KeepsTheMissedQuestionsForTheReview)
{
    const std::string explanation = "\xBD\xE2\xCE\xF6"; // 解析
    muhe::QuestionList bank;
    // Ａ.答||Ｂ.问||Ｃ.镕 (8A 46), right 答; the second with an explanation, right 镕.
    bank.append("q1" + kSeparator + "\xA3\xC1.\xB4\xF0||\xA3\xC2.\xCE\xCA||\xA3\xC3.\x8A\x46" + kSeparator +
                "\xB4\xF0");
    bank.append("q2" + kSeparator + "\xA3\xC1.\xB4\xF0||\xA3\xC2.\xCE\xCA||\xA3\xC3.\x8A\x46" + kSeparator +
                "\x8A\x46" + kSeparator + explanation);
    bank.append("q3" + kSeparator + "\xA3\xC1.\xB4\xF0||\xA3\xC2.\xCE\xCA" + kSeparator + "\xCE\xCA");
    HeldClock clock;
    muhe::RandomSource random(clock);
    QuizSession session;
    session.setTestCount(3);
    session.start(random, bank);
    // Each question by its text: q1 wrong with Ｂ, q2 wrong with no line chosen (time
    // ran out), q3 right.
    while (session.advance(bank)) {
        const std::string& question = session.question().question;
        if (question == "q1") {
            session.addScore(false, 2);
            session.addScore(false, 3); // counted once
        } else if (question == "q2") {
            session.addScore(false);
        } else {
            session.addScore(true, 2);
        }
    }
    ASSERT_EQ(session.missed().size(), 2u);
    std::vector<std::string> order;
    for (const std::string& number : session.numbers())
        if (number != "3")
            order.push_back("q" + number);
    for (std::size_t i = 0; i < 2; ++i) {
        const muhe::MissedQuestion& missed = session.missed()[i];
        EXPECT_EQ(missed.question, order[i]);
        if (missed.question == "q1") {
            EXPECT_EQ(missed.chosenAnswer, "\xA3\xC2\xA3\xAE\xCE\xCA"); // Ｂ．问
            EXPECT_EQ(missed.rightAnswer, "\xA3\xC1\xA3\xAE\xB4\xF0");  // Ａ．答
            EXPECT_EQ(missed.explanation, "");
        } else {
            EXPECT_EQ(missed.chosenAnswer, "");
            EXPECT_EQ(missed.rightAnswer, "\xA3\xC3\xA3\xAE\x8A\x46"); // Ｃ．镕
            EXPECT_EQ(missed.explanation, explanation);
        }
    }
    session.start(random, bank);
    EXPECT_TRUE(session.missed().empty());
}

// The result holds the pass against the session's mark; a mark set during a test
// holds for its result.
TEST(QuizSession, ResultPassesAtTheMark)
{
    const struct
    {
        int right; // of 10
        int32_t mark;
        bool passed;
    } cases[] = {{6, 60, true}, {5, 60, false}, {10, 100, true}, {9, 100, false}, {0, 0, true}, {0, 10, false}};
    HeldClock clock;
    muhe::RandomSource random(clock);
    const muhe::QuestionList bank = MakeBank(10);
    for (const auto& c : cases) {
        QuizSession session;
        EXPECT_EQ(session.passMark(), muhe::kDefaultPassMark);
        session.start(random, bank);
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(session.advance(bank));
            session.addScore(i < c.right);
        }
        session.setPassMark(c.mark);
        const muhe::TestResult result = session.result();
        EXPECT_EQ(result.points, c.right * 10);
        EXPECT_EQ(result.passed, c.passed) << c.right << " right against " << c.mark;
        EXPECT_EQ(result.passMark, c.mark);
    }
}

// A question whose time ran out is judged as no answer: wrong, with the right answer
// named for the wrong window, and counted as wrong once.
TEST(QuizSession, JudgesATimeoutAsNoAnswer)
{
    HeldClock clock;
    muhe::RandomSource random(clock);
    const muhe::QuestionList bank = MakeBank(3);
    QuizSession session;
    session.setTestCount(3);
    session.start(random, bank);
    ASSERT_TRUE(session.advance(bank));
    const muhe::Verdict verdict = session.judgeTimeout();
    EXPECT_FALSE(verdict.right);
    EXPECT_TRUE(verdict.timedOut);
    const std::string letters[] = {"\xA3\xC1\xA3\xAE", "\xA3\xC2\xA3\xAE", "\xA3\xC3\xA3\xAE"}; // Ａ． Ｂ． Ｃ．
    const int right = RightAnswerOf(NumberUp(session));
    EXPECT_EQ(verdict.rightAnswer, letters[right - 1] + "\xB4\xF0" + std::to_string(right));
    EXPECT_FALSE(session.judge(right).timedOut);
    session.addScore(verdict.right);
    session.addScore(true);
    EXPECT_EQ(session.wrongCount(), 1);
    EXPECT_EQ(session.rightCount(), 0);
}

} // namespace

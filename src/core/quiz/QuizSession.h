// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "bank/QuestionList.h"
#include "common/Random.h"
#include "common/Text.h"
#include "quiz/QuestionRecord.h"
#include "settings/OperatorSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace muhe {

// What follows an answer: which window, and what it shows.
struct Verdict
{
    bool right = false;
    // The right line with its letter ("Ｃ．北京", LetteredRightAnswer), for the wrong window.
    std::string rightAnswer;
    // The question's explanation; empty: none.
    std::string explanation;
    // The window waits for a tap rather than closing after its two seconds: an
    // explanation takes longer to read.
    bool staysUntilTapped = false;
    // No answer came within the time for the question (QuizSession::judgeTimeout).
    bool timedOut = false;
};

// A finished test as the result window shows it.
struct TestResult
{
    int32_t right = 0;
    int32_t wrong = 0;
    int32_t points = 0;
    // The comment for the points (DescriptionFor), GB2312.
    std::string comment;
    // The points reach the pass mark (PassesMark), and the mark they were held against.
    bool passed = false;
    int32_t passMark = kDefaultPassMark;
};

// A question answered wrongly, as the review after the result shows it (GBK).
struct MissedQuestion
{
    std::string question;
    // The line the visitor chose, with its letter ("Ｂ．上海", LetteredAnswer); empty
    // when no line was chosen.
    std::string chosenAnswer;
    // The right line with its letter (LetteredRightAnswer).
    std::string rightAnswer;
    // The question's explanation; empty: none.
    std::string explanation;
};

// One test at a time: the numbers drawn, the question on screen, the counts and
// the score. The window renders what the session holds and asks it what comes
// next; it keeps no count of its own.
//
// The length of a test is fixed when it starts: a test count set meanwhile (the
// operator panel's) applies from the next start, so a test under way always ends
// with its own last question.
class QuizSession final
{
public:
    // The questions the next test asks for; the draw may give fewer (QuestionDraw.h).
    void setTestCount(int32_t count) { m_testCount = count; }
    int32_t testCount() const { return m_testCount; }
    // The score a test passes with (PassesMark); it holds for the result given next.
    void setPassMark(int32_t mark) { m_passMark = mark; }
    int32_t passMark() const { return m_passMark; }

    // Draws a new test from the bank, leaving out the last test's numbers as long as
    // enough others remain, and resets the counts. No question is up yet.
    void start(RandomSource& random, const QuestionList& bank);

    // Ends whatever test there is and forgets its numbers: they name lines of a bank
    // that is no longer in use.
    void forget();

    // Puts up the next question of the test: false when none is left, and the
    // result is due.
    bool advance(const QuestionList& bank);
    // The question advance puts up next, without putting it up (the draw is fixed at
    // the start): a TooFewFields record with nothing in it when none is left or its
    // number names no line.
    QuestionRecord upcoming(const QuestionList& bank) const;

    // The question numbers of the last test drawn, in asking order, as decimal text;
    // number k names the bank's k-th line counting from one.
    const ByteList& numbers() const { return m_numbers; }
    // Questions in the test drawn.
    int32_t length() const { return static_cast<int32_t>(m_numbers.size()); }
    // 1-based position of the question up; 0 before the first.
    int32_t position() const { return m_position; }
    // The question up; a TooFewFields record with nothing in it when none is.
    const QuestionRecord& question() const { return m_question; }

    // Whether answer line `answer` (1..4) of the question up is the right one.
    bool isRight(int32_t answer) const;
    // Whether the right or wrong window after an answer to the question up stays
    // until it is tapped rather than closing by itself: it does when the question
    // has an explanation, which takes longer to read than the window's two seconds.
    bool feedbackStaysUntilTapped() const { return !m_question.explanation.empty(); }
    // Judges answer line `answer` of the question up (isRight) and says what the
    // feedback window shows; counts nothing.
    Verdict judge(int32_t answer) const;
    // The time for the question up ran out: judged as no answer, so wrong, with the
    // right answer for the wrong window.
    Verdict judgeTimeout() const;
    // Whether answer line `answer` (1..4) is shown and can take a tap: the question
    // up shows its answers, and the line and the first line are not empty.
    bool takesAnswer(int32_t answer) const;
    // Counts the judged answer of the question up, once. A wrong one is kept for the
    // review with the line chosen (1..4; 0: none was chosen).
    void addScore(bool right, int32_t chosenLine = 0);

    int32_t rightCount() const { return m_right; }
    int32_t wrongCount() const { return m_wrong; }
    // Points out of 100 (PointsFor), from the counts and this test's own length.
    int32_t score() const;
    // The counts, the score and whether it passes; the comment is the caller's.
    TestResult result() const;
    // The questions of this test answered wrongly, in asking order; the review after
    // the result is offered when there is any.
    const std::vector<MissedQuestion>& missed() const { return m_missed; }

private:
    int32_t m_testCount = kDefaultTestCount;
    int32_t m_passMark = kDefaultPassMark;
    ByteList m_numbers;
    int32_t m_position = 0;
    QuestionRecord m_question;
    bool m_counted = false;
    int32_t m_right = 0;
    int32_t m_wrong = 0;
    std::vector<MissedQuestion> m_missed;
};

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuizSession.h"

#include "Judging.h"
#include "QuestionDraw.h"
#include "Scoring.h"

#include <utility>

namespace muhe {

void QuizSession::start(RandomSource& random, const QuestionList& bank)
{
    // The last test's numbers are moved out before forget clears them, so the draw can still leave
    // them out; the clear gives the moved-from list a known empty state.
    ByteList previous = std::move(m_numbers);
    m_numbers.clear();
    // Drawn before anything is reset, so that a draw that throws leaves an empty test.
    forget();
    // The length is fixed here from the current m_testCount; a later setTestCount changes only the
    // next start.
    m_numbers = PickQuestionNumbers(random, bank, m_testCount, previous);
}

// Resets the test but keeps the test count and pass mark, which are settings rather than test
// state.
void QuizSession::forget()
{
    m_numbers.clear();
    m_position = 0;
    m_question = {};
    m_counted = false;
    m_right = 0;
    m_wrong = 0;
    m_missed.clear();
}

bool QuizSession::advance(const QuestionList& bank)
{
    // Cleared first, so a call past the end leaves no question up and addScore can count nothing
    // new for it.
    m_question = {};
    m_counted = false;
    if (m_position >= length())
        return false;
    // Position turns 1-based: a test of 3 puts up positions 1, 2 and 3, and the fourth call
    // returns false.
    ++m_position;
    // The draw gives only numbers of lines that can be answered; a number that names
    // no line leaves the question empty, and the window takes no answer for it.
    const int32_t number = ToInt32(m_numbers[static_cast<std::size_t>(m_position) - 1], 0);
    if (number >= 1 && static_cast<std::size_t>(number) <= bank.size())
        m_question = ParseQuestionRecord(bank.at(static_cast<std::size_t>(number) - 1));
    return true;
}

QuestionRecord QuizSession::upcoming(const QuestionList& bank) const
{
    if (m_position >= length())
        return {};
    // The current position is 1-based, so as a 0-based index it names the next number; ToInt32's
    // fallback 0 names no line.
    const int32_t number = ToInt32(m_numbers[static_cast<std::size_t>(m_position)], 0);
    if (number >= 1 && static_cast<std::size_t>(number) <= bank.size())
        return ParseQuestionRecord(bank.at(static_cast<std::size_t>(number) - 1));
    return {};
}

bool QuizSession::isRight(int32_t answer) const
{
    // Lines past four or past the record's answers are never right, so the index below stays
    // inside answers.
    if (m_question.status != RecordStatus::Shown || answer < 1 || answer > kShownAnswers ||
        static_cast<std::size_t>(answer) > m_question.answers.size())
        return false;
    return IsRightAnswer(m_question.answers[static_cast<std::size_t>(answer) - 1], m_question.rightAnswer);
}

Verdict QuizSession::judge(int32_t answer) const
{
    Verdict verdict;
    verdict.right = isRight(answer);
    // Only a wrong verdict carries the right line, for the wrong window.
    if (!verdict.right)
        verdict.rightAnswer = LetteredRightAnswer(m_question);
    verdict.explanation = m_question.explanation;
    verdict.staysUntilTapped = feedbackStaysUntilTapped();
    return verdict;
}

Verdict QuizSession::judgeTimeout() const
{
    // Line 0 is no line: never the right one.
    Verdict verdict = judge(0);
    verdict.timedOut = true;
    return verdict;
}

bool QuizSession::takesAnswer(int32_t answer) const
{
    if (m_question.status != RecordStatus::Shown || answer < 1 || answer > kShownAnswers)
        return false;
    const auto shown = [&](int32_t line) {
        return static_cast<std::size_t>(line) <= m_question.answers.size() &&
               !m_question.answers[static_cast<std::size_t>(line) - 1].empty();
    };
    // The first line must be shown too, since the window takes no answer while it is empty.
    return shown(1) && shown(answer);
}

void QuizSession::addScore(bool right, int32_t chosenLine)
{
    // m_counted is reset only by advance, so each question counts once; position 0 means none is
    // up yet.
    if (m_counted || m_position == 0)
        return;
    m_counted = true;
    ++(right ? m_right : m_wrong);
    if (right)
        return;
    MissedQuestion missed;
    missed.question = m_question.question;
    // A chosenLine of 0, or one that takes no tap, leaves chosenAnswer empty.
    if (takesAnswer(chosenLine))
        missed.chosenAnswer = LetteredAnswer(m_question, static_cast<std::size_t>(chosenLine) - 1);
    missed.rightAnswer = LetteredRightAnswer(m_question);
    missed.explanation = m_question.explanation;
    m_missed.push_back(std::move(missed));
}

int32_t QuizSession::score() const
{
    // Counts are held against the whole test's length, not the questions answered so far.
    return PointsFor(m_right, length());
}

TestResult QuizSession::result() const
{
    TestResult result;
    result.right = m_right;
    result.wrong = m_wrong;
    result.points = score();
    result.passed = PassesMark(result.points, m_passMark);
    result.passMark = m_passMark;
    return result;
}

} // namespace muhe

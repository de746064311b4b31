// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"
#include "quiz/AnswerClock.h"
#include "quiz/QuizBank.h"
#include "quiz/QuizSession.h"
#include "stats/StatsStore.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace muhe::app {

class FeedbackWindow;
class ReviewWindow;
class TestRecorder;
class TfrmErrorWindow;
class TfrmMAIN;
class TfrmRightWindow;
class TfrmTotalMark;

// The views the test is shown in; the flow writes them only through their typed
// show methods and hears them only through their signals.
struct QuizViews
{
    TfrmMAIN* screen = nullptr;
    TfrmRightWindow* rightWindow = nullptr;
    TfrmErrorWindow* errorWindow = nullptr;
    TfrmTotalMark* result = nullptr;
    // 错题回顾 after the result; without it the result offers no review.
    ReviewWindow* review = nullptr;
};

// One test, from the start button to the result window, as a plain state machine
// on the application's one event loop: the tap marks the answer, a single-shot
// timer gives the pause, the session judges, the feedback window is shown and
// says when it closed, the next question or the result follows. Which input counts
// is the state alone: answers only while Answering (or once the quiet after a
// feedback window that closed by itself has run out), start and restart only
// between answers. A new screen (a picture over the question, a review after the
// result) is a state of its own and a view that reports when it closes; the
// answer path does not change for it.
class QuizFlow final : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Start,     // the start screen
        Answering, // a question is up and takes an answer
        Quiet,     // as Answering, but an answer within the quiet time is ignored
        Pausing,   // the answer is marked; the pause runs before the verdict
        Feedback,  // the right or wrong window is up
        Leaving,   // the feedback window is up and the start screen comes after it
        Result,    // the result window is up
        Picture,   // the question's picture is up over the whole screen; the question waits under it
        Review,    // the missed questions are shown one at a time (错题回顾)
    };
    // Why a test is left unfinished; an error closes even a window that would finish its time.
    enum class Leave { Idle, Error, Operator };

    // The pause between the tap and the verdict, in which the chosen answer shows marked.
    static constexpr int kPauseMilliseconds = 200;
    // How often the question's countdown looks whether something else is up.
    static constexpr int kAnswerTimeLookMilliseconds = 250;
    // After a feedback window closed by itself, answers are ignored this long: a tap
    // meant to close it would otherwise answer the next question.
    static constexpr uint32_t kQuietMilliseconds = 400;

    QuizFlow(const Platform& platform, const QuizViews& views, QObject* parent = nullptr);

    State state() const { return m_state; }
    // Between answers: the operator's commands (quit, the panel) may act.
    bool betweenAnswers() const;
    bool onQuizScreen() const { return m_state != State::Start; }

    const muhe::QuizSession& session() const { return m_session; }
    const muhe::QuizBank& bank() const { return m_bank; }
    int32_t testCount() const { return m_session.testCount(); }
    // The questions the next test asks for; a test under way keeps its length.
    void setTestCount(int32_t count) { m_session.setTestCount(count); }
    void setIdleSeconds(int32_t seconds) { m_idleSeconds = seconds; }
    // The score a test passes with; the result of a test under way is held against it too.
    void setPassMark(int32_t mark) { m_session.setPassMark(mark); }
    // The time for each question, 0 for none; from the next question on.
    void setAnswerSeconds(int32_t seconds) { m_answerClock.setLimitSeconds(seconds); }
    int32_t answerSeconds() const { return m_answerClock.limitSeconds(); }

    // Puts a bank in use. The numbers of a test under way and of the last one name
    // lines of the old bank: they are forgotten, and a test under way ends. With
    // announce, the start screen shows the new bank's size until the next test.
    void setBank(muhe::QuizBank bank, bool announce);

    // Where each test, answer and end is recorded for the statistics; null: nowhere.
    void setRecorder(TestRecorder* recorder) { m_recorder = recorder; }
    // The identity the tests from the bank in use are recorded with (BankIdentity of its file).
    void setBankIdentity(std::string identity) { m_bankIdentity = std::move(identity); }

    void setPauseMilliseconds(int milliseconds) { m_pause.setInterval(milliseconds); }
    void setQuietMilliseconds(uint32_t milliseconds) { m_quietMilliseconds = milliseconds; }

    // The start screen (also at start-up, before any bank). A test still under way
    // is recorded as abandoned.
    void showStartScreen();
    // The inputs.
    void start();
    void restart();
    void answer(int32_t line);
    // Leaves the test for the start screen: at once, or once the feedback window
    // up has had its time. The result window closes. The bank and the last test's
    // numbers stay.
    void leave(Leave reason);
    // Looks at the question's time on the tick counter: the countdown moves on, stands
    // still while anything else is up (a dialog, any state but Answering and Quiet),
    // and at its end the question is judged as not answered. Its timer calls it; tests
    // move the fake counter and call it.
    void checkAnswerTime();

    // The comment for a score from data/config.ini beside the program.
    static std::string CommentFor(const Platform& platform, int32_t score);

Q_SIGNALS:
    // A notice the visitor must see (the run shows it, kiosk-aware).
    void noticeDue(const QString& text);

private:
    void judge();
    // The question's picture over the whole screen, and back to the question.
    void showPicture();
    void pictureClosed();
    void showVerdict(const muhe::Verdict& verdict);
    void showQuestion();
    void stopAnswerTime();
    void feedbackClosed(bool byItself);
    void next();
    void showCounts();
    bool takesAnswers();
    void log(const std::string& line) const;
    // The statistics of the test under way; each call only queues.
    void recordVerdict(bool right);
    void endRecordedTest(stats::TestEnd how);
    // 错题回顾: the missed question at m_reviewed, or the start screen after the last.
    void showReviewed();

    const Platform& m_platform;
    QuizViews m_views;
    State m_state = State::Start;
    muhe::QuizSession m_session;
    muhe::QuizBank m_bank;
    RandomSource m_random;
    QTimer m_pause;
    muhe::AnswerClock m_answerClock;
    QTimer m_answerTimer;
    int32_t m_answer = 0;
    std::optional<bool> m_right;
    uint32_t m_quietMilliseconds = kQuietMilliseconds;
    uint32_t m_quietFrom = 0;
    int32_t m_idleSeconds = 0;
    bool m_bankCountOnStart = false;
    // The statistics: the bank's identity, whether a test is recorded as under way,
    // and when the question up was shown and answered (tick counter).
    TestRecorder* m_recorder = nullptr;
    std::string m_bankIdentity;
    bool m_recording = false;
    uint32_t m_shownAt = 0;
    uint32_t m_answeredAt = 0;
    std::size_t m_reviewed = 0;
};

} // namespace muhe::app

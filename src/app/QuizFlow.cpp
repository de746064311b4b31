// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuizFlow.h"

#include "StatsRecording.h"
#include "common/Files.h"
#include "platform/ErrorBoundary.h"
#include "platform/Utilities.h"
#include "quiz/Scoring.h"
#include "settings/IniFile.h"
#include "untMain.h"
#include "windows/ReviewWindow.h"
#include "windows/untErrorWindow.h"
#include "windows/untRightWindow.h"
#include "windows/untTotalMark.h"

#include <QApplication>
#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace muhe::app {

QuizFlow::QuizFlow(const Platform& platform, const QuizViews& views, QObject* parent)
    : QObject(parent), m_platform(platform), m_views(views), m_random(platform.clock)
{
    m_pause.setSingleShot(true);
    // Never shorter than asked: a coarse timer may fire up to 5 % early.
    m_pause.setTimerType(Qt::PreciseTimer);
    m_pause.setInterval(kPauseMilliseconds);
    connect(&m_pause, &QTimer::timeout, this, [this] { m_platform.errors.guard([this] { judge(); }); });
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] { m_platform.errors.guard([this] { checkAnswerTime(); }); });

    // The window emits these inside its error boundary.
    TfrmMAIN* screen = m_views.screen;
    connect(screen, &TfrmMAIN::startClicked, this, &QuizFlow::start);
    connect(screen, &TfrmMAIN::restartClicked, this, &QuizFlow::restart);
    connect(screen, &TfrmMAIN::answerChosen, this, &QuizFlow::answer);
    connect(screen, &TfrmMAIN::pictureTapped, this, &QuizFlow::showPicture);
    connect(screen, &TfrmMAIN::fullPictureClosed, this, &QuizFlow::pictureClosed);
    for (FeedbackWindow* window :
         {static_cast<FeedbackWindow*>(m_views.rightWindow), static_cast<FeedbackWindow*>(m_views.errorWindow)}) {
        if (window)
            connect(window, &FeedbackWindow::closed, this,
                    [this](bool byItself) { m_platform.errors.guard([&] { feedbackClosed(byItself); }); });
    }
    if (m_views.result)
        connect(m_views.result, &TfrmTotalMark::closed, this, [this] {
            m_platform.errors.guard([this] {
                if (m_state == State::Result)
                    showStartScreen();
            });
        });
    if (m_views.result)
        connect(m_views.result, &TfrmTotalMark::reviewChosen, this, [this] {
            m_platform.errors.guard([this] {
                if (m_state != State::Result)
                    return;
                m_state = State::Review;
                m_reviewed = 0;
                showReviewed();
            });
        });
    if (m_views.review) {
        connect(m_views.review, &ReviewWindow::nextChosen, this, [this] {
            m_platform.errors.guard([this] {
                if (m_state != State::Review)
                    return;
                ++m_reviewed;
                showReviewed();
            });
        });
        connect(m_views.review, &ReviewWindow::closed, this, [this] {
            m_platform.errors.guard([this] {
                if (m_state == State::Review)
                    showStartScreen();
            });
        });
    }
}

void QuizFlow::log(const std::string& line) const
{
    m_platform.log.write(line);
}

bool QuizFlow::betweenAnswers() const
{
    return m_state == State::Start || m_state == State::Answering || m_state == State::Quiet;
}

void QuizFlow::setBank(muhe::QuizBank bank, bool announce)
{
    // The bank's numbers name lines of the old bank: a test under way ends here.
    endRecordedTest(stats::TestEnd::Abandoned);
    m_bank = std::move(bank);
    m_session.forget();
    m_views.screen->showBankCount(m_bank.lineCount());
    m_bankCountOnStart = m_bankCountOnStart || announce;
    if (onQuizScreen() || announce)
        showStartScreen();
}

void QuizFlow::showStartScreen()
{
    m_pause.stop();
    // Left for the start screen before its end: the idle return, an error, the
    // operator's panel or a new bank.
    endRecordedTest(stats::TestEnd::Abandoned);
    if (m_views.review)
        m_views.review->hide();
    stopAnswerTime();
    m_state = State::Start;
    m_views.screen->showStartScreen(m_bankCountOnStart);
}

void QuizFlow::start()
{
    if (!betweenAnswers())
        return;
    if (m_session.testCount() > 0 && m_bank.answerable() == 0) {
        Q_EMIT noticeDue(QString::fromUtf8("题库中没有可以作答的题目。"));
        return;
    }
    m_bankCountOnStart = false;
    // A start while a test is under way begins it again.
    endRecordedTest(stats::TestEnd::Restarted);
    m_views.screen->showQuizScreen(m_idleSeconds);
    try {
        // The length is fixed here: a count the panel sets meanwhile waits for the next test.
        m_session.start(m_random, m_bank.lines());
    } catch (const std::exception& error) {
        // A failed draw leaves an empty test; the player can go back with restart.
        log(std::string("question draw failed: ") + error.what());
    }
    m_views.screen->clearQuestion();
    showCounts();
    log("test started: " + std::to_string(m_session.length()) + " questions");
    if (m_recorder) {
        m_recorder->beginTest(m_bankIdentity, m_session.length());
        m_recording = true;
    }
    m_state = State::Answering;
    // A test of no questions leaves the empty quiz screen, which takes no answer.
    if (m_session.advance(m_bank.lines()))
        showQuestion();
}

void QuizFlow::showQuestion()
{
    m_views.screen->showQuestion(m_session.question(), m_session.position());
    m_shownAt = m_platform.ticks.tickCount();
    // Only a question that can be answered runs against the time.
    if (m_answerClock.limitSeconds() > 0 && m_session.takesAnswer(1)) {
        m_answerClock.start(m_platform.ticks.tickCount());
        checkAnswerTime();
    }
}

void QuizFlow::stopAnswerTime()
{
    m_answerClock.stop();
    m_answerTimer.stop();
    m_views.screen->hideAnswerTime();
}

void QuizFlow::checkAnswerTime()
{
    if (!m_answerClock.active())
        return;
    const uint32_t now = m_platform.ticks.tickCount();
    // The time runs only while the question alone is up and takes an answer.
    // Its picture over the whole screen is part of the question: the time runs on.
    const bool questionUp = m_state == State::Answering || m_state == State::Quiet || m_state == State::Picture;
    if (questionUp && !QApplication::activeModalWidget())
        m_answerClock.resume(now);
    else
        m_answerClock.hold(now);
    if (m_answerClock.expired(now)) {
        stopAnswerTime();
        log("no answer within " + std::to_string(m_answerClock.limitSeconds()) + " s, at question " +
            std::to_string(m_session.position()) + " of " + std::to_string(m_session.length()));
        if (m_state == State::Picture)
            m_views.screen->closeFullPicture();
        m_answer = 0;
        m_answeredAt = now;
        showVerdict(m_session.judgeTimeout());
        return;
    }
    m_views.screen->showAnswerTime(m_answerClock.secondsLeft(now), m_answerClock.limitSeconds());
    const int64_t next = m_answerClock.millisecondsToNextChange(now);
    m_answerTimer.start(static_cast<int>(next < 0 ? kAnswerTimeLookMilliseconds
                                                  : std::min<int64_t>(next, kAnswerTimeLookMilliseconds)));
}

void QuizFlow::restart()
{
    if (m_state == State::Answering || m_state == State::Quiet) {
        endRecordedTest(stats::TestEnd::Restarted);
        showStartScreen();
    }
}

bool QuizFlow::takesAnswers()
{
    if (m_state == State::Quiet) {
        // Unsigned: the difference stays right when the tick counter wraps.
        if (m_platform.ticks.tickCount() - m_quietFrom < m_quietMilliseconds)
            return false;
        m_state = State::Answering;
    }
    return m_state == State::Answering;
}

void QuizFlow::answer(int32_t line)
{
    if (!m_session.takesAnswer(line) || !takesAnswers())
        return;
    m_answer = line;
    m_answeredAt = m_platform.ticks.tickCount();
    stopAnswerTime();
    m_state = State::Pausing;
    m_views.screen->markAnswer(line);
    m_pause.start();
}

void QuizFlow::showPicture()
{
    // As an answer: not while a tap may still be meant for a feedback window.
    if (takesAnswers() && m_views.screen->showFullPicture())
        m_state = State::Picture;
}

void QuizFlow::pictureClosed()
{
    if (m_state == State::Picture)
        m_state = State::Answering;
}

void QuizFlow::judge()
{
    if (m_state != State::Pausing)
        return;
    showVerdict(m_session.judge(m_answer));
}

void QuizFlow::showVerdict(const muhe::Verdict& verdict)
{
    m_right = verdict.right;
    recordVerdict(verdict.right);
    FeedbackWindow* window = nullptr;
    if (verdict.right && m_views.rightWindow) {
        m_views.rightWindow->showAnswer(verdict.explanation, verdict.staysUntilTapped);
        window = m_views.rightWindow;
    } else if (!verdict.right && m_views.errorWindow) {
        m_views.errorWindow->showAnswer(verdict.rightAnswer, verdict.explanation, verdict.staysUntilTapped);
        window = m_views.errorWindow;
    }
    m_state = State::Feedback;
    if (!window) {
        feedbackClosed(false);
        return;
    }
    // The next question's picture is read and decoded while the window is up.
    m_views.screen->preparePicture(m_session.upcoming(m_bank.lines()));
}

void QuizFlow::feedbackClosed(bool byItself)
{
    if (m_state != State::Feedback && m_state != State::Leaving)
        return;
    const bool leaving = m_state == State::Leaving;
    m_session.addScore(m_right.value_or(false), m_answer);
    m_right.reset();
    m_answer = 0;
    showCounts();
    m_views.screen->unmarkAnswer();
    if (leaving) {
        showStartScreen();
        return;
    }
    if (byItself)
        m_quietFrom = m_platform.ticks.tickCount();
    next();
    if (m_state == State::Answering && byItself)
        m_state = State::Quiet;
}

void QuizFlow::next()
{
    if (m_session.advance(m_bank.lines())) {
        m_state = State::Answering;
        showQuestion();
        return;
    }
    muhe::TestResult result = m_session.result();
    log("test finished: " + std::to_string(result.right) + " right, " + std::to_string(result.wrong) + " wrong, " +
        std::to_string(result.points) + " points");
    endRecordedTest(stats::TestEnd::Finished);
    if (!m_views.result) {
        showStartScreen();
        return;
    }
    result.comment = CommentFor(m_platform, result.points);
    m_views.result->offerReview(m_views.review && !m_session.missed().empty());
    m_state = State::Result;
    m_views.result->showResult(result);
}

void QuizFlow::showCounts()
{
    m_views.screen->showCounts(
        {m_session.rightCount(), m_session.wrongCount(), m_session.score(), m_session.position(), m_session.length()});
}

void QuizFlow::leave(Leave reason)
{
    switch (m_state) {
    case State::Pausing:
        // Judged and counted, without the feedback not yet shown.
        m_pause.stop();
        {
            const bool right = m_session.judge(m_answer).right;
            recordVerdict(right);
            m_session.addScore(right, m_answer);
        }
        showCounts();
        m_views.screen->unmarkAnswer();
        showStartScreen();
        return;
    case State::Feedback:
    case State::Leaving: {
        // An idle feedback window finishes its two seconds; an error closes it, and
        // so does any return when it waits for a tap that may never come.
        m_state = State::Leaving;
        for (FeedbackWindow* window :
             {static_cast<FeedbackWindow*>(m_views.rightWindow), static_cast<FeedbackWindow*>(m_views.errorWindow)}) {
            if (window && window->isVisible() && (reason == Leave::Error || window->staysUntilTapped()))
                window->Image1Click();
        }
        return;
    }
    case State::Result:
        m_views.result->btnQuitClick();
        return;
    case State::Picture:
        m_views.screen->closeFullPicture();
        showStartScreen();
        return;
    case State::Review:
    case State::Start:
    case State::Answering:
    case State::Quiet:
        showStartScreen();
        return;
    }
}

void QuizFlow::recordVerdict(bool right)
{
    if (!m_recording)
        return;
    // Unsigned: right across the tick counter's wrap.
    const uint32_t elapsed = m_answeredAt - m_shownAt;
    const auto milliseconds = static_cast<int32_t>(std::min<uint32_t>(elapsed, std::numeric_limits<int32_t>::max()));
    m_recorder->recordAnswer(m_session.question(), m_answer, right, milliseconds);
}

void QuizFlow::endRecordedTest(stats::TestEnd how)
{
    if (!m_recording)
        return;
    m_recording = false;
    m_recorder->endTest(how, m_session.score());
}

void QuizFlow::showReviewed()
{
    const std::vector<muhe::MissedQuestion>& missed = m_session.missed();
    if (m_reviewed >= missed.size()) {
        showStartScreen();
        return;
    }
    m_views.review->showMissed(missed[m_reviewed], static_cast<int32_t>(m_reviewed) + 1,
                               static_cast<int32_t>(missed.size()));
}

std::string QuizFlow::CommentFor(const Platform& platform, int32_t score)
{
    const std::string path = ResolveAppFile(GetAppPath(platform), "data/config.ini");
    if (!FileExists(path))
        return DescriptionFor(score, nullptr);
    // A file that exists but cannot be read gives what a missing key gives.
    const IniFile config = IniFile::Load(path).value_or(IniFile::FromBytes({}));
    return DescriptionFor(score, &config);
}

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The unattended kiosk: idle return, keys and touch, the operator panel, the quit
// and the messages in the kiosk session, wrong passwords, the error boundary,
// dialogs on the main window's screen, and the program in a folder whose path
// holds Chinese characters and blanks.
#include "KioskSession.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "bank/BankLoader.h"
#include "platform/Fonts.h"
#include "platform/SystemPlatform.h"
#include "platform/Translations.h"
#include "settings/Password.h"
#include "widgets/CountdownBanner.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointingDevice>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <set>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

// What happens to the bank's files before the panel reloads them.
enum class BankChange { Good, Damaged, TwoPacks, NothingToAnswer };
// What is wrong with the bank the program starts with.
enum class BankFault { Missing, TwoPacks, NothingToAnswer };

// The last line of the boundary: what GuardedApplication::notify catches.
RecordingLog* g_lastResortLog = nullptr;

// An object whose event handler fails, as a handler outside our guards might.
class FailingReceiver final : public QObject
{
public:
    // Throws from its own handler for QEvent::User only, so the exception leaves event() and
    // reaches the application's notify. Construction, deletion and every other event go to the
    // base handler as usual. Only catchesWhatEscapesToTheEventLoop uses it.
    bool event(QEvent* event) override
    {
        // Only the user event type fails, so the object can still be created, used and destroyed
        // normally while a test posts that one event to it.
        if (event->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(event);
    }
};

// The answer's number is the label's tag. The key test indexes digits[chosen - 1] and
// letters[chosen - 1] with it, which needs tags from 1 to 4: a tag of 3 maps to Key_3 or Key_C.
int AnswerNumber(const ByteLabel* label)
{
    return label->tag();
}

// Maps the widget's own centre into the window's coordinates. Touch events are sent to the whole
// window at that point, so the window's hit testing must bring them to the widget, as a real
// finger would.
QPoint CentreIn(const QWidget* widget, const QWidget* window)
{
    return widget->mapTo(window, widget->rect().center());
}

// Copying into a set drops duplicates. When a caller then finds ten entries, that also proves the
// ten question numbers were all different.
std::set<std::string> AsSet(const muhe::ByteList& list)
{
    return {list.begin(), list.end()};
}

// A bank line of more than 200 characters, with characters outside GB2312 left out
// (the bank is GB2312) but with full-width prefixes and punctuation.
std::string LongRecord()
{
    // In characters: this prefix is 16, each of the 12 middle clauses is 16 and the ending is 8.
    // That gives 16 + 12 × 16 + 8 = 216 characters for the question alone, before the answers.
    std::string question = "下面关于中国古代科技成就的说法，";
    // Twelve repeats are enough to pass the 200-character mark on their own. Fewer would leave the
    // line short of what the screenshots and the reload test mean to exercise.
    for (int i = 0; i < 12; ++i)
        question += "结合历史文献与考古发现综合判断，";
    question += "哪一项是正确的？";
    // The record has the bank's form: question, then the choices joined by "||", then the right
    // answer, with "■" between fields. Gb turns the UTF-8 literal into the bank's GB2312 bytes.
    return Gb((question + "■Ａ.造纸术||Ｂ.蒸汽机||Ｃ.电话||Ｄ.内燃机■造纸术").c_str());
}

} // namespace

// Each slot builds its own MainWindowFixture with a fresh bank and settings, drives the main
// window through the fixture, and checks the widgets, the fake log, message boxes and exit
// signals. The pattern throughout: whileModal arms a callback for a dialog before the action that
// opens it. The callback runs while that dialog is modal, and the action returns once it has
// closed.
class TestKiosk final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test function, so every window and screenshot in the run renders
    // with the same substituted fonts.
    void initTestCase() { InstallFontSubstitutes(); }

    // Qt Test calls this after every test function. Any top-level window still shown fails the
    // test and is named by its objectName. That is why each test hides the main window before it
    // ends.
    void cleanup()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    }

    // ---- Idle return ---------------------------------------------------------

    void readsTheIdleTime_data()
    {
        // The raw settings line goes under [system], and the column holds the idle time expected
        // in seconds. A missing, non-numeric or out-of-range value gives the default of 120. The
        // value 0 turns the return off, and 5 and 3600 are the bounds that are still taken.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("seconds");
        QTest::newRow("missing") << QByteArray() << 120;
        QTest::newRow("0 is off") << QByteArray("idle=0") << 0;
        QTest::newRow("4 is too short") << QByteArray("idle=4") << 120;
        QTest::newRow("5") << QByteArray("idle=5") << 5;
        QTest::newRow("120") << QByteArray("idle=120") << 120;
        QTest::newRow("3600") << QByteArray("idle=3600") << 3600;
        QTest::newRow("3601 is too long") << QByteArray("idle=3601") << 120;
        QTest::newRow("abc") << QByteArray("idle=abc") << 120;
    }

    // Walks one idle time through its whole course on the quiz screen, to the millisecond. The
    // banner stays hidden before the countdown, counts down in whole seconds, and the return comes
    // on the very last millisecond.
    void readsTheIdleTime()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, seconds);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(30));
        fixture.writeSettings("[system]\n" + line + "\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        // The parsed value is checked before any test starts, so a row fails here on parsing
        // rather than on timing.
        QCOMPARE(fixture.run->settings().idleSeconds, seconds);
        window.btnStart->click();
        // With idle off, a whole day on the quiz screen neither shows the banner nor leaves the
        // test.
        if (seconds == 0) {
            fixture.passTime(24u * 3600u * 1000u);
            QVERIFY(window.isOnQuizScreen());
            QVERIFY(window.lblCountdown->isHidden());
            window.hide();
            return;
        }
        // The idle time in milliseconds, the unit passTime takes.
        const uint32_t idle = static_cast<uint32_t>(seconds) * 1000u;
        // The countdown is half the idle time below 20 s, otherwise 10 s. For idle=5 that is 5000
        // / 2 = 2500 ms; for idle=120 it is 10000 ms, starting 110000 ms after the test began.
        const uint32_t countdown = seconds < 20 ? idle / 2 : 10000u;
        // This stops one millisecond short of the banner: 109999 ms for idle=120, 2499 ms for
        // idle=5.
        fixture.passTime(idle - countdown - 1);
        QVERIFY(window.lblCountdown->isHidden());
        fixture.passTime(1);
        QVERIFY(!window.lblCountdown->isHidden());
        // The seconds shown round up. 2500 ms shows 3 and 10000 ms shows 10, so the first text
        // already names the whole countdown.
        const int shown = static_cast<int>((countdown + 999) / 1000);
        QCOMPARE(window.lblCountdown->text(), QString::fromUtf8("%1 秒后返回首页，触摸屏幕继续答题").arg(shown));
        // One millisecond is left now, and that still rounds up to 1 second. The screen is still
        // the quiz.
        fixture.passTime(countdown - 1);
        QCOMPARE(window.lblCountdown->text(), QString::fromUtf8("1 秒后返回首页，触摸屏幕继续答题"));
        QVERIFY(window.isOnQuizScreen());
        // The last millisecond of the idle time: the start screen comes back and the banner goes.
        fixture.passTime(1);
        QVERIFY(!window.isOnQuizScreen());
        QVERIFY(!window.btnStart->isHidden());
        QVERIFY(window.lblCountdown->isHidden());
        // The log names the idle time and the position reached. No answer was given, so it is
        // question 1 of the default ten.
        QVERIFY(fixture.fakes.log.has("idle return after " + std::to_string(seconds) + " s, at question 1 of 10"));
        QCOMPARE(fixture.flow->bank().lines().size(), std::size_t{30}); // the bank stays
        window.hide();
    }

    // An hour on the start screen with a 5-second idle time must neither show the banner nor log a
    // return.
    void idleDoesNothingOnTheStartScreen()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(12));
        fixture.writeSettings("[system]\nidle=5\n");
        fixture.start();
        // An hour of fake time passes with no input at all.
        fixture.passTime(3600u * 1000u);
        QVERIFY(fixture.main->lblCountdown->isHidden());
        QVERIFY(!fixture.fakes.log.has("idle return"));
        // Nor does it carry over: a test started later gets the whole idle time.
        fixture.main->btnStart->click();
        // For idle=5 the banner is due 2500 ms after the start. It is still hidden at 2499, so the
        // clock began at the click and not during the hour before it.
        fixture.passTime(2499);
        QVERIFY(fixture.main->lblCountdown->isHidden());
        fixture.main->hide();
    }

    // With one question a test, the answer brings up the result window at once. The idle return
    // must still come while that window is up, and it must close it.
    void closesTheResultWindow()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(12));
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        bool resultWasUp = false;
        // The callback runs once the result window is modal, after the single answer.
        fixture.whileModal(fixture.totalMark.get(), [&] {
            resultWasUp = fixture.totalMark->isVisible();
            // 110000 ms is the default 120 s less its 10 s countdown, so the banner has just
            // appeared.
            fixture.passTime(110000);
            QVERIFY(!window.lblCountdown->isHidden()); // over the quiz screen, beside the result window
            QVERIFY(fixture.totalMark->isVisible());
            // The remaining 10 s end the idle time while the result window is still open.
            fixture.passTime(10000);
        });
        // The one right answer ends the test of one question, which opens the result window armed
        // above.
        fixture.tap(Choose(window, true));
        QVERIFY(resultWasUp);
        QVERIFY(!fixture.totalMark->isVisible());
        QVERIFY(!window.isOnQuizScreen());
        // One right answer out of one scores the full 100 points.
        QVERIFY(fixture.fakes.log.has("test finished: 1 right, 0 wrong, 100 points"));
        QVERIFY(fixture.fakes.log.has("idle return"));
        window.hide();
    }

    // A feedback window that closes by its own timer is not cut short by the idle return. The
    // return waits until the window has run its course.
    void letsTheFeedbackWindowFinishFirst()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        // Two seconds, so the window's own timer is shorter than the 120 s idle time that passes
        // while it is up.
        fixture.errorWindow->Timer1->setInterval(2000);
        window.btnStart->click();
        bool stillUpAfterExpiry = false;
        fixture.whileModal(fixture.errorWindow.get(), [&] {
            fixture.passTime(120000);
            stillUpAfterExpiry = fixture.errorWindow->isVisible() && window.isOnQuizScreen();
            // The callback calls the timer slot itself, which ends the window after the idle time
            // checked above has already passed.
            fixture.errorWindow->Timer1Timer(); // its normal course ends
        });
        // A wrong answer brings up the error window armed above.
        fixture.tap(Choose(window, false));
        QVERIFY(stillUpAfterExpiry);
        QVERIFY(!window.isOnQuizScreen());
        QVERIFY(fixture.flow->betweenAnswers());
        QVERIFY(!fixture.totalMark->isVisible());
        QVERIFY(fixture.fakes.log.has("idle return after 120 s, at question 1 of 10"));
        window.hide();
    }

    // Unlike a timed one, a feedback window that waits for a tap is closed by the idle return
    // itself.
    void closesAFeedbackWindowThatWaitsForATap()
    {
        MainWindowFixture fixture;
        // The fourth field is an explanation. With it, the error window waits for a tap and never
        // starts Timer1, which the callback checks.
        fixture.writeBank({Gb("我国的首都是哪里？■Ａ.上海||Ｂ.北京■北京■北京自1949年起为首都。")});
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        bool waiting = false;
        bool closedByIdle = false;
        fixture.whileModal(fixture.errorWindow.get(), [&] {
            // Checks the window is up and waiting, with no timer running that could close it
            // before the idle time.
            waiting = fixture.errorWindow->isVisible() && !fixture.errorWindow->Timer1->isActive();
            fixture.passTime(120000);
            closedByIdle = !fixture.errorWindow->isVisible();
            if (!closedByIdle) // so that a failure does not hang the test
                fixture.errorWindow->Image1Click();
        });
        fixture.tap(Choose(window, false));
        QVERIFY(waiting);
        QVERIFY(closedByIdle);
        QVERIFY(!window.isOnQuizScreen());
        QVERIFY(fixture.flow->betweenAnswers());
        QVERIFY(fixture.fakes.log.has("idle return after 120 s, at question 1 of"));
        window.hide();
    }

    // While the quit password dialog is up, the idle return closes it without confirming it and
    // goes back to the start screen.
    void neverConfirmsThePasswordDialog()
    {
        // An empty password: a field left empty would confirm the quit.
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nQuitNeedPass=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        // The spy counts exit requests. Any request at all would mean the closing dialog was taken
        // as confirmed.
        QSignalSpy exit(fixture.run.get(), &QuizRun::exitRequested);
        // The full default idle time passes while the dialog is modal.
        fixture.whileModal(fixture.pass.get(), [&] { fixture.passTime(120000); });
        window.btnQuit->click();
        QVERIFY(!fixture.pass->isVisible());
        QVERIFY(window.isVisible());
        QCOMPARE(exit.count(), 0);
        QVERIFY(!window.isOnQuizScreen());
        window.hide();
    }

    // One row for each kind of input that cancels the countdown: a mouse click, a key, a touch.
    void cancelsTheCountdown_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("click") << QStringLiteral("click");
        QTest::newRow("key") << QStringLiteral("key");
        QTest::newRow("touch") << QStringLiteral("touch");
    }

    // Input of any kind during the countdown hides the banner, keeps the test as it was and
    // restarts the whole idle time.
    void cancelsTheCountdown()
    {
        QFETCH(QString, input);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        // One right answer first, so position 2 and one right answer can later show that nothing
        // was reset.
        fixture.tap(Choose(window, true));
        const muhe::ByteList numbers = fixture.flow->session().numbers();
        // 115000 ms falls within the countdown, which runs from 110000 to 120000 ms.
        fixture.passTime(115000);
        QVERIFY(!window.lblCountdown->isHidden());
        // Somewhere on the background, away from every control.
        const QPoint empty(60, 440);
        // Confirms the point hits the background image, so the input reaches no button or answer
        // that could act on its own.
        QCOMPARE(window.childAt(empty), static_cast<QWidget*>(window.imgBack));
        if (input == QStringLiteral("click")) {
            // The click goes to the background image at the empty point.
            QTest::mouseClick(window.imgBack, Qt::LeftButton, {}, empty);
        } else if (input == QStringLiteral("key")) {
            // X answers nothing, so only the cancel can explain the banner going.
            QTest::keyClick(&window, Qt::Key_X);
        } else {
            // A touch device is created for the touch case only, and press and release are sent at
            // the same point with the window as target.
            QPointingDevice* touchScreen = QTest::createTouchDevice();
            QTest::touchEvent(&window, touchScreen).press(0, empty, &window);
            QTest::touchEvent(&window, touchScreen).release(0, empty, &window);
        }
        QVERIFY(window.lblCountdown->isHidden());
        // The test goes on where it was, with the whole idle time again.
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        QCOMPARE(fixture.flow->session().numbers(), numbers);
        // 119999 ms is the whole idle time less one, and the quiz screen stays. The next
        // millisecond brings the return.
        fixture.passTime(119999);
        QVERIFY(window.isOnQuizScreen());
        fixture.passTime(1);
        QVERIFY(!window.isOnQuizScreen());
        window.hide();
    }

    // After an idle return, the next test picks none of the ten question numbers of the abandoned
    // one. A bank of 40 lines leaves room for two test sets that do not overlap.
    void nextTestAvoidsTheAbandonedNumbers()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(40));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        // The set of the abandoned test must hold ten distinct numbers.
        const std::set<std::string> abandoned = AsSet(fixture.flow->session().numbers());
        QCOMPARE(abandoned.size(), std::size_t{10});
        fixture.passTime(120000);
        QVERIFY(!window.isOnQuizScreen());
        window.btnStart->click();
        // Ten distinct numbers again for the new test.
        const std::set<std::string> next = AsSet(fixture.flow->session().numbers());
        QCOMPARE(next.size(), std::size_t{10});
        // None of them may be among the abandoned ten.
        for (const std::string& number : next)
            QVERIFY(abandoned.count(number) == 0);
        QCOMPARE(window.lblCurrentPos->caption(), std::string("1"));
        QCOMPARE(window.lblRightCount->caption(), std::string("0"));
        window.hide();
    }

    // The countdown screenshot is taken at the smallest accepted size and at full HD.
    void writesCountdownScreenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x720") << QSize(1024, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    // A test of one long record, photographed with the banner up, shows how the long question and
    // the banner share the screen.
    void writesCountdownScreenshots()
    {
        QFETCH(QSize, size);
        MainWindowFixture fixture;
        fixture.writeBank({LongRecord()});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(size);
        window.btnStart->click();
        // 110000 ms brings the banner showing 10 seconds, with the long question still on screen.
        fixture.passTime(110000);
        // The file name gets the size, for example "-1024x720.png".
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        QVERIFY(window.grab().save(ScreenshotPath(QStringLiteral("idle-countdown") + suffix)));
        window.hide();
    }

    // ---- Keys and touch ------------------------------------------------------

    void playsAWholeTestByKeys()
    {
        // A whole ten-question test is played from the keyboard only: Return starts it, digits and
        // letters answer, and Escape and Space close the windows.
        MainWindowFixture fixture;
        fixture.writeBank(Bank(30));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        // The feedback windows stay up until a key closes them.
        fixture.rightWindow->Timer1->setInterval(60000);
        fixture.errorWindow->Timer1->setInterval(60000);
        // Return on the start screen starts the test.
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(window.isOnQuizScreen());
        const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
        const Qt::Key letters[] = {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D};
        bool resultClosedByKey = false;
        for (int position = 1; position <= 10; ++position) {
            // The tag of the right answer for this question.
            const int right = AnswerNumber(Choose(window, true));
            // Odd questions right by digit, even ones wrong by letter.
            const bool answerRight = position % 2 == 1;
            // For a wrong answer, the tag of a wrong choice is used instead.
            const int chosen = answerRight ? right : AnswerNumber(Choose(window, false));
            // The window expected after this answer, so the callback and the check after the key
            // can act on it.
            FeedbackWindow* feedback = answerRight ? static_cast<FeedbackWindow*>(fixture.rightWindow.get())
                                                   : static_cast<FeedbackWindow*>(fixture.errorWindow.get());
            // Armed before the answering key, so the callback runs once the feedback window is
            // modal.
            fixture.whileModal(feedback, [feedback] {
                // A held key's repeats leave the window up; a fresh press closes it.
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), true);
                QApplication::sendEvent(feedback, &repeat);
                QVERIFY(feedback->isVisible());
                // A fresh press, Escape here, closes the window.
                QTest::keyClick(feedback, Qt::Key_Escape);
            });
            // The tenth answer ends the test, so the result window is armed as well. It opens
            // after the feedback window closes.
            if (position == 10) {
                fixture.whileModal(fixture.totalMark.get(), [&] {
                    QTest::keyClick(fixture.totalMark.get(), Qt::Key_Space);
                    resultClosedByKey = !fixture.totalMark->isVisible();
                });
            }
            // Digits answer the odd questions and letters the even ones, indexed by tag less one.
            // A wrong tag of 2 gives Key_B.
            QTest::keyClick(&window, answerRight ? digits[chosen - 1] : letters[chosen - 1]);
            QVERIFY(fixture.settled());
            QVERIFY(!feedback->isVisible());
        }
        QVERIFY(resultClosedByKey);
        // Five right, five wrong: the score is scaled to 100, so 5 of 10 gives 50.
        QCOMPARE(window.lblRightCount->caption(), std::string("5"));
        QCOMPARE(window.lblErrorCount->caption(), std::string("5"));
        QCOMPARE(window.lblPoint->caption(), std::string("50"));
        QVERIFY(!window.isOnQuizScreen());
        window.hide();
    }

    // Keys that name no answer, keys with Ctrl and answer keys on the start screen change nothing.
    // A plain letter of a real answer still answers.
    void ignoresKeysThatAnswerNothing()
    {
        MainWindowFixture fixture;
        // Only two answers, so the third and fourth slots are empty. With one question a test, the
        // right answer opens the result window.
        fixture.writeBank({Gb("两个答案■Ａ.对||Ｂ.错■对")});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        QTest::keyClick(&window, Qt::Key_1); // the start screen takes no answers
        QVERIFY(!window.isOnQuizScreen());
        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(window.isOnQuizScreen());
        // 3 and D name the empty third slot, 5 and E lie beyond the four slots, and Return, which
        // starts a test on the start screen, answers nothing here.
        for (Qt::Key key : {Qt::Key_3, Qt::Key_D, Qt::Key_5, Qt::Key_E, Qt::Key_Return}) {
            QTest::keyClick(&window, key); // empty lines and other keys
            QCOMPARE(window.lblErrorCount->caption(), std::string("0"));
            QCOMPARE(window.lblRightCount->caption(), std::string("0"));
        }
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier); // not with Ctrl
        QCOMPARE(window.lblRightCount->caption(), std::string("0"));
        // Armed before the A key below, whose right answer ends the test of one question.
        fixture.whileModal(fixture.totalMark.get(), [&] { fixture.totalMark->btnQuitClick(); });
        QTest::keyClick(&window, Qt::Key_A);
        QVERIFY(fixture.settled());
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        window.hide();
    }

    // A whole test is played by touch alone, through start, restart, the feedback windows and the
    // result window. The score comes out at 70.
    void playsAWholeTestByTouch()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(30));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        fixture.rightWindow->Timer1->setInterval(60000);
        fixture.errorWindow->Timer1->setInterval(60000);
        QPointingDevice* touchScreen = QTest::createTouchDevice();
        // A tap is one touch point, id 0, pressed and released at the same place on the given
        // widget.
        auto tap = [touchScreen](QWidget* window, QPoint at) {
            QTest::touchEvent(window, touchScreen).press(0, at, window);
            QTest::touchEvent(window, touchScreen).release(0, at, window);
        };
        // Starting and then restarting checks that touches reach the buttons and leave none held
        // down.
        tap(&window, CentreIn(window.btnStart, &window));
        QVERIFY(window.isOnQuizScreen());
        tap(&window, CentreIn(window.btnRestart, &window));
        QVERIFY(!window.isOnQuizScreen());
        QVERIFY(!window.btnRestart->isDown()); // nothing stays pressed after the finger lifts
        tap(&window, CentreIn(window.btnStart, &window));
        QVERIFY(!window.btnStart->isDown());
        bool resultClosedByTouch = false;
        for (int position = 1; position <= 10; ++position) {
            // The first seven answers are right and the last three wrong: 7 of 10 scores 70.
            const bool answerRight = position <= 7;
            ByteLabel* choice = Choose(window, answerRight);
            FeedbackWindow* feedback = answerRight ? static_cast<FeedbackWindow*>(fixture.rightWindow.get())
                                                   : static_cast<FeedbackWindow*>(fixture.errorWindow.get());
            // Armed before the tap on the answer. A tap inside the feedback window closes it.
            fixture.whileModal(feedback, [&, feedback] { tap(feedback, QPoint(236, 145)); });
            if (position == 10) {
                fixture.whileModal(fixture.totalMark.get(), [&] {
                    tap(fixture.totalMark.get(), QPoint(60, 60));
                    resultClosedByTouch = !fixture.totalMark->isVisible();
                });
            }
            tap(&window, CentreIn(choice, &window));
            QVERIFY(fixture.settled());
            // The position moves to the next question after each answer, except after the tenth,
            // which stays at 10.
            QCOMPARE(window.lblCurrentPos->caption(), std::to_string(position == 10 ? 10 : position + 1));
        }
        QVERIFY(resultClosedByTouch);
        QCOMPARE(window.lblPoint->caption(), std::string("70"));
        QVERIFY(!window.isOnQuizScreen());
        window.hide();
    }

    // ---- The operator panel --------------------------------------------------

    void opensThePanelOnlyWithTheRightPassword_data()
    {
        // The stored password is "Secret". The check is case-sensitive, so "secret" is refused,
        // and an empty field is refused too.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right") << QStringLiteral("Secret") << true;
        QTest::newRow("wrong") << QStringLiteral("secret") << false;
        QTest::newRow("empty") << QString() << false;
    }

    // The panel opens only when the typed password matches, and only an opened panel is logged.
    void opensThePanelOnlyWithTheRightPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nEnterNeedPass=1\npass=Secret\n");
        fixture.start();
        bool opened = false;
        // Sets what the next password prompt will receive, before Ctrl+S brings that prompt up.
        fixture.typePasswordNext(typed);
        fixture.whileModal(fixture.manage.get(), [&] {
            opened = true;
            fixture.manage->btnClose->click();
        });
        // Ctrl+S asks for the password and then opens the panel, whose callback records that it
        // opened.
        QTest::keyClick(fixture.main.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(opened, opens);
        QCOMPARE(fixture.fakes.log.has("operator panel opened"), opens);
        fixture.main->hide();
    }

    void showsTheBankAndTheSettings()
    {
        MainWindowFixture fixture;
        // 24 ordinary records plus the long one and one with a single answer: 26 lines, of which
        // 25 can be answered.
        std::vector<std::string> bank = Bank(24);
        bank.push_back(LongRecord());
        bank.push_back(Gb("不能作答■Ａ.只有一个答案■甲"));
        fixture.writeBank(bank);
        fixture.writeSettings("[system]\ntestcount=12\nEnterNeedPass=1\nQuitNeedPass=1\nidle=45\nzoom=150\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(1024, 720);
        QString bankText, settingsText;
        bool warningShown = false;
        QString warning;
        // No pass= line is set, so an empty field is what opens the panel here.
        fixture.typePasswordNext(QString());
        fixture.whileModal(fixture.manage.get(), [&] {
            TfrmManage& panel = *fixture.manage;
            bankText = panel.lblBank->text();
            settingsText = panel.lblSettings->text();
            warningShown = panel.lblWarning->isVisible();
            warning = panel.lblWarning->text();
            QVERIFY(panel.grab().save(ScreenshotPath(QStringLiteral("operator-panel.png"))));
            panel.btnClose->click();
        });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        // The byte count of dict.dat is formatted in the Chinese locale, with its digit grouping,
        // to match the panel's text.
        const qint64 dictBytes = QFileInfo(fixture.appPath(QStringLiteral("data/dict.dat"))).size();
        QVERIFY2(bankText.contains(QDir::toNativeSeparators(fixture.appPath(QStringLiteral("data")))),
                 qPrintable(bankText));
        // Checks the size, the 26 lines and the 25 questions that can be answered, counted from
        // the bank built above.
        QVERIFY2(bankText.contains(QLocale(QLocale::Chinese, QLocale::China).toString(dictBytes) +
                                   QString::fromUtf8(" 字节，26 行，其中可以作答 25 题")),
                 qPrintable(bankText));
        QVERIFY(bankText.contains(QString::fromUtf8("载入于 ")));
        QVERIFY2(settingsText.contains(QString::fromStdString(fixture.fakes.directories.windows) +
                                       QStringLiteral("/ThSysOption.dat")),
                 qPrintable(settingsText));
        QVERIFY(settingsText.contains(QString::fromUtf8("每次测试题数：12\n")));
        QVERIFY(settingsText.contains(QString::fromUtf8("退出需要口令：开    Ctrl+S 需要口令：开")));
        QVERIFY(settingsText.contains(QString::fromUtf8("无人操作返回首页：45 秒")));
        // The zoom in force was settled at start (100 % in this test): a new one waits for a restart.
        QVERIFY2(settingsText.contains(QString::fromUtf8("缩放：150%（当前 100%，重新启动后生效）")),
                 qPrintable(settingsText));
        QVERIFY(warningShown);
        // Both locks are on with no password, and the warning names the quit lock as open to
        // anyone.
        QCOMPARE(warning, QString::fromUtf8("退出口令为空：任何人都可以退出"));
        window.hide();
    }

    // The panel names the folder the bank really lies in, with the symbolic link resolved, even
    // through a path with Chinese characters and a blank.
    void namesTheFolderTheBankComesFrom()
    {
        // As installed: the data folder beside the program is a link to the operator's.
        MainWindowFixture fixture;
        fixture.writeBank(Bank(10));
        // The operator's folder sits in the program's folder, its name with Chinese characters and
        // a blank.
        const QString operatorFolder = QDir(fixture.appDir.path()).absoluteFilePath(QString::fromUtf8("题库 bank"));
        // The data folder is moved there, and a link takes its old place.
        QVERIFY(QDir().rename(fixture.appPath(QStringLiteral("data")), operatorFolder));
        QVERIFY(QFile::link(operatorFolder, fixture.appPath(QStringLiteral("data"))));
        fixture.writeSettings("[system]\nEnterNeedPass=1\n");
        fixture.start();
        QString bankText;
        fixture.typePasswordNext(QString());
        fixture.whileModal(fixture.manage.get(), [&] {
            bankText = fixture.manage->lblBank->text();
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(fixture.main.get(), Qt::Key_S, Qt::ControlModifier);
        // The text must hold the canonical path, with the link resolved, followed by a line break.
        QVERIFY2(bankText.contains(QString::fromUtf8("数据文件夹：") + QFileInfo(operatorFolder).canonicalFilePath() +
                                   QLatin1Char('\n')),
                 qPrintable(bankText));
        fixture.main->hide();
    }

    void warnsOnlyWhenALockHasNoPassword_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warns");
        QTest::newRow("enter lock, no password") << QByteArray("EnterNeedPass=1\n") << QString() << true;
        QTest::newRow("both locks, password")
            << QByteArray("EnterNeedPass=1\nQuitNeedPass=1\npass=x\n") << QStringLiteral("x") << false;
    }

    void warnsOnlyWhenALockHasNoPassword()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, typed);
        QFETCH(bool, warns);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(10));
        fixture.writeSettings("[system]\n" + settings);
        fixture.start();
        // Starts as the opposite of what the row expects, so a panel that never opened fails the
        // comparison.
        bool shown = !warns;
        fixture.typePasswordNext(typed);
        fixture.whileModal(fixture.manage.get(), [&] {
            shown = fixture.manage->lblWarning->isVisible();
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(fixture.main.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(shown, warns);
        fixture.main->hide();
    }

    void reloadsTheBank_data()
    {
        QTest::addColumn<int>("changeNumber");
        QTest::newRow("good bank") << int(BankChange::Good);
        QTest::newRow("damaged bank") << int(BankChange::Damaged);
        // dict.dat of another pack beside the old dict2.dat: its text decrypts with the
        // wrong key into lines that are no questions.
        QTest::newRow("files of two packs") << int(BankChange::TwoPacks);
        QTest::newRow("nothing to answer") << int(BankChange::NothingToAnswer);
    }

    void reloadsTheBank()
    {
        QFETCH(int, changeNumber);
        const auto change = static_cast<BankChange>(changeNumber);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nEnterNeedPass=1\npass=x\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        // The first line of the old bank, kept to prove that a refused reload leaves that bank in
        // place.
        const std::string firstLine(fixture.flow->bank().lines().at(0));
        switch (change) {
        case BankChange::Good: {
            // A good bank of 50 lines whose first is the long record, so its loading shows in both
            // the count and the first line.
            std::vector<std::string> bank = Bank(50);
            bank.front() = LongRecord();
            fixture.writeBank(bank);
            break;
        }
        case BankChange::Damaged: {
            QFile dict(fixture.appPath(QStringLiteral("data/dict.dat")));
            QVERIFY(dict.open(QIODevice::ReadWrite));
            dict.resize(dict.size() - 7); // no longer whole AES blocks
            break;
        }
        case BankChange::TwoPacks: {
            // Built with another key. Only its dict.dat is written, so it lies beside the old
            // dict2.dat.
            const muhe::BankFiles other = muhe::BuildBankFiles(muhe::JoinBankLines(Bank(50)), "another-pack-key-4567");
            fixture.writeFile(QStringLiteral("data/dict.dat"), QByteArray::fromStdString(other.dict));
            break;
        }
        case BankChange::NothingToAnswer:
            // Lines in the bank's form that still cannot be answered: one answer, an
            // empty first answer, no separators at all.
            fixture.writeBank(
                {Gb("只有一个答案■Ａ.甲■甲"), Gb("第一个答案是空的■||Ｂ.乙■乙"), Gb("没有分隔符的一行说明文字")});
            break;
        }
        QString message;
        bool messageShown = false;
        fixture.typePasswordNext(QStringLiteral("x"));
        fixture.whileModal(fixture.manage.get(), [&] {
            fixture.manage->btnReload->click();
            messageShown = fixture.manage->lblMessage->isVisible();
            message = fixture.manage->lblMessage->text();
            if (change == BankChange::TwoPacks)
                QVERIFY(
                    fixture.manage->grab().save(ScreenshotPath(QStringLiteral("operator-panel-reload-refused.png"))));
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(messageShown);
        const QString keeps = QString::fromUtf8("题库没有载入，仍使用原来的题库：");
        // Every refused reload keeps the old bank and the test under way. A good one replaces the
        // bank and leaves the test.
        if (change != BankChange::Good) {
            if (change == BankChange::Damaged) {
                QCOMPARE(message, keeps + FromGb(muhe::bankmessages::kBankUnreadable));
                QVERIFY(fixture.fakes.log.has("bank reload failed, the old bank stays: "));
            } else {
                // For three unanswerable lines, the message gives their count. For two packs only
                // its start is checked, since the count of the noise lines is not fixed.
                const QString why = change == BankChange::NothingToAnswer ? QString::fromUtf8("新题库 3 行，")
                                                                          : QString::fromUtf8("新题库 ");
                QVERIFY2(message.startsWith(keeps + why), qPrintable(message));
                QVERIFY2(message.endsWith(QString::fromUtf8(" 行，没有可以作答的题目。")), qPrintable(message));
                QVERIFY(fixture.fakes.log.has("bank reload refused, the old bank stays: the new one has "));
            }
            // The old 20 lines stay, the first one unchanged.
            QCOMPARE(fixture.flow->bank().lines().size(), std::size_t{20});
            QCOMPARE(std::string(fixture.flow->bank().lines().at(0)), firstLine);
            QVERIFY(window.isOnQuizScreen()); // the test goes on on the old bank
            QCOMPARE(window.lblTotalQuestionCount->caption(), Gb("（题库数量：20）"));
            fixture.tap(Choose(window, true));
            QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        } else {
            QCOMPARE(message, QString::fromUtf8("题库已重新载入：50 行。"));
            QCOMPARE(fixture.flow->bank().lines().size(), std::size_t{50});
            QCOMPARE(std::string(fixture.flow->bank().lines().at(0)), LongRecord());
            QCOMPARE(window.lblTotalQuestionCount->caption(), Gb("（题库数量：50）"));
            // The test under way named lines of the old bank: it is left.
            QVERIFY(!window.isOnQuizScreen());
            QVERIFY(fixture.fakes.log.has("bank reloaded: 50 lines"));
        }
        window.hide();
    }

    void setsTheTestLengthForThisRunOnly()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(30));
        const QByteArray settings("[system]\ntestcount=12\nEnterNeedPass=1\npass=x\n");
        fixture.writeSettings(settings);
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        QString settingsText;
        fixture.typePasswordNext(QStringLiteral("x"));
        fixture.whileModal(fixture.manage.get(), [&] {
            QCOMPARE(fixture.manage->edtTestCount->value(), 12);
            // The new count is applied from the panel for this run only.
            fixture.manage->edtTestCount->setValue(5);
            fixture.manage->btnTestCount->click();
            settingsText = fixture.manage->lblSettings->text();
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(settingsText.contains(QString::fromUtf8("每次测试题数：5（本次运行；设置为 12）")),
                 qPrintable(settingsText));
        window.btnStart->click();
        QCOMPARE(window.lblTestCount->caption(), std::string("5"));
        // The settings file is read back afterwards to compare it byte for byte with what was
        // written.
        QFile file(fixture.appPath(QStringLiteral("windows/ThSysOption.dat")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), settings); // never written
        window.hide();
    }

    // Shortened in the middle of a test, the count waits for the next one: the test
    // under way ends with its own last question and its own score.
    void changesOnlyTheNextTestsLength()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(30));
        fixture.writeSettings("[system]\nEnterNeedPass=1\npass=x\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        // Four right answers put the test at question 5 before the panel opens.
        for (int position = 1; position <= 4; ++position)
            fixture.tap(Choose(window, true));
        QCOMPARE(window.lblCurrentPos->caption(), std::string("5"));
        QString message;
        fixture.typePasswordNext(QStringLiteral("x"));
        fixture.whileModal(fixture.manage.get(), [&] {
            fixture.manage->edtTestCount->setValue(3);
            fixture.manage->btnTestCount->click();
            message = fixture.manage->lblMessage->text();
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(message, QString::fromUtf8("本次运行每次测试 3 题。正在进行的测试仍为 10 题。"));
        std::string points;
        // Armed for the result window that the six remaining answers will bring up.
        fixture.whileModal(fixture.totalMark.get(), [&] {
            points = fixture.totalMark->lblTotalMark2->caption();
            fixture.totalMark->btnQuitClick();
        });
        for (int position = 5; position <= 10; ++position) {
            QCOMPARE(window.lblCurrentPos->caption(), std::to_string(position));
            QCOMPARE(window.lblTestCount->caption(), std::string("10"));
            ByteLabel* choice = Choose(window, true);
            QVERIFY2(choice, "a question with its answers is up");
            fixture.tap(choice);
        }
        QCOMPARE(points, std::string("100"));
        QVERIFY(!window.isOnQuizScreen());
        window.btnStart->click();
        // Only the next test takes the new count of 3.
        QCOMPARE(window.lblTestCount->caption(), std::string("3"));
        window.hide();
    }

    // A zoom the entry had to lower for the screen is shown as such, not as one that
    // waits for a restart.
    void showsAZoomLoweredForTheScreen()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nEnterNeedPass=1\npass=x\nzoom=200\n");
        const std::string settingsFile = fixture.fakes.directories.windows + "/ThSysOption.dat";
        // The settings are loaded from the file the fixture wrote. The zoom is chosen for a
        // 1920x1080 screen and passed in as start options, in place of what start would do.
        muhe::LoadedSettings settings = muhe::LoadOperatorSettings(settingsFile);
        // A zoom of 200 is lowered for this screen, as the comment below states.
        fixture.options.zoom = muhe::ChooseZoom(settings.values.zoom, 1920, 1080);
        fixture.options.startupSettings = std::move(settings);
        // create and show are called one by one so that the options set above take effect.
        QVERIFY(fixture.create());
        fixture.show();
        QString settingsText;
        fixture.typePasswordNext(QStringLiteral("x"));
        fixture.whileModal(fixture.manage.get(), [&] {
            settingsText = fixture.manage->lblSettings->text();
            QVERIFY(fixture.manage->grab().save(ScreenshotPath(QStringLiteral("operator-panel-zoom-lowered.png"))));
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(fixture.main.get(), Qt::Key_S, Qt::ControlModifier);
        // This test runs at 100 %; the program itself runs at the lowered 150 %.
        QVERIFY2(settingsText.contains(QString::fromUtf8("缩放：200%（屏幕放不下，当前 100%）")),
                 qPrintable(settingsText));
        fixture.main->hide();
    }

    void goesBackToTheStartScreen()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nEnterNeedPass=1\npass=x\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        fixture.typePasswordNext(QStringLiteral("x"));
        // Home closes the panel and ends the test under way.
        fixture.whileModal(fixture.manage.get(), [&] { fixture.manage->btnHome->click(); });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!fixture.manage->isVisible());
        QVERIFY(!window.isOnQuizScreen());
        window.hide();
    }

    // Both locks are set, but a quit from the opened panel asks for no second password: one prompt
    // in all.
    void quitsWithoutAskingAgain()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nEnterNeedPass=1\nQuitNeedPass=1\npass=x\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        QSignalSpy exit(fixture.run.get(), &QuizRun::exitRequested);
        fixture.typePasswordNext(QStringLiteral("x"));
        fixture.whileModal(fixture.manage.get(), [&] { fixture.manage->btnQuitProgram->click(); });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        // The single prompt is the one for Ctrl+S.
        QCOMPARE(fixture.passwordPrompts, 1);
        QVERIFY(!window.isVisible());
        QCOMPARE(exit.count(), 1);
        QCOMPARE(exit.at(0).at(0).toInt(), 0); // a deliberate quit: the kiosk session does not restart it
        QVERIFY(fixture.fakes.log.has("quit from the operator panel"));
    }

    void idleClosesThePanel()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nEnterNeedPass=1\npass=x\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        fixture.typePasswordNext(QStringLiteral("x"));
        // The full default idle time passes while the panel is up.
        fixture.whileModal(fixture.manage.get(), [&] { fixture.passTime(120000); });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!fixture.manage->isVisible());
        QVERIFY(!window.isOnQuizScreen());
        window.hide();
    }

    // ---- The kiosk session ---------------------------------------------------

    void quitButtonInAndOutOfTheKioskSession_data()
    {
        // Each row: kiosk or desktop, the settings lines, the text typed, the prompts expected,
        // whether the program quits, and the text the settings line in the log must hold.
        QTest::addColumn<bool>("kiosk");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<bool>("quits");
        QTest::addColumn<QString>("logged");
        const QString barred = QStringLiteral("quit button barred in the kiosk session: no quit password set");
        // A stored hash of a password with a blank inside. The row shows that a hashed value in
        // pass= opens the lock when its plain text is typed.
        const QByteArray hashed =
            QByteArray("QuitNeedPass=1\npass=") + QByteArray::fromStdString(muhe::HashPassword("Se cret"));
        // A barred quit shows the notice and asks for nothing; no settings file is as barred as the shipped one.
        QTest::newRow("kiosk, no settings file") << true << QByteArray() << QString() << 0 << false << barred;
        // In the kiosk, the lock off is barred however the password is set.
        QTest::newRow("kiosk, lock off") << true << QByteArray("QuitNeedPass=0\n") << QString() << 0 << false << barred;
        QTest::newRow("kiosk, lock off with a password")
            << true << QByteArray("QuitNeedPass=0\npass=Secret\n") << QString() << 0 << false << barred;
        QTest::newRow("kiosk, lock on, empty pass")
            << true << QByteArray("QuitNeedPass=1\npass=\n") << QString() << 0 << false << barred;
        // The lock on with a password: one prompt, and the right text quits.
        QTest::newRow("kiosk, right password")
            << true << QByteArray("QuitNeedPass=1\npass=Secret\n") << QStringLiteral("Secret") << 1 << true
            << QStringLiteral("quit lock on");
        // An empty field against "Secret" is wrong: one prompt, and no quit.
        QTest::newRow("kiosk, wrong password") << true << QByteArray("QuitNeedPass=1\npass=Secret\n") << QString() << 1
                                               << false << QStringLiteral("quit lock on");
        QTest::newRow("kiosk, hashed password")
            << true << hashed << QStringLiteral("Se cret") << 1 << true << QStringLiteral("quit lock on");
        // Outside it, the operator's settings as ever; the log no longer calls an empty password a lock.
        QTest::newRow("desktop, lock off")
            << false << QByteArray("QuitNeedPass=0\n") << QString() << 0 << true << QStringLiteral("quit lock off");
        // On the desktop an empty password with the lock on still prompts, and the empty field
        // quits.
        QTest::newRow("desktop, lock on, empty pass")
            << false << QByteArray("QuitNeedPass=1\npass=\n") << QString() << 1 << true
            << QStringLiteral("quit lock on with an empty password (an empty field quits)");
    }

    void quitButtonInAndOutOfTheKioskSession()
    {
        QFETCH(bool, kiosk);
        QFETCH(QByteArray, settings);
        QFETCH(QString, typed);
        QFETCH(int, prompts);
        QFETCH(bool, quits);
        QFETCH(QString, logged);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        if (!settings.isEmpty())
            fixture.writeSettings("[system]\n" + settings);
        fixture.options.kioskSession = kiosk;
        QVERIFY(fixture.create());
        fixture.show();
        TfrmMAIN& window = *fixture.main;
        // Ctrl+S lock off, since no row sets EnterNeedPass. The line is matched as part of any log
        // line.
        const std::string settingsLine = ", " + logged.toStdString() + ", Ctrl+S lock off";
        QVERIFY(std::any_of(fixture.fakes.log.lines.begin(), fixture.fakes.log.lines.end(),
                            [&](const std::string& line) { return line.find(settingsLine) != std::string::npos; }));
        window.btnStart->click();
        // One answer first, so a refused quit can be shown to leave the test at question 2 with
        // one right.
        fixture.tap(Choose(window, true));
        // Set before the click, so any prompt the quit button brings up receives it.
        fixture.typePasswordNext(typed);
        QSignalSpy exit(fixture.run.get(), &QuizRun::exitRequested);
        window.btnQuit->click();
        QCOMPARE(fixture.passwordPrompts, prompts);
        QCOMPARE(exit.count(), quits ? 1 : 0);
        if (quits) {
            QCOMPARE(exit.at(0).at(0).toInt(), QuizRun::kExitOperatorQuit);
            QVERIFY(!window.isVisible());
            return;
        }
        // In this table, only a barred quit prompts zero times. It is the only case that shows the
        // notice and logs the refusal.
        const bool barred = prompts == 0;
        QCOMPARE(fixture.fakes.messageBoxes.shown.size(), std::size_t(barred ? 1 : 0));
        QCOMPARE(fixture.fakes.log.has("quit refused: no quit password is set"), barred);
        if (barred) {
            const auto& notice = fixture.fakes.messageBoxes.shown.front();
            QCOMPARE(notice.kind, QStringLiteral("info"));
            QCOMPARE(notice.text, QuitBarredNotice());
            QCOMPARE(notice.caption, QString::fromUtf8("系统提示"));
            QCOMPARE(notice.closeAfter, std::chrono::milliseconds(kQuitNoticeCloseAfter));
        }
        // The test goes on where it was.
        QVERIFY(window.isVisible());
        QVERIFY(window.isOnQuizScreen());
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        window.hide();
    }

    void panelEndsTheKioskOnlyWithAPassword_data()
    {
        QTest::addColumn<QByteArray>("pass");
        QTest::addColumn<bool>("quits");
        QTest::newRow("empty password") << QByteArray() << false;
        QTest::newRow("password") << QByteArray("x") << true;
    }

    void panelEndsTheKioskOnlyWithAPassword()
    {
        QFETCH(QByteArray, pass);
        QFETCH(bool, quits);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nEnterNeedPass=1\nQuitNeedPass=1\npass=" + pass + "\n");
        fixture.options.kioskSession = true;
        QVERIFY(fixture.create());
        fixture.show();
        TfrmMAIN& window = *fixture.main;
        QSignalSpy exit(fixture.run.get(), &QuizRun::exitRequested);
        // The byte column read as Latin-1: an empty value types an empty field.
        fixture.typePasswordNext(QString::fromLatin1(pass));
        fixture.whileModal(fixture.manage.get(), [&] { fixture.manage->btnQuitProgram->click(); });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(exit.count(), quits ? 1 : 0);
        if (quits)
            return;
        // The panel's quit was refused with the notice, and no exit was requested.
        QCOMPARE(fixture.fakes.messageBoxes.shown.size(), std::size_t{1});
        QCOMPARE(fixture.fakes.messageBoxes.shown.back().text, QuitBarredNotice());
        // The refused quit leaves nothing behind that would let the quit button through.
        window.btnQuit->click();
        QCOMPARE(exit.count(), 0);
        QCOMPARE(fixture.fakes.messageBoxes.shown.size(), std::size_t{2});
        QVERIFY(window.isVisible());
        window.hide();
    }

    void wrongPasswordsMakeTheNextTryWait()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nQuitNeedPass=1\npass=Secret\n");
        fixture.options.kioskSession = true;
        QVERIFY(fixture.create());
        fixture.show();
        TfrmMAIN& window = *fixture.main;
        TfrmPass& dialog = *fixture.pass;
        window.btnStart->click();
        QSignalSpy exit(fixture.run.get(), &QuizRun::exitRequested);
        // Arms the dialog and presses the quit button. While the dialog is up, whileUp runs first.
        // If the dialog is then waiting, Escape closes it without a try; otherwise the text is
        // typed and confirmed.
        auto tryPassword = [&](const QString& typed, std::function<void()> whileUp = {}) {
            // typed and whileUp are captured by value, since the callback may run after this
            // lambda's frame is gone.
            fixture.whileModal(&dialog, [&, typed, whileUp] {
                if (whileUp)
                    whileUp();
                // A waiting dialog takes no try: it is closed, and the count of wrong tries stays
                // as it was.
                if (dialog.isWaiting()) {
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                    return;
                }
                dialog.edtPass->setText(typed);
                dialog.bibtnOK->click();
            });
            window.btnQuit->click();
        };
        // Five wrong tries in a row cost nothing.
        bool waitedEarly = false;
        // Five wrong guesses. The flag records whether any of them found the dialog already
        // waiting.
        for (int i = 1; i <= 5; ++i)
            tryPassword(QStringLiteral("guess%1").arg(i), [&] { waitedEarly = waitedEarly || dialog.isWaiting(); });
        QVERIFY(!waitedEarly);
        const std::vector<std::string>& lines = fixture.fakes.log.lines;
        // The fourth try logs its count only once, and with no wait yet.
        QVERIFY(std::count(lines.begin(), lines.end(), "wrong password for the quit lock: 4 in a row") == 1);
        QVERIFY(fixture.fakes.log.has("wrong password for the quit lock: 5 in a row, the next try waits 2 s"));
        // No guessed text may reach the log.
        for (const std::string& line : lines)
            QVERIFY2(line.find("guess") == std::string::npos, line.c_str());

        // The sixth waits 2 s with the field shut; closed meanwhile, it is no try.
        QString firstText;
        QString laterText;
        bool shut = false;
        tryPassword(QStringLiteral("guess6"), [&] {
            shut = !dialog.edtPass->isEnabled() && !dialog.bibtnOK->isEnabled() && dialog.lblWait->isVisible();
            firstText = dialog.lblWait->text();
            QVERIFY(dialog.grab().save(ScreenshotPath(QStringLiteral("password-dialog-wait.png"))));
            // The fake clock moves one second forward. checkWait then updates the text from 2 to 1
            // second.
            fixture.fakes.ticks.now += 1000;
            dialog.checkWait();
            laterText = dialog.lblWait->text();
        });
        QVERIFY(shut);
        QCOMPARE(firstText, QString::fromUtf8("口令错误次数过多，请 2 秒后再试。"));
        QCOMPARE(laterText, QString::fromUtf8("口令错误次数过多，请 1 秒后再试。"));
        QVERIFY(!fixture.fakes.log.has("wrong password for the quit lock: 6"));
        QCOMPARE(exit.count(), 0);

        // Once the wait is over the field opens again, and a wrong try waits longer still.
        bool openedAfterWait = false;
        // One more second ends the 2 s wait. The field opens with focus, and the wrong guess7 is
        // then taken as the sixth try.
        tryPassword(QStringLiteral("guess7"), [&] {
            fixture.fakes.ticks.now += 1000;
            dialog.checkWait();
            // Field and button are enabled, the notice is hidden, and the field has focus, so
            // typing can resume at once.
            openedAfterWait = dialog.edtPass->isEnabled() && dialog.bibtnOK->isEnabled() &&
                              !dialog.lblWait->isVisible() && dialog.focusWidget() == dialog.edtPass;
        });
        QVERIFY(openedAfterWait);
        QVERIFY(fixture.fakes.log.has("wrong password for the quit lock: 6 in a row, the next try waits 4 s"));

        // The right one, after the wait, still opens the lock.
        fixture.fakes.ticks.now += 4000;
        // Four seconds of fake time have passed, ending the 4 s wait, so the right password is
        // tried and the program quits.
        tryPassword(QStringLiteral("Secret"));
        QCOMPARE(exit.count(), 1);
        QCOMPARE(exit.at(0).at(0).toInt(), QuizRun::kExitOperatorQuit);
    }

    void bankMessageInAndOutOfTheKioskSession_data()
    {
        QTest::addColumn<bool>("kiosk");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("logged");
        const QString missing = FromGb(muhe::bankmessages::kBankMissing);
        const QString twoPacks = QString::fromUtf8("题库文件dict.dat和dict2.dat不是同一次打包生成的，系统无法工作！");
        const QString nothing = FromGb(muhe::bankmessages::kBankEmpty);
        // Every fault gets a kiosk row and a desktop row, named for example "kiosk, missing".
        for (const bool kiosk : {true, false}) {
            const char* where = kiosk ? "kiosk" : "desktop";
            QTest::addRow("%s, missing", where)
                << kiosk << int(BankFault::Missing) << missing << QByteArray("bank failed to load: ");
            // dict.dat of another pack beside the key: it decrypts to noise.
            QTest::addRow("%s, files of two packs", where)
                << kiosk << int(BankFault::TwoPacks) << twoPacks
                << QByteArray("bank refused: dict.dat and dict2.dat do not belong together");
            QTest::addRow("%s, nothing to answer", where) << kiosk << int(BankFault::NothingToAnswer) << nothing
                                                          << QByteArray("bank refused: none of its 3 lines");
        }
    }

    void bankMessageInAndOutOfTheKioskSession()
    {
        QFETCH(bool, kiosk);
        QFETCH(int, fault);
        QFETCH(QString, message);
        QFETCH(QByteArray, logged);
        MainWindowFixture fixture;
        // Missing writes no bank at all. The other faults write files that load but are refused.
        switch (BankFault(fault)) {
        case BankFault::Missing:
            break;
        case BankFault::TwoPacks: {
            fixture.writeBank({LongRecord()});
            // A dict.dat of two lines, built with another key, replaces the one written beside the
            // original dict2.dat.
            const muhe::BankFiles other =
                muhe::BuildBankFiles(muhe::JoinBankLines({LongRecord(), LongRecord()}), "another-pack-key-4567");
            fixture.writeFile(QStringLiteral("data/dict.dat"), QByteArray::fromStdString(other.dict));
            break;
        }
        case BankFault::NothingToAnswer:
            // Lines in the bank's form that still cannot be answered: no answers, one
            // answer, an empty first answer.
            fixture.writeBank({Gb("只有题目"), Gb("题目■只有一个答案■答案"), Gb("题目■||Ｂ.乙■乙")});
            // Three lines in all, matching the count of 3 that the log entry names.
            break;
        }
        fixture.options.kioskSession = kiosk;
        QVERIFY(fixture.create());
        // The spy is set up before show, because the bank is refused and the exit requested while
        // the window is shown.
        QSignalSpy exit(fixture.run.get(), &QuizRun::exitRequested);
        fixture.show();
        QCOMPARE(exit.count(), 1);
        QCOMPARE(exit.at(0).at(0).toInt(), QuizRun::kExitRefused);
        QVERIFY(fixture.fakes.log.has(logged.toStdString()));
        QCOMPARE(fixture.fakes.messageBoxes.shown.size(), std::size_t{1});
        const auto& box = fixture.fakes.messageBoxes.shown.front();
        QCOMPARE(box.kind, QStringLiteral("error"));
        // In the kiosk the message is wrapped with a note that it closes by itself. On the desktop
        // it is the plain message with no time limit.
        QCOMPARE(box.text, kiosk ? KioskBankMessage(message) : message);
        QCOMPARE(box.closeAfter,
                 kiosk ? std::chrono::milliseconds(kBankMessageCloseAfter) : std::chrono::milliseconds(0));
        if (kiosk) {
            // The wrap keeps the message first, then a blank line, then the note that names 60
            // seconds.
            QVERIFY(box.text.startsWith(message + QStringLiteral("\n\n")));
            QVERIFY2(box.text.contains(QString::fromUtf8("60 秒后自动关闭")), qPrintable(box.text));
        }
        fixture.main->hide();
    }

    void smallScreenNoticeInAndOutOfTheKioskSession_data()
    {
        QTest::addColumn<bool>("kiosk");
        QTest::newRow("kiosk") << true;
        QTest::newRow("desktop") << false;
    }

    void smallScreenNoticeInAndOutOfTheKioskSession()
    {
        // The program ends once the notice closed; in the kiosk nobody may be there to close it.
        QFETCH(bool, kiosk);
        MainWindowFixture fixture;
        // 800 x 600 is below the 1024 x 720 the program needs, so create fails after one notice.
        fixture.fakes.screen.screenSize = QSize(800, 600);
        fixture.options.kioskSession = kiosk;
        // Creation fails, and the notice is the only message box shown.
        QVERIFY(!fixture.create());
        QCOMPARE(fixture.fakes.messageBoxes.shown.size(), std::size_t{1});
        const auto& box = fixture.fakes.messageBoxes.shown.front();
        QCOMPARE(box.text, QString::fromUtf8("为了屏幕最佳显示，要求系统分辨率至少在1024 x 720 以上。"));
        QCOMPARE(box.closeAfter, kiosk ? std::chrono::milliseconds(kNoticeCloseAfter) : std::chrono::milliseconds(0));
    }

    void standardButtonsSpeakChinese()
    {
        // The test is skipped, not failed, when Qt's own Chinese catalogue is absent from the
        // machine.
        if (!QFileInfo::exists(QtChineseCatalogue()))
            QSKIP(qPrintable(QtChineseCatalogue() + QStringLiteral(" is not installed (qt6-translations-l10n)")));
        // The standard button texts of a real QMessageBox come from that catalogue.
        QVERIFY(InstallQtChineseTranslations());
        QMessageBox box(QMessageBox::Information, QString::fromUtf8("系统提示"), QString::fromUtf8("本次测试结束。"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QString::fromUtf8("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("取消"));
    }

    void kioskMessagesCloseByThemselves_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("closeAfter");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("quit notice") << int(MessageKind::Info) << QuitBarredNotice() << QString::fromUtf8("系统提示")
                                     << int(std::chrono::milliseconds(kQuitNoticeCloseAfter).count())
                                     << QStringLiteral("kiosk-quit-notice.png");
        QTest::newRow("bank message") << int(MessageKind::Error)
                                      << KioskBankMessage(FromGb(muhe::bankmessages::kBankUnreadable))
                                      << QString::fromUtf8("错误")
                                      << int(std::chrono::milliseconds(kBankMessageCloseAfter).count())
                                      << QStringLiteral("kiosk-bank-message.png");
    }

    void kioskMessagesCloseByThemselves()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(int, closeAfter);
        QFETCH(QString, screenshot);
        // The real box, over the start screen as in the kiosk.
        MainWindowFixture fixture;
        fixture.writeBank(Bank(10));
        fixture.start();
        // The real message boxes, not the fakes, with the main window as parent, so the box shows
        // over the start screen.
        SystemMessageBoxes boxes;
        boxes.setParentWindow(fixture.main.get());
        int interval = -1;
        bool timing = false;
        bool leftOpen = false;
        // Queued before the box is shown, this fires once the box's own event loop runs, while the
        // box is the active modal widget.
        QTimer::singleShot(0, fixture.main.get(), [&] {
            QWidget* box = QApplication::activeModalWidget();
            // The timer is looked up by its object name closeTimer. Without one, nothing is
            // recorded, and the checks on interval and timing fail.
            auto* closer = box ? box->findChild<QTimer*>(QStringLiteral("closeTimer")) : nullptr;
            if (closer) {
                interval = closer->interval();
                timing = closer->isActive();
                QVERIFY(box->grab().save(ScreenshotPath(screenshot)));
                // Its time is up now: the box must close itself.
                closer->start(0);
            }
            // A box that did not close by itself within a second fails the test rather than hang it.
            QTimer::singleShot(1000, fixture.main.get(), [&] {
                // If a box is still modal after the second, it is closed here and the failure is
                // recorded.
                if (QWidget* still = QApplication::activeModalWidget()) {
                    leftOpen = true;
                    still->close();
                }
            });
        });
        // Returns only when the box has closed, so the checks after it see what the callbacks
        // recorded.
        boxes.showClosingAfter(MessageKind(kind), text, caption, std::chrono::milliseconds(closeAfter));
        QCOMPARE(interval, closeAfter);
        QVERIFY(timing);
        QVERIFY(!leftOpen);
        fixture.main->hide();
    }

    // ---- Errors --------------------------------------------------------------

    void returnsToTheStartScreenAfterAnError_data()
    {
        // Two failure points in the answer's path: the tick counter that every input reads, and
        // the sound the feedback window plays.
        QTest::addColumn<QString>("failing");
        // In the tap's own handling (the tick counter is read at every input), and
        // inside the feedback window the tap brings up.
        QTest::newRow("tick counter") << QStringLiteral("tick counter");
        QTest::newRow("sound") << QStringLiteral("sound");
    }

    void returnsToTheStartScreenAfterAnError()
    {
        QFETCH(QString, failing);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        // The sound files exist, so the feedback windows have sounds to play and the failing sound
        // is reached.
        fixture.writeFile(QStringLiteral("music/SUCCESS.WAV"), "RIFF");
        fixture.writeFile(QStringLiteral("music/Fail.WAV"), "RIFF");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        fixture.rightWindow->Timer1->setInterval(60000);
        window.btnStart->click();
        // Picks which fake fails. The one taken is set to fail on its next use.
        const bool byTicks = failing == QStringLiteral("tick counter");
        (byTicks ? fixture.fakes.ticks.failNextRead : fixture.fakes.sound.throwOnPlay) = true;
        // A real mouse click on the right answer, which meets the failure.
        QTest::mouseClick(Choose(window, true), Qt::LeftButton);
        // The error boundary's return to the start screen is waited for.
        QTRY_VERIFY(!window.isOnQuizScreen());
        QVERIFY(!fixture.rightWindow->isVisible());
        QVERIFY(fixture.flow->betweenAnswers());
        QVERIFY(fixture.fakes.log.has(byTicks ? "error: tick counter failed" : "error: sound device failed"));
        QCOMPARE(fixture.flow->bank().lines().size(), std::size_t{20});
        // The program goes on: the next test plays.
        fixture.fakes.sound.throwOnPlay = false;
        // With no wait, the next feedback window ends at once and the next answer settles.
        fixture.rightWindow->Timer1->setInterval(0);
        window.btnStart->click();
        fixture.tap(Choose(window, true));
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        window.hide();
    }

    void catchesWhatEscapesToTheEventLoop()
    {
        // Set in main before the tests run, this is the log of the boundary guarding the
        // application.
        QVERIFY(g_lastResortLog);
        g_lastResortLog->lines.clear();
        FailingReceiver receiver;
        // Posted and then delivered explicitly, so the event passes through the application's
        // notify, where the thrown exception is caught.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
        // Exactly one line: the exception's text with the "error: " prefix.
        QCOMPARE(g_lastResortLog->lines, std::vector<std::string>{"error: handler failed"});
    }

    // ---- Windows and folders -------------------------------------------------

    void centresDialogsOnTheMainWindowsScreen()
    {
        // The screen's fake origin is (1920, 120) and its size 1280 x 1024, so the centre each
        // dialog must share is (2560, 632).
        MainWindowFixture fixture;
        fixture.fakes.screen.origin = QPoint(1920, 120);
        fixture.fakes.screen.screenSize = QSize(1280, 1024);
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nEnterNeedPass=1\npass=x\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        // Every dialog of the program: both feedback windows, the result window, the password
        // dialog and the panel.
        std::vector<QDialog*> dialogs{fixture.rightWindow.get(), fixture.errorWindow.get(), fixture.totalMark.get(),
                                      fixture.pass.get(), fixture.manage.get()};
        std::vector<QRect> placed;
        for (QDialog* dialog : dialogs) {
            QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(&window));
            // Each dialog's frame is recorded while it is up, and the dialog is rejected at once,
            // so exec returns.
            fixture.whileModal(dialog, [&placed, dialog] {
                placed.push_back(dialog->frameGeometry());
                dialog->done(QDialog::Rejected);
            });
            dialog->exec();
        }
        QCOMPARE(placed.size(), dialogs.size());
        // A tolerance of one pixel allows for rounding when a size is odd.
        const QRect screen(QPoint(1920, 120), QSize(1280, 1024));
        for (const QRect& frame : placed) {
            QVERIFY2(qAbs(frame.center().x() - screen.center().x()) <= 1 &&
                         qAbs(frame.center().y() - screen.center().y()) <= 1,
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())));
        }
        window.hide();
    }

    void runsFromAFolderWithChineseAndBlanks_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QByteArray>("settings"); // empty: no settings file
        QTest::addColumn<QByteArrayList>("logged");
        // Without a settings file, the log reports the default of 10 questions.
        QTest::newRow("no settings") << QSize(1280, 1024) << QByteArray()
                                     << QByteArrayList{"settings by default: 10 questions a test"};
        // A zoom typed for a bigger screen, and a count that is none: the kiosk starts.
        QTest::newRow("zoom above the screen")
            << QSize(1920, 1080) << QByteArray("[system]\nzoom=200\ntestcount=0\n")
            << QByteArrayList{"zoom 200% leaves less than 1024x720 on this screen: 150% used",
                              "setting testcount=0 not taken, 10 used", "/ThSysOption.dat: 10 questions a test"};
    }

    void runsFromAFolderWithChineseAndBlanks()
    {
        // The real program, copied with its bank into such a folder: it must find
        // the bank and say so in its log. Its settings come from a folder of the
        // test's own, never from the machine's.
        QFETCH(QSize, screen);
        QFETCH(QByteArray, settings);
        QFETCH(QByteArrayList, logged);
        QTemporaryDir scratch;
        // Blanks and Chinese characters appear at two levels of the path.
        const QString folder = QDir(scratch.path()).absoluteFilePath(QString::fromUtf8("知识 问答/沐禾 kiosk"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/data")));
        const QString program = folder + QStringLiteral("/muhe-quiz");
        // The built program is copied from the path given at build time.
        QVERIFY(QFile::copy(QStringLiteral(MUHE_QUIZ_BINARY), program));
        for (const QString& name : {QStringLiteral("dict.dat"), QStringLiteral("dict2.dat")})
            QVERIFY(
                QFile::copy(QStringLiteral(MUHE_SAMPLE_DATA_DIR "/") + name, folder + QStringLiteral("/data/") + name));
        const QString settingsFolder = QDir(scratch.path()).absoluteFilePath(QStringLiteral("settings"));
        QVERIFY(QDir().mkpath(settingsFolder));
        if (!settings.isEmpty()) {
            QFile file(settingsFolder + QStringLiteral("/ThSysOption.dat"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings);
        }
        QProcess quiz;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program reads its settings from the test's folder, as the comment above requires.
        environment.insert(QStringLiteral("MUHE_SETTINGS_DIR"), settingsFolder);
        // A desktop run keeps its statistics in the user's data folder: the test's own.
        const QString dataHome = QDir(scratch.path()).absoluteFilePath(QStringLiteral("data-home"));
        // Points the standard data folder into the scratch directory.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        // The offscreen platform's own screen is 800 x 800, below what the quiz accepts.
        const QString screens = QDir(scratch.path()).absoluteFilePath(QStringLiteral("screens.json"));
        // A configuration of one screen for the offscreen platform, of the size the row asks for.
        QFile config(screens);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral(R"({"screens": [{"name": "kiosk", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                         .arg(screen.width())
                         .arg(screen.height())
                         .toUtf8());
        config.close();
        // The platform is named with its config file, in the form Qt's offscreen plugin reads.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
        quiz.setProcessEnvironment(environment);
        quiz.start(program, {});
        QVERIFY(quiz.waitForStarted());
        // The log is read from standard error.
        quiz.setReadChannel(QProcess::StandardError);
        QByteArray log;
        // Up to the end of the settings line, the last of the start-up.
        while (!(log.contains("Ctrl+S lock") && log.endsWith('\n')) && quiz.waitForReadyRead(30000))
            log += quiz.readAllStandardError();
        // Up to ten seconds are allowed for the statistics database to appear under the scratch
        // data folder. It shows that the start went as far as opening it.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dataHome + QStringLiteral("/muhe-quiz/statistics.sqlite")), 10000);
        // The program does not end by itself, so it is killed and waited for.
        quiz.kill();
        quiz.waitForFinished();
        // The sample bank has 84 lines, and all of them can be answered.
        QVERIFY2(log.contains("bank loaded: 84 lines, 84 to answer"), log.constData());
        for (const QByteArray& line : logged)
            QVERIFY2(log.contains(line), log.constData());
    }
};

int main(int argc, char* argv[])
{
    // The last-resort log and boundary are built before the application, which takes the boundary,
    // and they outlive every test.
    RecordingLog lastResortLog;
    ErrorBoundary lastResort(lastResortLog);
    // Gives catchesWhatEscapesToTheEventLoop the log of the boundary that guards this application.
    g_lastResortLog = &lastResortLog;
    GuardedApplication application(argc, argv, lastResort);
    TestKiosk test;
    // ExecTests runs the test slots with the command-line arguments.
    return ExecTests(&test, argc, argv);
}

#include "tst_kiosk.moc"

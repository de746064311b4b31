// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// 错题回顾: the result of a test with wrong answers offers the review of them, which
// shows each missed question with the answer chosen, the right one and the
// explanation, and leaves for the start screen by its buttons, its keys and the idle
// return.

#include "MainWindowFixture.h"
#include "TestMain.h"
#include "quiz/QuizSession.h"
#include "widgets/CountdownBanner.h"
#include "widgets/PngButton.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <map>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

// A question of more than 200 characters with characters outside GB2312 (镕 旻), as
// a bank made from a textbook holds.
std::string LongQuestion(int index)
{
    std::string text = "第" + std::to_string(index) + "题：朱镕基与旻宁（道光帝）";
    while (QString::fromUtf8(text.c_str()).size() < 200)
        text += "在下列关于我国古代科学技术成就的说法中，";
    return text + "哪一项是正确的？";
}

// Three questions; the first two have an explanation.
std::vector<std::string> ReviewBank()
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 3; ++i) {
        std::string line = LongQuestion(i) + "■Ａ.镕铸之法" + std::to_string(i) + "||Ｂ.旻天之象" + std::to_string(i) +
                           "||Ｃ.指南针||Ｄ.造纸术■旻天之象" + std::to_string(i);
        if (i < 3)
            line += "■解析：旻，秋天也；镕，铸器之模。本题第" + std::to_string(i) + "题的解析说明了为什么。";
        lines.push_back(Gb(line.c_str()));
    }
    return lines;
}

// What the player answered to a question that was missed.
struct Missed
{
    std::string question; // GBK
    QString chosen;       // the line's caption, as shown
};

class TestReview : public QObject
{
    Q_OBJECT

    // Starts the quiz over the review bank with tests of `length` questions.
    static void startQuiz(MainWindowFixture& fixture, int length)
    {
        fixture.writeBank(ReviewBank());
        fixture.writeSettings("[system]\ntestcount=" + QByteArray::number(length) + "\nidle=60\n");
        fixture.start();
    }

    // Starts a test and answers it: wrong where `wrong` says so (by position), keeping
    // what was missed. Ends with the result window up.
    static void answerTest(MainWindowFixture& fixture, const std::vector<bool>& wrong, std::vector<Missed>& missed)
    {
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        for (bool isWrong : wrong) {
            ByteLabel* line = Choose(window, !isWrong);
            QVERIFY(line);
            if (isWrong)
                missed.push_back({window.lblQuestion->caption(), FromGb(line->caption())});
            QTest::mouseClick(line, Qt::LeftButton);
            // A feedback window with an explanation waits for its tap.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    for (FeedbackWindow* feedback : {static_cast<FeedbackWindow*>(fixture.rightWindow.get()),
                                                     static_cast<FeedbackWindow*>(fixture.errorWindow.get())}) {
                        if (feedback->isVisible() && feedback->staysUntilTapped())
                            feedback->Image1Click();
                    }
                    return fixture.flow->state() != QuizFlow::State::Pausing &&
                           fixture.flow->state() != QuizFlow::State::Feedback;
                },
                5000));
        }
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Result);
        QVERIFY(fixture.totalMark->isVisible());
    }

    static void playTest(MainWindowFixture& fixture, const std::vector<bool>& wrong, std::vector<Missed>& missed)
    {
        startQuiz(fixture, static_cast<int>(wrong.size()));
        answerTest(fixture, wrong, missed);
    }

    static void expectStartScreen(MainWindowFixture& fixture)
    {
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Start);
        QVERIFY(!fixture.review->isVisible());
        QVERIFY(!fixture.main->isOnQuizScreen());
    }

private Q_SLOTS:
    // Through every missed question in asking order, and out by 完成 on the last.
    void goesThroughTheMissedQuestions()
    {
        MainWindowFixture fixture;
        std::vector<Missed> missed;
        playTest(fixture, {true, false, true}, missed);
        QCOMPARE(missed.size(), std::size_t{2});
        QVERIFY(fixture.totalMark->btnReview->isVisible());
        QTest::mouseClick(fixture.totalMark->btnReview, Qt::LeftButton);
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Review);
        QVERIFY(!fixture.totalMark->isVisible());
        ReviewWindow& review = *fixture.review;
        QVERIFY(review.isVisible());
        QCOMPARE(review.geometry(), fixture.main->rect());

        const std::vector<std::string> bank = ReviewBank();
        for (std::size_t i = 0; i < missed.size(); ++i) {
            const QString question = FromGb(missed[i].question);
            QCOMPARE(review.lblQuestion->text(), question);
            QVERIFY(question.contains(QString::fromUtf8("镕")) && question.contains(QString::fromUtf8("旻")));
            QCOMPARE(review.lblPosition->text(), QString::fromUtf8("第 %1 题，共 2 题").arg(i + 1));
            // The caption's "Ａ." prefix is shown as the letter and a full-width stop.
            QString chosen = missed[i].chosen;
            chosen.replace(1, 1, QString::fromUtf8("．"));
            QCOMPARE(review.lblChosen->text(), QString::fromUtf8("你的答案：") + chosen);
            const QString number = question.mid(1, 1);
            QCOMPARE(review.lblRight->text(), QString::fromUtf8("正确答案：Ｂ．旻天之象") + number);
            const bool explained = number != QStringLiteral("3");
            QCOMPARE(review.lblExplanation->isVisible(), explained);
            if (explained)
                QVERIFY(review.lblExplanation->text().startsWith(QString::fromUtf8("解析：解析：旻，秋天也")));
            QCOMPARE(review.btnNext->text(),
                     i + 1 < missed.size() ? QString::fromUtf8("下一题") : QString::fromUtf8("完成"));
            // A key for an answer line does nothing here.
            QTest::keyClick(&review, Qt::Key_1);
            QCOMPARE(fixture.flow->state(), QuizFlow::State::Review);
            QTest::mouseClick(review.btnNext, Qt::LeftButton);
        }
        expectStartScreen(fixture);
        // The next test starts afresh, with nothing left to review.
        fixture.main->btnStart->click();
        QCOMPARE(fixture.flow->session().missed().size(), std::size_t{0});
        fixture.main->hide();
    }

    // Every way out before the last question leads to the start screen.
    void leavesForTheStartScreen_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("返回") << QStringLiteral("back");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("Enter past the last") << QStringLiteral("enter");
        QTest::newRow("idle return") << QStringLiteral("idle");
        QTest::newRow("error") << QStringLiteral("error");
    }

    void leavesForTheStartScreen()
    {
        QFETCH(QString, way);
        MainWindowFixture fixture;
        std::vector<Missed> missed;
        playTest(fixture, {true, true}, missed);
        fixture.totalMark->btnReview->click();
        ReviewWindow& review = *fixture.review;
        QVERIFY(review.isVisible());
        if (way == QLatin1String("back")) {
            QTest::mouseClick(review.btnBack, Qt::LeftButton);
        } else if (way == QLatin1String("escape")) {
            QTest::keyClick(&review, Qt::Key_Escape);
        } else if (way == QLatin1String("enter")) {
            QTest::keyClick(&review, Qt::Key_Return);
            QCOMPARE(fixture.flow->state(), QuizFlow::State::Review);
            QTest::keyClick(&review, Qt::Key_Return);
        } else if (way == QLatin1String("idle")) {
            // The countdown shows over the review, and a tap on it goes on with it.
            fixture.passTime(50000);
            QVERIFY(fixture.main->lblCountdown->isVisible());
            QVERIFY(review.isVisible());
            const QPoint centre = fixture.main->lblCountdown->geometry().center();
            QCOMPARE(fixture.main->childAt(centre), static_cast<QWidget*>(fixture.main->lblCountdown));
            QCOMPARE(fixture.flow->state(), QuizFlow::State::Review);
            fixture.passTime(10000);
        } else {
            fixture.run->returnToStartScreen(QuizFlow::Leave::Error);
        }
        expectStartScreen(fixture);
        fixture.main->hide();
    }

    // All right after a test with misses: the result offers nothing to review and
    // closes as ever.
    void offersNoReviewWithoutAMissedQuestion()
    {
        MainWindowFixture fixture;
        std::vector<Missed> missed;
        playTest(fixture, {true, false, false}, missed);
        QVERIFY(fixture.totalMark->btnReview->isVisible());
        QTest::mouseClick(fixture.totalMark->lblTotalMark2, Qt::LeftButton);
        expectStartScreen(fixture);
        missed.clear();
        answerTest(fixture, {false, false, false}, missed);
        QVERIFY(!fixture.totalMark->btnReview->isVisible());
        QTest::mouseClick(fixture.totalMark->lblTotalMark2, Qt::LeftButton);
        expectStartScreen(fixture);
        fixture.main->hide();
    }

    // On the smallest and a full HD screen: the texts and the buttons lie inside the
    // window, the buttons as big as a fingertip; the screenshots are for the eye.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x720") << QSize(1024, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void fitsTheScreen()
    {
        QFETCH(QSize, size);
        MainWindowFixture fixture;
        std::vector<Missed> missed;
        playTest(fixture, {true, true, false}, missed);
        fixture.main->resize(size);
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        QVERIFY(fixture.totalMark->grab().save(ScreenshotPath(QStringLiteral("result-review-offered") + suffix)));
        fixture.totalMark->btnReview->click();
        ReviewWindow& review = *fixture.review;
        QCOMPARE(review.size(), size);
        for (QWidget* button : {static_cast<QWidget*>(review.btnNext), static_cast<QWidget*>(review.btnBack)}) {
            QVERIFY(review.rect().contains(button->geometry()));
            QVERIFY(button->height() >= 60);
            QVERIFY(button->width() >= 160);
        }
        QVERIFY(review.rect().contains(review.scroller->geometry()));
        QVERIFY(!review.scroller->geometry().intersects(review.btnNext->geometry()));
        // The question and the answers are on the screen without scrolling.
        const int shownHeight = review.scroller->viewport()->height();
        QVERIFY2(review.lblRight->geometry().bottom() <= shownHeight,
                 qPrintable(QStringLiteral("%1 > %2").arg(review.lblRight->geometry().bottom()).arg(shownHeight)));
        // Texts that fit show no scroll bar; a long explanation does, and scrolls.
        QScrollBar* bar = review.scroller->verticalScrollBar();
        QVERIFY(!bar->isVisible());
        QVERIFY(fixture.main->grab().save(ScreenshotPath(QStringLiteral("review") + suffix)));
        std::string explanation;
        for (int i = 0; i < 120; ++i)
            explanation += Gb("朱镕基与旻字都在GBK中，这一段解析很长，要读完它得往下滑动才行。");
        review.showMissed({Gb("这道题的解析很长，能看到滚动条吗？"), Gb("Ａ．能"), Gb("Ｂ．不能"), explanation}, 1, 1);
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        QVERIFY(fixture.main->grab().save(ScreenshotPath(QStringLiteral("review-long") + suffix)));
        // And the next, short one hides it again.
        review.showMissed({Gb("短题"), Gb("Ａ．是"), Gb("Ｂ．否"), std::string()}, 1, 1);
        QTRY_VERIFY(!bar->isVisible());
        fixture.main->hide();
    }
};

} // namespace

MUHE_GUI_TEST_MAIN(TestReview)
#include "tst_review.moc"

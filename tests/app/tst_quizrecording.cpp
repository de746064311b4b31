// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The statistics as the quiz records them: each test's start with its bank and
// length, each verdict with the line chosen and the time it took on the tick
// counter, and each end by how it came; and ten thousand tests through the flow
// into a real store, read back and analysed.

#include "MainWindowFixture.h"
#include "StatsRecording.h"
#include "TestMain.h"
#include "common/Files.h"
#include "stats/ItemAnalysis.h"
#include "stats/QuestionIdentity.h"
#include "stats/StatsReader.h"
#include "widgets/PngButton.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <array>
#include <map>
#include <optional>

using namespace muhe::app;
using namespace muhe::app::test;
using muhe::stats::TestEnd;

namespace {

// What the flow told the recorder, one line per call.
class ListingRecorder final : public TestRecorder
{
public:
    std::vector<std::string> calls;

    void beginTest(const std::string& bankIdentity, int32_t length) override
    {
        calls.push_back("begin " + bankIdentity + " " + std::to_string(length));
    }
    void recordAnswer(const muhe::QuestionRecord& question, int32_t chosenLine, bool right,
                      int32_t milliseconds) override
    {
        calls.push_back("answer " + FromGb(question.question).toStdString() + " " + std::to_string(chosenLine) +
                        (right ? " right " : " wrong ") + std::to_string(milliseconds));
    }
    void endTest(TestEnd how, int32_t score) override
    {
        calls.push_back("end " + std::to_string(static_cast<int>(how)) + " " + std::to_string(score));
    }
};

QString Joined(const std::vector<std::string>& lines)
{
    QStringList joined;
    for (const std::string& line : lines)
        joined.push_back(QString::fromStdString(line));
    return joined.join(QLatin1Char('\n'));
}

// The line of the question up that the player taps: the right one or a wrong one.
int32_t LineFor(const QuizFlow& flow, bool right)
{
    for (int32_t line = 1; line <= muhe::kShownAnswers; ++line) {
        if (flow.session().takesAnswer(line) && flow.session().isRight(line) == right)
            return line;
    }
    return 0;
}

// Runs the event loop until the flow takes input again or shows the result.
bool Settle(const QuizFlow& flow)
{
    QElapsedTimer timer;
    timer.start();
    while (!flow.betweenAnswers() && flow.state() != QuizFlow::State::Result) {
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

// The statistics' name of the fixture's bank: its dict.dat's.
std::string BankIdentityOf(const MainWindowFixture& fixture)
{
    const std::optional<std::string> bytes =
        muhe::ReadWholeFile(fixture.appPath(QStringLiteral("data/dict.dat")).toStdString());
    return bytes ? muhe::stats::BankIdentity(*bytes) : std::string("no dict.dat");
}

class TestQuizRecording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A finished test: its bank and length, each answer with the line tapped and the
    // time since its question was shown (across the tick counter's wrap), the end
    // with the score, once; the result window's close and the next start add nothing.
    void recordsAFinishedTest()
    {
        MainWindowFixture fixture;
        auto recorder = std::make_unique<ListingRecorder>();
        ListingRecorder& calls = *recorder;
        fixture.options.recorder = std::move(recorder);
        fixture.writeBank(Bank(5));
        fixture.writeSettings("[system]\ntestcount=3\n");
        fixture.start();
        QVERIFY(fixture.windows.statistics == nullptr);
        fixture.fakes.ticks.now = 0xFFFFFF00u;
        fixture.main->btnStart->click();
        const std::string bank = BankIdentityOf(fixture);
        QCOMPARE(bank.size(), std::size_t{16});
        std::vector<std::string> expected = {"begin " + bank + " 3"};
        const uint32_t waits[] = {0x180, 2345, 61000};
        for (int i = 0; i < 3; ++i) {
            const bool right = i != 1;
            const int32_t line = LineFor(*fixture.flow, right);
            QVERIFY(line > 0);
            expected.push_back("answer " + FromGb(fixture.flow->session().question().question).toStdString() + " " +
                               std::to_string(line) + (right ? " right " : " wrong ") + std::to_string(waits[i]));
            fixture.fakes.ticks.now += waits[i];
            QTest::mouseClick(Answer(*fixture.main, line), Qt::LeftButton);
            QVERIFY(Settle(*fixture.flow));
        }
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Result);
        expected.push_back("end 1 66");
        fixture.totalMark->btnQuitClick();
        QCOMPARE(Joined(calls.calls), Joined(expected));
        fixture.main->hide();
    }

    // A test left before its end, after one right answer of three: how it ended.
    void recordsHowATestWasLeft_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("how");
        QTest::newRow("restart") << QStringLiteral("restart") << static_cast<int>(TestEnd::Restarted);
        QTest::newRow("idle return") << QStringLiteral("idle") << static_cast<int>(TestEnd::Abandoned);
        QTest::newRow("idle return after a tap")
            << QStringLiteral("idle tapped") << static_cast<int>(TestEnd::Abandoned);
        QTest::newRow("operator panel") << QStringLiteral("operator") << static_cast<int>(TestEnd::Abandoned);
        QTest::newRow("error") << QStringLiteral("error") << static_cast<int>(TestEnd::Abandoned);
        QTest::newRow("bank reloaded") << QStringLiteral("reload") << static_cast<int>(TestEnd::Abandoned);
    }

    void recordsHowATestWasLeft()
    {
        QFETCH(QString, way);
        QFETCH(int, how);
        MainWindowFixture fixture;
        auto recorder = std::make_unique<ListingRecorder>();
        ListingRecorder& calls = *recorder;
        fixture.options.recorder = std::move(recorder);
        fixture.writeBank(Bank(5));
        fixture.writeSettings("[system]\ntestcount=3\nidle=30\n");
        fixture.start();
        fixture.main->btnStart->click();
        fixture.tap(Answer(*fixture.main, LineFor(*fixture.flow, true)));
        if (way == QLatin1String("restart")) {
            fixture.main->btnRestart->click();
        } else if (way == QLatin1String("idle")) {
            fixture.passTime(30000);
        } else if (way == QLatin1String("idle tapped")) {
            // Idle while the answer is being judged: judged, counted, recorded, then left.
            fixture.flow->setPauseMilliseconds(60000);
            QTest::mouseClick(Answer(*fixture.main, LineFor(*fixture.flow, false)), Qt::LeftButton);
            QCOMPARE(fixture.flow->state(), QuizFlow::State::Pausing);
            fixture.passTime(30000);
        } else if (way == QLatin1String("operator")) {
            fixture.run->returnToStartScreen(QuizFlow::Leave::Operator);
        } else if (way == QLatin1String("error")) {
            fixture.run->returnToStartScreen(QuizFlow::Leave::Error);
        } else {
            QVERIFY(fixture.run->reloadBank());
        }
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Start);
        const std::size_t answers = way == QLatin1String("idle tapped") ? 2 : 1;
        QCOMPARE(calls.calls.size(), answers + 2);
        QCOMPARE(calls.calls.back(), "end " + std::to_string(how) + " 33");
        // Nothing more when the start screen is shown again or the next test begins.
        fixture.flow->showStartScreen();
        fixture.main->btnStart->click();
        QCOMPARE(calls.calls.size(), answers + 3);
        QVERIFY(calls.calls.back().rfind("begin ", 0) == 0);
        fixture.main->hide();
    }

    // Ten thousand tests through the flow into the quiz's own store on a file: a third
    // finished, a third left to the idle return, a third restarted. Read back and
    // analysed, the counts are the flow's.
    void tenThousandTestsReadBack()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(12));
        fixture.writeSettings("[system]\ntestcount=2\n");
        // The windows as the entry builds them, the main one never shown, and a flow
        // over its screen alone: the feedback and result windows, which only show, are
        // left out so that ten thousand tests take seconds. The pause timer stays on
        // the event loop at 0 ms.
        QVERIFY(fixture.create());
        fixture.run->begin();
        StatsRecording* statistics = fixture.windows.statistics;
        QVERIFY(statistics);
        QCOMPARE(statistics->path(), QDir(fixture.appDir.path()).absoluteFilePath(QStringLiteral("statistics.sqlite")));
        QuizFlow flow(*fixture.platform, QuizViews{fixture.main.get()});
        flow.setBank(fixture.flow->bank(), false);
        flow.setBankIdentity(BankIdentityOf(fixture));
        flow.setRecorder(statistics);
        flow.setPauseMilliseconds(0);
        flow.setTestCount(2);
        constexpr int kTests = 10000;
        std::map<std::string, std::pair<int, int>> asked; // question -> answers, right ones
        int finished = 0, abandoned = 0, restarted = 0;
        int64_t answers = 0;
        std::array<int32_t, 11> scores{};
        auto answer = [&](bool right) {
            const int32_t line = LineFor(flow, right);
            QVERIFY(line > 0);
            auto& counts = asked[flow.session().question().question];
            ++counts.first;
            counts.second += right ? 1 : 0;
            ++answers;
            fixture.fakes.ticks.now += 1000;
            flow.answer(line);
            QVERIFY(Settle(flow));
        };
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kTests; ++i) {
            flow.start();
            switch (i % 3) {
            case 0: // finished, right and wrong answers in turn
                answer(i % 2 == 0);
                answer(i % 4 < 2);
                ++scores[static_cast<std::size_t>(flow.session().score() / 10)];
                ++finished;
                break;
            case 1: // one answer, then the idle return
                answer(true);
                flow.leave(QuizFlow::Leave::Idle);
                ++abandoned;
                break;
            default: // restarted at once or after an answer
                if (i % 2 == 0)
                    answer(false);
                flow.restart();
                ++restarted;
                break;
            }
            QCOMPARE(flow.state(), QuizFlow::State::Start);
        }
        const qint64 driven = timer.elapsed();
        statistics->flush();
        qInfo("%d tests, %lld answers through the flow in %lld ms, written by %lld ms", kTests,
              static_cast<long long>(answers), static_cast<long long>(driven), static_cast<long long>(timer.elapsed()));

        muhe::stats::StatsData data;
        muhe::stats::ReadStatsFile(QFile::encodeName(statistics->path()).toStdString(), data);
        muhe::stats::AnalysisSettings settings;
        settings.nowUtc = QDateTime::currentSecsSinceEpoch();
        const muhe::stats::StatsReport report = muhe::stats::AnalyseStats(data, settings);
        QCOMPARE(report.tests, kTests);
        QCOMPARE(report.finished, finished);
        QCOMPARE(report.abandoned, abandoned);
        QCOMPARE(report.restarted, restarted);
        QCOMPARE(report.unfinished, 0);
        QCOMPARE(report.answers, answers);
        QCOMPARE(report.scores, scores);
        QCOMPARE(report.questions.size(), asked.size());
        for (const muhe::stats::QuestionFigures& figures : report.questions) {
            const std::string& text = data.questions[figures.question].text;
            QVERIFY(asked.count(text) == 1);
            QCOMPARE(figures.drawn, asked[text].first);
            QCOMPARE(figures.right, asked[text].second);
            QCOMPARE(figures.medianMilliseconds, 1000);
        }
        fixture.main->hide();
    }
};

} // namespace

MUHE_GUI_TEST_MAIN(TestQuizRecording)
#include "tst_quizrecording.moc"

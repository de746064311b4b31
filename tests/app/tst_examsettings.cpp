// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The exam settings: the time for each question on the quiz screen, the pass mark on
// the result window, and the operator's 考试设置 that writes them and the comments.
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "platform/Fonts.h"
#include "quiz/Scoring.h"
#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"
#include "stick/SettingsStep.h"
#include "widgets/AnswerCountdown.h"
#include "widgets/PngButton.h"
#include "windows/untExamSettings.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <optional>
#include <unistd.h>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

// The right line as the wrong window names it: "Ｃ．答案7-3".
std::string LetteredRightAnswer(TfrmMAIN& window)
{
    const char* const letters[] = {"Ａ．", "Ｂ．", "Ｃ．", "Ｄ．"};
    return Gb(letters[Choose(window, true)->tag() - 1]) + window.lblRightAnswer->caption();
}

// The main window at its size with the window over it drawn where it stands, centred.
QImage Composed(QWidget& main, QWidget* over)
{
    QImage shot = main.grab().toImage();
    if (over) {
        const QPixmap top = over->grab();
        QPainter painter(&shot);
        const QSize size = top.deviceIndependentSize().toSize();
        painter.drawPixmap(QRect(QPoint((main.width() - size.width()) / 2, (main.height() - size.height()) / 2), size),
                           top);
    }
    return shot;
}

QString Suffix(QSize size)
{
    return QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bank update step as its socket unit runs it, over a pipe in place of the
// socket: the step of this tree on the fixture's bank folder, whose last line is read
// as the real client reads it; or, while answers are queued, the next one as the step
// prints it.
class PipeStep final : public SettingsStep
{
public:
    explicit PipeStep(QString bankFolder) : m_bankFolder(std::move(bankFolder)) {}

    QStringList requests;
    QList<QByteArray> answers;

    bool request(const QByteArray& line) override
    {
        requests << QString::fromUtf8(line);
        if (!answers.isEmpty()) {
            QTimer::singleShot(0, this, [this, answer = answers.takeFirst()] { answerWith(answer); });
            return true;
        }
        auto* process = new QProcess(this);
        connect(process, &QProcess::finished, this, [this, process] {
            const QList<QByteArray> lines = process->readAllStandardOutput().trimmed().split('\n');
            answerWith(lines.last());
            process->deleteLater();
        });
        process->start(
            QStringLiteral(MUHE_BANK_STEP_BINARY),
            {QStringLiteral("--bank"), m_bankFolder, QStringLiteral("--tool"), QStringLiteral("/nonexistent")});
        process->write(line + '\n');
        process->closeWriteChannel();
        return true;
    }

private:
    QString m_bankFolder;
};

} // namespace

class TestExamSettings final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutes(); }

    void cleanup()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    }

    // ---- The time for each question ------------------------------------------------

    // Without the setting nothing counts down, as before.
    void noCountdownByDefault()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(5));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        QVERIFY(window.lblAnswerTime->isHidden());
        fixture.fakes.ticks.now += 3600 * 1000;
        fixture.flow->checkAnswerTime();
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Answering);
        QCOMPARE(window.lblErrorCount->caption(), std::string("0"));
        window.hide();
    }

    // The countdown runs out: the question counts as wrong, the wrong window names the
    // right answer, and the next question gets the whole time again.
    void countdownRunsOutIntoTheWrongWindow()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(5));
        fixture.writeSettings("[system]\nanswerseconds=10\ntestcount=3\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        QVERIFY(window.lblAnswerTime->isVisible());
        QCOMPARE(window.lblAnswerTime->secondsLeft(), 10);
        fixture.fakes.ticks.now += 9001;
        fixture.flow->checkAnswerTime();
        QCOMPARE(window.lblAnswerTime->secondsLeft(), 1);
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Answering);

        const std::string rightAnswer = LetteredRightAnswer(window);
        std::string shown;
        fixture.whenShown(fixture.errorWindow.get(), [&] { shown = fixture.errorWindow->lblRightAnswer->caption(); });
        fixture.fakes.ticks.now += 999;
        fixture.flow->checkAnswerTime();
        QVERIFY(fixture.settled());
        QCOMPARE(shown, rightAnswer);
        QCOMPARE(window.lblErrorCount->caption(), std::string("1"));
        QCOMPARE(window.lblRightCount->caption(), std::string("0"));
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        QCOMPARE(window.lblAnswerTime->secondsLeft(), 10);
        QVERIFY(fixture.fakes.log.has("no answer within 10 s, at question 1 of 3"));
        window.hide();
    }

    // An answer a moment before the end counts as given, and the time is off until the
    // next question: the feedback window is never followed by a timeout.
    void answerJustBeforeTheEnd()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(5));
        fixture.writeSettings("[system]\nanswerseconds=5\ntestcount=2\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        fixture.fakes.ticks.now += 4999;
        fixture.flow->checkAnswerTime();
        QCOMPARE(window.lblAnswerTime->secondsLeft(), 1);
        bool countdownDuringFeedback = true;
        fixture.whenShown(fixture.rightWindow.get(), [&] {
            fixture.fakes.ticks.now += 60000;
            fixture.flow->checkAnswerTime();
            countdownDuringFeedback = window.lblAnswerTime->isVisible();
        });
        fixture.tap(Choose(window, true));
        QVERIFY(!countdownDuringFeedback);
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        QCOMPARE(window.lblErrorCount->caption(), std::string("0"));
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        QCOMPARE(window.lblAnswerTime->secondsLeft(), 5);
        window.hide();
    }

    // A dialog over the question (the password, the panel, a notice) holds the time.
    void countdownStandsStillUnderADialog()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(5));
        fixture.writeSettings("[system]\nanswerseconds=20\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        fixture.fakes.ticks.now += 5000;
        fixture.flow->checkAnswerTime();
        QCOMPARE(window.lblAnswerTime->secondsLeft(), 15);
        QDialog dialog(&window);
        dialog.setModal(true);
        int shownUnder = 0;
        fixture.whileModal(&dialog, [&] {
            fixture.flow->checkAnswerTime();
            fixture.fakes.ticks.now += 300000;
            fixture.flow->checkAnswerTime();
            shownUnder = window.lblAnswerTime->secondsLeft();
            dialog.accept();
        });
        dialog.exec();
        QCOMPARE(shownUnder, 15);
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Answering);
        fixture.flow->checkAnswerTime();
        fixture.fakes.ticks.now += 1000;
        fixture.flow->checkAnswerTime();
        QCOMPARE(window.lblAnswerTime->secondsLeft(), 14);
        window.hide();
    }

    // The idle return still ends a test whose question has more time than the idle time.
    void idleReturnsBeforeALongTime()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(5));
        fixture.writeSettings("[system]\nanswerseconds=600\nidle=30\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        fixture.passTime(30000);
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Start);
        QVERIFY(window.lblAnswerTime->isHidden());
        fixture.fakes.ticks.now += 600000;
        fixture.flow->checkAnswerTime();
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Start);
        window.hide();
    }

    // ---- The pass mark ---------------------------------------------------------------

    void saysPassedOrNot_data()
    {
        QTest::addColumn<QByteArray>("mark"); // the passmark line's value; empty: none
        QTest::addColumn<int>("right");       // of 10
        QTest::addColumn<QString>("seal");
        QTest::newRow("60 by default, 60 points") << QByteArray() << 6 << QString::fromUtf8("通过");
        QTest::newRow("60 by default, 50 points") << QByteArray() << 5 << QString::fromUtf8("未通过");
        QTest::newRow("100, 100 points") << QByteArray("100") << 10 << QString::fromUtf8("通过");
        QTest::newRow("100, 90 points") << QByteArray("100") << 9 << QString::fromUtf8("未通过");
        QTest::newRow("0, 0 points") << QByteArray("0") << 0 << QString::fromUtf8("通过");
        QTest::newRow("not taken: 60") << QByteArray("101") << 5 << QString::fromUtf8("未通过");
    }

    void saysPassedOrNot()
    {
        QFETCH(QByteArray, mark);
        QFETCH(int, right);
        QFETCH(QString, seal);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeFile(QStringLiteral("data/config.ini"),
                          Gb("[description]\n0=从零开始\n50=差一点\n60=及格了\n90=优秀\n100=满分\n").c_str());
        fixture.writeSettings(mark.isEmpty() ? QByteArray("[system]\n") : "[system]\npassmark=" + mark + "\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        QString shown;
        std::string comment;
        fixture.whileModal(fixture.totalMark.get(), [&] {
            shown = fixture.totalMark->lblPassed->text().remove(QLatin1Char('\n'));
            comment = fixture.totalMark->lblDescription->caption();
            fixture.totalMark->btnQuitClick();
        });
        for (int i = 0; i < 10; ++i)
            fixture.tap(Choose(window, i < right));
        QCOMPARE(shown, seal);
        // The comments go by the score as before, whatever the mark.
        const std::optional<muhe::IniFile> config =
            muhe::IniFile::Load(fixture.appPath(QStringLiteral("data/config.ini")).toStdString());
        QVERIFY(config);
        QCOMPARE(comment, muhe::DescriptionFor(right * 10, &*config));
        window.hide();
    }

    // ---- 考试设置 in the operator panel -----------------------------------------------

    // Saved: the settings file holds the new keys, the comment file the comments in GBK
    // (镕 and 旻 too, beyond GB2312) with its other lines kept, and they are in force.
    void savesTheExamSettings()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\r\nEnterNeedPass=1\r\ntestcount=1\r\n");
        const QByteArray comments = Gb("; 每一段的评语\r\n[description]\r\n0=从零开始\r\n60=及格了\r\n").c_str();
        fixture.writeFile(QStringLiteral("data/config.ini"), comments);
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        QString before;
        QString panelMessage;
        fixture.typePasswordNext(QString());
        fixture.whileModal(fixture.manage.get(), [&] {
            fixture.whileModal(fixture.manage->frmExamSettings, [&] {
                TfrmExamSettings& dialog = *fixture.manage->frmExamSettings;
                before = dialog.edtComments[6]->text();
                dialog.edtPassMark->setValue(70);
                dialog.edtAnswerSeconds->setValue(15);
                dialog.edtComments[6]->setText(QString::fromUtf8("  朱镕基与旻字都能存下  "));
                dialog.edtComments[10]->setText(QString::fromUtf8("满分！"));
                dialog.btnSave->click();
            });
            fixture.manage->btnExamSettings->click();
            panelMessage = fixture.manage->lblMessage->text();
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(before, QString::fromUtf8("及格了"));
        QVERIFY2(panelMessage.contains(QString::fromUtf8("及格分数 70，答题限时每题 15 秒，评语已更新")),
                 qPrintable(panelMessage));

        const muhe::LoadedSettings settings =
            muhe::LoadOperatorSettings(fixture.appPath(QStringLiteral("windows/ThSysOption.dat")).toStdString());
        QCOMPARE(settings.values.passMark, 70);
        QCOMPARE(settings.values.answerSeconds, 15);
        QVERIFY(settings.values.enterPassOn);
        QFile file(fixture.appPath(QStringLiteral("data/config.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // The lines before the changed one stay, line ends and all.
        QVERIFY(written.startsWith(Gb("; 每一段的评语\r\n[description]\r\n0=从零开始\r\n60=朱镕基").c_str()));
        const muhe::IniFile read = muhe::IniFile::FromBytes(written.toStdString());
        QCOMPARE(muhe::DescriptionFor(65, &read), Gb("朱镕基与旻字都能存下"));
        QCOMPARE(muhe::DescriptionFor(100, &read), Gb("满分！"));
        QCOMPARE(muhe::DescriptionFor(5, &read), Gb("从零开始"));
        QCOMPARE(muhe::DescriptionFor(35, &read), std::string());

        // In force at once: the next question runs against 15 s, the result against 70.
        window.btnStart->click();
        QCOMPARE(window.lblAnswerTime->secondsLeft(), 15);
        std::string comment;
        QString seal;
        fixture.whileModal(fixture.totalMark.get(), [&] {
            comment = fixture.totalMark->lblDescription->caption();
            seal = fixture.totalMark->lblPassed->text().remove(QLatin1Char('\n'));
            fixture.totalMark->btnQuitClick();
        });
        fixture.tap(Choose(window, true));
        QCOMPARE(comment, Gb("满分！"));
        QCOMPARE(seal, QString::fromUtf8("通过"));
        window.hide();
    }

    // What the comment file cannot hold is refused with its character named, and
    // nothing is written; a file that cannot be written is named, and the numbers hold
    // for this run.
    void refusesWhatCannotBeSaved()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nEnterNeedPass=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        QString refused, unwritable;
        bool stayedOpen = false;
        fixture.typePasswordNext(QString());
        fixture.whileModal(fixture.manage.get(), [&] {
            TfrmExamSettings& dialog = *fixture.manage->frmExamSettings;
            fixture.whileModal(&dialog, [&] {
                dialog.edtPassMark->setValue(80);
                dialog.edtComments[9]->setText(QString::fromUtf8("好样的😀"));
                dialog.btnSave->click();
                refused = dialog.lblMessage->text();
                stayedOpen = dialog.isVisible();
                QVERIFY(dialog.grab().save(ScreenshotPath(QStringLiteral("exam-settings-refused.png"))));
                // The settings folder made unwritable: the numbers are kept for this run.
                dialog.edtComments[9]->setText(QString());
                QFile::setPermissions(QString::fromStdString(fixture.fakes.directories.windows),
                                      QFile::ReadOwner | QFile::ExeOwner);
                dialog.btnSave->click();
                unwritable = dialog.lblMessage->text();
                QFile::setPermissions(QString::fromStdString(fixture.fakes.directories.windows),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                if (dialog.isVisible())
                    dialog.btnCancel->click();
            });
            fixture.manage->btnExamSettings->click();
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(stayedOpen);
        QVERIFY2(refused.contains(QString::fromUtf8("“90 分”的评语里的“😀”不能存入评语文件")), qPrintable(refused));
        QVERIFY(!QFile::exists(fixture.appPath(QStringLiteral("data/config.ini"))));
        if (::geteuid() != 0) // root writes anywhere
            QVERIFY2(unwritable.contains(QString::fromUtf8("没有写入的权限")) &&
                         unwritable.contains(QString::fromUtf8("只用于本次运行")),
                     qPrintable(unwritable));
        QCOMPARE(fixture.run->settings().passMark, 80);
        // Empty comments make no comment file.
        QVERIFY(!QFile::exists(fixture.appPath(QStringLiteral("data/config.ini"))));
        window.hide();
    }

    // In the kiosk session the step writes: the comments into the bank folder's
    // config.ini, the numbers into its exam.ini (the settings file stays as it was), and
    // the numbers are in force once it saved them; a step that refuses is shown, in
    // Chinese, and nothing is put in force.
    void savesThroughTheStepInTheKiosk()
    {
        MainWindowFixture fixture;
        fixture.options.kioskSession = true;
        auto step = std::make_unique<PipeStep>(fixture.appPath(QStringLiteral("data")));
        PipeStep& pipe = *step;
        fixture.options.settingsStep = std::move(step);
        fixture.writeBank(Bank(20));
        const QByteArray settingsFile = "[system]\r\nEnterNeedPass=1\r\npassmark=60\r\n";
        fixture.writeSettings(settingsFile);
        fixture.writeFile(QStringLiteral("data/config.ini"), Gb("[description]\r\n60=及格了\r\n").c_str());
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        QString shownFile, refused, panelMessage;
        bool closedAfterSave = false;
        fixture.typePasswordNext(QString());
        fixture.whileModal(fixture.manage.get(), [&] {
            TfrmExamSettings& dialog = *fixture.manage->frmExamSettings;
            fixture.whileModal(&dialog, [&] {
                shownFile = dialog.lblFiles->text();
                // The step's refusal of the numbers: shown, and nothing in force.
                pipe.answers << "error no-space cannot write /var/lib/muhe-quiz/data/exam.ini: no space left on "
                                "the device";
                dialog.edtPassMark->setValue(90);
                dialog.btnSave->click();
                QTRY_VERIFY(dialog.btnSave->isEnabled());
                refused = dialog.lblMessage->text();
                // Saved: the comment with its blank, then the numbers.
                dialog.edtPassMark->setValue(75);
                dialog.edtAnswerSeconds->setValue(20);
                dialog.edtComments[6]->setText(QString::fromUtf8("镕 与旻 100%"));
                dialog.btnSave->click();
                QTRY_VERIFY(!dialog.isVisible());
                closedAfterSave = true;
            });
            fixture.manage->btnExamSettings->click();
            panelMessage = fixture.manage->lblMessage->text();
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(shownFile.contains(QStringLiteral("exam.ini")), qPrintable(shownFile));
        QVERIFY2(refused.contains(QString::fromUtf8("及格分数和答题限时没有保存，仍为原来的值：磁盘已满")),
                 qPrintable(refused));
        QVERIFY(closedAfterSave);
        QCOMPARE(pipe.requests.size(), 3);
        QCOMPARE(pipe.requests[0], QStringLiteral("exam passmark=90 answerseconds=0"));
        QVERIFY2(pipe.requests[1].startsWith(QStringLiteral("comments 0= 10=")) &&
                     pipe.requests[1].contains(QString::fromUtf8(" 60=镕%20与旻%20100%25 70=")),
                 qPrintable(pipe.requests[1]));
        QCOMPARE(pipe.requests[2], QStringLiteral("exam passmark=75 answerseconds=20"));
        QVERIFY2(panelMessage.contains(QString::fromUtf8("及格分数 75，答题限时每题 20 秒，评语已更新")),
                 qPrintable(panelMessage));

        // The files as the step wrote them; the settings file untouched.
        QCOMPARE(ReadFile(fixture.appPath(QStringLiteral("windows/ThSysOption.dat"))), settingsFile);
        const muhe::IniFile comments =
            muhe::IniFile::FromBytes(ReadFile(fixture.appPath(QStringLiteral("data/config.ini"))).toStdString());
        QCOMPARE(muhe::DescriptionFor(65, &comments), Gb("镕 与旻 100%"));
        muhe::LoadedSettings after =
            muhe::LoadOperatorSettings(fixture.appPath(QStringLiteral("windows/ThSysOption.dat")).toStdString());
        QVERIFY(muhe::ReadExamSettings(fixture.appPath(QStringLiteral("data/exam.ini")).toStdString(), after));
        QCOMPARE(after.values.passMark, 75);
        QCOMPARE(after.values.answerSeconds, 20);
        // In force at once.
        QCOMPARE(fixture.run->settings().passMark, 75);
        window.btnStart->click();
        QCOMPARE(window.lblAnswerTime->secondsLeft(), 20);
        window.hide();
    }

    // A restart: the kiosk session takes the exam file's two keys over the settings
    // file's, a key the exam file lacks or does not take from the settings file, and
    // nothing else from it; a desktop run does not read it.
    void kioskReadsTheExamFile_data()
    {
        QTest::addColumn<bool>("kiosk");
        QTest::addColumn<QByteArray>("exam");
        QTest::addColumn<int>("passMark");
        QTest::addColumn<int>("answerSeconds");
        QTest::addColumn<int>("testCount");
        QTest::newRow("kiosk") << true << QByteArray("[system]\npassmark=85\nanswerseconds=40\ntestcount=2\n") << 85
                               << 40 << 7;
        QTest::newRow("kiosk, one key") << true << QByteArray("[system]\r\nanswerseconds=30\r\n") << 65 << 30 << 7;
        QTest::newRow("kiosk, not taken")
            << true << QByteArray("[system]\npassmark=150\nanswerseconds=2\n") << 65 << 10 << 7;
        QTest::newRow("desktop") << false << QByteArray("[system]\npassmark=85\n") << 65 << 10 << 7;
    }

    void kioskReadsTheExamFile()
    {
        QFETCH(bool, kiosk);
        QFETCH(QByteArray, exam);
        QFETCH(int, passMark);
        QFETCH(int, answerSeconds);
        QFETCH(int, testCount);
        MainWindowFixture fixture;
        fixture.options.kioskSession = kiosk;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\npassmark=65\nanswerseconds=10\ntestcount=7\n");
        fixture.writeFile(QStringLiteral("data/exam.ini"), exam);
        fixture.start();
        QCOMPARE(fixture.run->settings().passMark, passMark);
        QCOMPARE(fixture.run->settings().answerSeconds, answerSeconds);
        QCOMPARE(fixture.run->settings().testCount, testCount);
        fixture.main->hide();
    }

    // ---- Screenshots ---------------------------------------------------------------------

    void writesExamScreenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x720") << QSize(1024, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    // The countdown on the quiz screen (and red in its last seconds), the result window
    // passed and failed, the panel and 考试设置.
    void writesExamScreenshots()
    {
        QFETCH(QSize, size);
        MainWindowFixture fixture;
        fixture.writeBank({Gb("中国的首都是哪里？■Ａ.北京||Ｂ.上海||Ｃ.广州||Ｄ.深圳■北京"),
                           Gb("“镕”字的读音是？■Ａ.róng||Ｂ.yōng||Ｃ.lóng||Ｄ.sōng■róng")});
        fixture.writeFile(QStringLiteral("data/config.ini"),
                          Gb("[description]\n50=差一点就及格了，加把劲！\n100=满分，太棒了！\n").c_str());
        fixture.writeSettings("[system]\nanswerseconds=30\ntestcount=2\nEnterNeedPass=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(size);
        window.btnStart->click();
        fixture.fakes.ticks.now += 12000;
        fixture.flow->checkAnswerTime();
        QVERIFY(Composed(window, nullptr).save(ScreenshotPath(QStringLiteral("answer-countdown") + Suffix(size))));
        fixture.fakes.ticks.now += 15000;
        fixture.flow->checkAnswerTime();
        QVERIFY(Composed(window, nullptr).save(ScreenshotPath(QStringLiteral("answer-countdown-last") + Suffix(size))));

        for (const bool pass : {true, false}) {
            fixture.whileModal(fixture.totalMark.get(), [&] {
                QVERIFY(Composed(window, fixture.totalMark.get())
                            .save(ScreenshotPath(
                                (pass ? QStringLiteral("result-passed") : QStringLiteral("result-failed")) +
                                Suffix(size))));
                fixture.totalMark->btnQuitClick();
            });
            if (!window.isOnQuizScreen())
                window.btnStart->click();
            fixture.tap(Choose(window, true));
            fixture.tap(Choose(window, pass));
        }

        fixture.typePasswordNext(QString());
        fixture.whileModal(fixture.manage.get(), [&] {
            fixture.whileModal(fixture.manage->frmExamSettings, [&] {
                QVERIFY(Composed(window, fixture.manage->frmExamSettings)
                            .save(ScreenshotPath(QStringLiteral("exam-settings") + Suffix(size))));
                fixture.manage->frmExamSettings->btnCancel->click();
            });
            QVERIFY(Composed(window, fixture.manage.get())
                        .save(ScreenshotPath(QStringLiteral("operator-panel-exam") + Suffix(size))));
            fixture.manage->btnExamSettings->click();
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        window.hide();
    }
};

MUHE_GUI_TEST_MAIN(TestExamSettings)
#include "tst_examsettings.moc"

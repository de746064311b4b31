// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "MainWindowFixture.h"
#include "ScreenDesign.h"
#include "bank/BankLoader.h"
#include "platform/Fonts.h"
#include "quiz/Judging.h"
#include "settings/Password.h"
#include "widgets/ByteLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"
#include "widgets/ShapeFrame.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <set>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

// Each value names how a control follows the window when the client area grows past 1024 x 690, as
// Expected applies it: Fixed stays put, Stretch keeps its left edge and widens, RightTop moves
// right, RightBottom moves right and down, LeftBottom moves down, and Fill covers the whole client
// area.
enum class Placement { Fixed, Stretch, RightTop, RightBottom, LeftBottom, Fill };

// One control's rectangle at the design client size, together with the edges it keeps when the
// window is resized.
struct DesignBox
{
    // Looked up with findChild, so it must equal the widget's objectName exactly. A mismatch fails
    // keepsAnchoredDistances on its QVERIFY2.
    const char* name;
    QRect box;
    Placement placement;
};

// The design boxes at a client area of 1024 x 690 and the edges each control keeps.
const DesignBox kDesign[] = {
    {"imgBack", {0, 0, 1024, 690}, Placement::Fill},
    {"Image1", {0, 0, 500, 132}, Placement::Fixed},
    {"imgQuestionLogo", {24, 197, 81, 80}, Placement::Fixed},
    {"imgHand1", {136, 321, 64, 64}, Placement::Fixed},
    {"imgHand4", {136, 556, 64, 64}, Placement::Fixed},
    {"lblVersion", {496, 104, 73, 17}, Placement::Fixed},
    {"lblQuestion", {120, 177, 883, 128}, Placement::Stretch},
    {"spbtnAnswer1", {216, 314, 763, 70}, Placement::Stretch},
    {"spbtnAnswer3", {214, 472, 765, 70}, Placement::Stretch},
    {"imgPoint", {512, 49, 500, 86}, Placement::RightTop},
    {"lblRightCount", {620, 79, 49, 33}, Placement::RightTop},
    {"lblErrorCount", {784, 80, 49, 33}, Placement::RightTop},
    {"lblPoint", {952, 80, 65, 33}, Placement::RightTop},
    {"btnQuit", {958, 5, 62, 33}, Placement::RightTop},
    {"Label1", {874, 8, 89, 17}, Placement::RightTop},
    {"btnStart", {666, 497, 297, 153}, Placement::RightBottom},
    {"btnRestart", {818, 617, 161, 57}, Placement::RightBottom},
    {"imgCount", {40, 618, 301, 57}, Placement::LeftBottom},
    {"lblCurrentPos", {130, 636, 43, 27}, Placement::LeftBottom},
    {"lblTestCount", {253, 636, 43, 25}, Placement::LeftBottom},
    {"lblTotalQuestionCount", {333, 636, 148, 25}, Placement::LeftBottom},
};

// Computes where a control should sit at a given client size from the growth over the design size.
// At 1280 x 1024, dx is 256 and dy is 334. lblQuestion (Stretch) then becomes {120, 177, 1139,
// 128}. btnStart (RightBottom) moves to {922, 831, 297, 153}.
QRect Expected(const DesignBox& design, QSize client)
{
    // dx and dy are zero at the design size, so every non-Fill box must then match its table entry
    // unchanged.
    const int dx = client.width() - 1024;
    const int dy = client.height() - 690;
    QRect box = design.box;
    switch (design.placement) {
    case Placement::Fixed:
        break;
    case Placement::Stretch:
        // Only the width grows. A Stretch box keeps its design height however tall the window
        // gets.
        box.setWidth(box.width() + dx);
        break;
    case Placement::RightTop:
        box.translate(dx, 0);
        break;
    case Placement::RightBottom:
        box.translate(dx, dy);
        break;
    case Placement::LeftBottom:
        box.translate(0, dy);
        break;
    case Placement::Fill:
        // The design rectangle is ignored here; the control must cover exactly the client area.
        box = QRect(QPoint(0, 0), client);
        break;
    }
    return box;
}

// Controls the two screen states switch: shown on the start screen, on the quiz screen.
struct StateRow
{
    const char* name;
    bool onStartScreen;
    bool onQuizScreen;
};
// Each row is compared against Shown on both screens. shpSelectAQuestion is hidden on both,
// because judgesAfterThePauseWithoutANestedLoop shows it only while an answer is pausing.
const StateRow kScreenStates[] = {
    {"btnStart", true, false},
    {"btnRestart", false, true},
    {"imgQuestionLogo", false, true},
    {"lblQuestion", false, true},
    {"shpQuestionBorder", false, true},
    {"imgHand1", false, true},
    {"imgHand4", false, true},
    {"spbtnAnswer1", false, true},
    {"spbtnAnswer4", false, true},
    {"lblRightCount", false, true},
    {"lblErrorCount", false, true},
    {"lblPoint", false, true},
    {"imgPoint", false, true},
    {"lblCurrentPos", false, true},
    {"lblTestCount", false, true},
    {"imgCount", false, true},
    {"lblTotalQuestionCount", false, true},
    {"shpSelectAQuestion", false, false},
};
// Expected visible on the start screen and on the quiz screen alike.
const char* const kAlwaysShown[] = {"imgBack", "Image1", "btnQuit", "Label1", "lblVersion"};
// Expected hidden on both screens. These names are looked up on the main window, not on the
// feedback windows.
const char* const kNeverShown[] = {"imgHand", "lblRightAnswer"};

// Reads the widget's own hidden flag rather than isVisible. The result therefore does not depend
// on whether the window itself is on screen. A name with no matching child counts as not shown.
bool Shown(const TfrmMAIN& window, const char* name)
{
    const auto* widget = window.findChild<QWidget*>(QLatin1String(name));
    return widget && !widget->isHidden();
}

} // namespace

// Each slot builds its own MainWindowFixture, so no test inherits windows or settings from
// another. A slot with a matching _data function runs once per row.
class TestMainWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test and therefore before any fixture creates a window.
    void initTestCase() { InstallFontSubstitutes(); }

    // Runs after every test function and every data row. This is why tests that leave the main
    // window shown end with an explicit hide().
    void cleanup()
    {
        // Every test's windows are gone with its fixture; none may stay up.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    }

    // The rows straddle the limit on one axis at a time. A screen 1023 wide fails even though it
    // is tall, and one 719 high fails even though it is wide, so each dimension is checked on its
    // own.
    void refusesSmallScreens_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1024x720") << QSize(1024, 720) << true;
        QTest::newRow("1023x768") << QSize(1023, 768) << false;
        QTest::newRow("1280x719") << QSize(1280, 719) << false;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << true;
    }

    void refusesSmallScreens()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, accepted);
        MainWindowFixture fixture;
        // The fake screen is set before create(), whose return value says whether the window
        // accepted the screen.
        fixture.fakes.screen.screenSize = screen;
        QCOMPARE(fixture.create(), accepted);
        // The refusal, like every later box, is centred on the main window.
        QCOMPARE(fixture.fakes.messageBoxes.parentWindow, static_cast<QWidget*>(fixture.main.get()));
        if (accepted) {
            QVERIFY(fixture.fakes.messageBoxes.shown.empty());
            return;
        }
        // The refusal appears exactly once. A second box would also break the front() read below.
        QCOMPARE(fixture.fakes.messageBoxes.shown.size(), std::size_t{1});
        const auto& box = fixture.fakes.messageBoxes.shown.front();
        QCOMPARE(box.kind, QStringLiteral("info"));
        QCOMPARE(box.text, QString::fromUtf8("为了屏幕最佳显示，要求系统分辨率至少在1024 x 720 以上。"));
        QCOMPARE(box.caption, QString::fromUtf8("系统提示"));
        // A refused window must never have been shown.
        QVERIFY(!fixture.main->isVisible());
    }

    // "design" must reproduce kDesign exactly. "one pixel more" catches off-by-one anchoring.
    // "wide and low" grows mostly in width, with dy of only 30.
    void keepsAnchoredDistances_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::newRow("design") << QSize(1024, 690);
        QTest::newRow("one pixel more") << QSize(1025, 691);
        QTest::newRow("1280x1024") << QSize(1280, 1024);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("wide and low") << QSize(2560, 720);
    }

    void keepsAnchoredDistances()
    {
        QFETCH(QSize, client);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(3));
        fixture.start();
        // The resize comes after start(), so the layout must follow changes to a window that is
        // already up, not only its first size.
        fixture.main->resize(client);
        for (const DesignBox& design : kDesign) {
            const auto* widget = fixture.main->findChild<QWidget*>(QLatin1String(design.name));
            QVERIFY2(widget, design.name);
            QCOMPARE(widget->geometry(), Expected(design, client));
        }
        // The frame is drawn around the question, clear of it, wherever it is.
        QCOMPARE(fixture.main->shpQuestionBorder->geometry(),
                 fixture.main->lblQuestion->geometry().adjusted(-8, -4, 8, 4));
    }

    // The window draws the question, the answers and the right answer in the boxes,
    // at the sizes and in the faces that the bank tool lays them out for.
    void drawsTheDesignedBoxesAndType()
    {
        namespace design = muhe::layout::design;
        // Converts a design::Rect into a QRect field by field.
        const auto box = [](const design::Rect& r) { return QRect(r.x, r.y, r.width, r.height); };
        // QFont::pixelSize() returns -1 for a font set in points, so a label sized in points fails
        // here even if it looks the same.
        const auto checkText = [](const QWidget* label, const char* family, int pixels) {
            QCOMPARE(label->font().family(), QString::fromUtf8(family));
            QCOMPARE(label->font().pixelSize(), pixels);
        };
        MainWindowFixture fixture;
        fixture.writeBank(Bank(3));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        // The window's own constant, the design namespace and the window's starting size must all
        // agree.
        QCOMPARE(TfrmMAIN::kDesignClientSize, QSize(design::kClientWidth, design::kClientHeight));
        QCOMPARE(window.size(), QSize(design::kClientWidth, design::kClientHeight));
        QCOMPARE(window.lblQuestion->geometry(), box(design::kQuestionBox));
        checkText(window.lblQuestion, design::kQuestionFamily, design::kQuestionPixels);
        for (int n = 1; n <= 4; ++n) {
            // Answer(window, n) takes the numbers 1 to 4, while kAnswerBoxes is indexed from 0.
            // Hence the n - 1.
            QCOMPARE(Answer(window, n)->geometry(), box(design::kAnswerBoxes[static_cast<std::size_t>(n - 1)]));
            checkText(Answer(window, n), design::kAnswerFamily, design::kAnswerPixels);
        }
        // Only the top of btnRestart is tied to the design. Its other edges follow kDesign.
        QCOMPARE(window.btnRestart->geometry().top(), design::kBottomPanelsTop);

        // The wrong-answer window is measured without being shown, so its layout must already be
        // in place after start().
        const TfrmErrorWindow& wrong = *fixture.errorWindow;
        QCOMPARE(wrong.size(), QSize(design::kFeedbackWidth, design::kFeedbackHeight));
        QCOMPARE(wrong.Label1->geometry(), box(design::kRightAnswerLabel));
        QCOMPARE(wrong.lblRightAnswer->geometry(), box(design::kRightAnswerBox));
        checkText(wrong.lblRightAnswer, design::kRightAnswerFamily, design::kRightAnswerPixels);
    }

    // The order matters: start screen after start(), quiz screen after btnStart, and the start
    // screen again after btnRestart abandons the test.
    void switchesScreenStates()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        // The quiz flag picks which column of kScreenStates applies. The two fixed lists are
        // checked either way.
        auto check = [&](bool quiz) {
            for (const StateRow& row : kScreenStates)
                QVERIFY2(Shown(window, row.name) == (quiz ? row.onQuizScreen : row.onStartScreen), row.name);
            for (const char* name : kAlwaysShown)
                QVERIFY2(Shown(window, name), name);
            for (const char* name : kNeverShown)
                QVERIFY2(!Shown(window, name), name);
        };
        check(false);
        window.btnStart->click();
        check(true);
        window.btnRestart->click();
        check(false);
    }

    // The caption is filled in as soon as the bank loads, but the label only appears once a test
    // begins.
    void showsTheBankSizeDuringATest()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(250));
        fixture.start();
        QCOMPARE(fixture.flow->bank().lines().size(), std::size_t{250});
        QCOMPARE(fixture.main->lblTotalQuestionCount->caption(), Gb("（题库数量：250）"));
        QVERIFY(fixture.main->lblTotalQuestionCount->isHidden());
        fixture.main->btnStart->click();
        QVERIFY(!fixture.main->lblTotalQuestionCount->isHidden());
    }

    // No bank is written, so loading fails, and the settings file is there only to show that it is
    // never reached.
    void endsWhenTheBankDoesNotLoad()
    {
        MainWindowFixture fixture;
        fixture.writeSettings("[system]\ntestcount=5\n");
        bool startScreenUp = false;
        // Runs while the box is up and records whether the start screen was already showing behind
        // the error.
        fixture.fakes.messageBoxes.whileShown = [&] { startScreenUp = !fixture.main->btnStart->isHidden(); };
        QVERIFY(fixture.create());
        // The spy is made after create(), because run exists only then. It is made before show(),
        // because the exit request is emitted during show().
        QSignalSpy exit(fixture.run.get(), &QuizRun::exitRequested);
        fixture.show();
        QCOMPARE(exit.count(), 1);
        QCOMPARE(exit.at(0).at(0).toInt(), QuizRun::kExitRefused);
        QVERIFY(fixture.fakes.log.has("bank failed to load: "));
        QCOMPARE(fixture.fakes.messageBoxes.shown.size(), std::size_t{1});
        const auto& box = fixture.fakes.messageBoxes.shown.front();
        QCOMPARE(box.kind, QStringLiteral("error"));
        QCOMPARE(ToGb(box.text), std::string(muhe::bankmessages::kBankMissing));
        QCOMPARE(box.caption, QString::fromUtf8("错误"));
        QCOMPARE(box.closeAfter.count(), 0); // on a desktop it waits for OK
        QVERIFY(startScreenUp);
        // Ten is the same default the "no file" row of readsTheOperatorSettings_data expects,
        // rather than the 5 written above.
        QCOMPARE(fixture.flow->testCount(), 10); // the settings were never read
        // Hidden here so that cleanup does not find a visible window.
        fixture.main->hide();
    }

    // Both the file and its folder are renamed to another case. start() must still load all 7
    // lines without showing any box.
    void findsBankFilesInAnotherCase()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(7));
        QDir data(fixture.appPath(QStringLiteral("data")));
        QVERIFY(data.rename(QStringLiteral("dict.dat"), QStringLiteral("DICT.DAT")));
        QVERIFY(QDir(fixture.appPath(QString())).rename(QStringLiteral("data"), QStringLiteral("Data")));
        fixture.start();
        QVERIFY(fixture.fakes.messageBoxes.shown.empty());
        QCOMPARE(fixture.flow->bank().lines().size(), std::size_t{7});
    }

    // Uses the default test length of 10. Odd positions are answered right and even ones wrong,
    // giving 5 and 5. Each right answer is worth 10 points, so the test ends on 50, and config.ini
    // supplies the comment for that band.
    void playsAWholeTest()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(30));
        fixture.writeFile(QStringLiteral("data/config.ini"), Gb("[description]\n50=还要努力\n").c_str());
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        QCOMPARE(window.lblTestCount->caption(), std::string("10"));

        int right = 0;
        int wrong = 0;
        std::string resultRight, resultWrong, resultPoints, resultComment;
        for (int position = 1; position <= 10; ++position) {
            QCOMPARE(window.lblCurrentPos->caption(), std::to_string(position));
            // Positions 1, 3, 5, 7 and 9 are right.
            const bool answerRight = position % 2 == 1;
            ByteLabel* choice = Choose(window, answerRight);
            QVERIFY(choice);
            std::string shownRightAnswer;
            if (!answerRight) {
                // Registered before the tap, so the caption is read while the error window is
                // actually up.
                fixture.whenShown(fixture.errorWindow.get(),
                                  [&] { shownRightAnswer = fixture.errorWindow->lblRightAnswer->caption(); });
            }
            // The wrong window names the right line by its letter: "Ｃ．答案7-3".
            const char* const letters[] = {"Ａ．", "Ｂ．", "Ｃ．", "Ｄ．"};
            // Read before the tap, since the tap moves on to the next question. The right line's
            // tag (1 to 4) picks its letter. For example, tag 3 gives "Ｃ．" followed by the main
            // window's hidden right-answer text.
            const std::string rightAnswer =
                Gb(letters[Choose(window, true)->tag() - 1]) + window.lblRightAnswer->caption();
            // The result window opens modally after the tenth answer, so its handler must be
            // registered before the last tap. The handler reads the captions and then closes the
            // window so that the tap can return.
            if (position == 10) {
                fixture.whileModal(fixture.totalMark.get(), [&] {
                    resultRight = fixture.totalMark->lblRightItemCount->caption();
                    resultWrong = fixture.totalMark->lblErrorItemCount->caption();
                    resultPoints = fixture.totalMark->lblTotalMark2->caption();
                    resultComment = fixture.totalMark->lblDescription->caption();
                    QCOMPARE(fixture.totalMark->lblTotalMark1->caption(), resultPoints);
                    fixture.totalMark->btnQuitClick();
                });
            }
            fixture.tap(choice);
            (answerRight ? right : wrong) += 1;
            if (!answerRight)
                QCOMPARE(shownRightAnswer, rightAnswer);
            QCOMPARE(window.lblRightCount->caption(), std::to_string(right));
            QCOMPARE(window.lblErrorCount->caption(), std::to_string(wrong));
            // In a 10-question test each right answer adds 100 / 10 points.
            QCOMPARE(window.lblPoint->caption(), std::to_string(right * 10));
        }
        QCOMPARE(resultRight, std::string("5"));
        QCOMPARE(resultWrong, std::string("5"));
        QCOMPARE(resultPoints, std::string("50"));
        QCOMPARE(resultComment, Gb("还要努力"));
        QVERIFY(!window.btnStart->isHidden());
        QCOMPARE(fixture.fakes.sound.played.size(), std::size_t{0}); // no sound files in this folder
    }

    // The rows cover a bank smaller than the count (5 asked, not 10), a test longer than 100
    // questions, and lengths of 3 and 7, which do not divide 100 evenly.
    void scoresByTheTestsLength_data()
    {
        QTest::addColumn<int>("bankSize");
        QTest::addColumn<int>("testCount");
        QTest::newRow("5 lines, 10 asked") << 5 << 10;
        QTest::newRow("150 lines, 150 asked") << 150 << 150;
        QTest::newRow("30 lines, 3 asked") << 30 << 3;
        QTest::newRow("30 lines, 7 asked") << 30 << 7;
    }

    // A perfect test scores 100 whatever its length: points follow the questions
    // actually asked, and a test of more than 100 is not rounded down to nothing.
    void scoresByTheTestsLength()
    {
        QFETCH(int, bankSize);
        QFETCH(int, testCount);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(bankSize));
        fixture.writeSettings("[system]\ntestcount=" + QByteArray::number(testCount) + "\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        // A test cannot ask more lines than the bank holds. For example, 5 lines with 10 asked
        // gives a test of 5.
        const int length = std::min(bankSize, testCount);
        QCOMPARE(window.lblTestCount->caption(), std::to_string(length));
        std::string points;
        // Registered before any tap, because the result window appears only after the last answer.
        fixture.whileModal(fixture.totalMark.get(), [&] {
            points = fixture.totalMark->lblTotalMark2->caption();
            fixture.totalMark->btnQuitClick();
        });
        for (int i = 0; i < length; ++i)
            fixture.tap(Choose(window, true));
        QCOMPARE(points, std::string("100"));
    }

    // The expectations fit a score cut toward zero to a multiple of ten: 95 looks up 90, -15 looks
    // up -10, and 50 stays 50. Since 50 has no key, the comment is empty. The section header is
    // written [Description] here but [description] in playsAWholeTest, and both are expected to
    // work.
    void looksUpTheComment_data()
    {
        QTest::addColumn<QByteArray>("config"); // empty: no file
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("comment");
        const QByteArray bands = Gb("[Description]\n0=从零开始\n90=优秀\n100=满分\n-10=负分\n").c_str();
        QTest::newRow("no file") << QByteArray() << 50 << QString::fromUtf8("继续加油!");
        QTest::newRow("no key") << bands << 50 << QString();
        QTest::newRow("0") << bands << 0 << QString::fromUtf8("从零开始");
        QTest::newRow("95 looks up 90") << bands << 95 << QString::fromUtf8("优秀");
        QTest::newRow("100") << bands << 100 << QString::fromUtf8("满分");
        QTest::newRow("-15 looks up -10") << bands << -15 << QString::fromUtf8("负分");
    }

    void looksUpTheComment()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, score);
        QFETCH(QString, comment);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(3));
        if (!config.isEmpty())
            fixture.writeFile(QStringLiteral("data/Config.INI"), config); // found without regard to case
        fixture.start();
        // CommentFor is static and reads the config file through the platform, so it is called
        // after start() has set the fixture up.
        QCOMPARE(QuizFlow::CommentFor(*fixture.platform, score), ToGb(comment));
    }

    // While the right-answer window is up, a second answer, restart, quit and close are all tried.
    // Afterwards only the first answer may have counted, and the quiz screen and the window must
    // still be there.
    void ignoresClicksWhileJudging()
    {
        MainWindowFixture fixture;
        fixture.writeBank(Bank(12));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        ByteLabel* choice = Choose(window, true);
        ByteLabel* other = Choose(window, false);
        // The chosen answer is right, so the modal window that appears is rightWindow, and this
        // handler runs while it is open.
        fixture.whileModal(fixture.rightWindow.get(), [&] {
            fixture.flow->answer(other->tag());
            window.btnRestart->click();
            window.btnQuit->click();
            window.close();
        });
        fixture.tap(choice);
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        QCOMPARE(window.lblErrorCount->caption(), std::string("0"));
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        QVERIFY(!window.btnRestart->isHidden());
        QVERIFY(window.isVisible());
        window.hide();
    }

    // One line has three answers and the other five. testcount=2 asks both, but their order is not
    // fixed, so each pass branches on the question text.
    void showsUpToFourAnswers()
    {
        MainWindowFixture fixture;
        fixture.writeBank({Gb("三个答案■Ａ.甲||Ｂ.乙||Ｃ.丙■乙"), Gb("五个答案■Ａ.一||Ｂ.二||Ｃ.三||Ｄ.四||Ｅ.五■五")});
        fixture.writeSettings("[system]\ntestcount=2\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        for (int question = 0; question < 2; ++question) {
            if (window.lblQuestion->caption() == Gb("三个答案")) {
                // With only three answers, the fourth button is left empty.
                QVERIFY(window.spbtnAnswer4->caption().empty());
                const std::string position = window.lblCurrentPos->caption();
                const std::string errors = window.lblErrorCount->caption();
                fixture.tap(window.spbtnAnswer4); // an empty line takes no click
                QCOMPARE(window.lblCurrentPos->caption(), position);
                QCOMPARE(window.lblErrorCount->caption(), errors);
            } else {
                QCOMPARE(window.lblQuestion->caption(), Gb("五个答案"));
                // Only the first four answers are shown, so Ｅ.五 is dropped.
                QCOMPARE(window.spbtnAnswer4->caption(), Gb("Ｄ.四"));
            }
            // Move on with a wrong answer; the result window closes when it comes.
            fixture.whileModal(fixture.totalMark.get(), [&] { fixture.totalMark->btnQuitClick(); });
            // Answer Ａ is wrong in both lines, since the right answers are 乙 and 五. That is why
            // the error count ends at 2.
            fixture.tap(window.spbtnAnswer1);
        }
        QCOMPARE(window.lblErrorCount->caption(), std::string("2"));
    }

    // Both finishing and abandoning a test must steer the next draw away from its lines. A 12-line
    // bank does not have enough unused lines for that.
    void drawsWithoutRepeatingTheLastTest_data()
    {
        QTest::addColumn<int>("bankSize");
        QTest::addColumn<bool>("abandon");
        QTest::newRow("40 lines, finished") << 40 << false;
        QTest::newRow("40 lines, abandoned") << 40 << true;
        QTest::newRow("12 lines, abandoned") << 12 << true;
    }

    void drawsWithoutRepeatingTheLastTest()
    {
        QFETCH(int, bankSize);
        QFETCH(bool, abandon);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(bankSize));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        // The line numbers drawn for the test that has just begun.
        const muhe::ByteList first = fixture.flow->session().numbers();
        QCOMPARE(first.size(), std::size_t{10});
        if (abandon) {
            window.btnRestart->click();
        } else {
            fixture.whileModal(fixture.totalMark.get(), [&] { fixture.totalMark->btnQuitClick(); });
            for (int i = 0; i < 10; ++i)
                fixture.tap(Choose(window, true));
            QCOMPARE(window.lblPoint->caption(), std::string("100"));
        }
        window.btnStart->click();
        const muhe::ByteList second = fixture.flow->session().numbers();
        QCOMPARE(second.size(), std::size_t{10});
        // Sets give a quick membership test against the first test and a distinctness check on the
        // second.
        const std::set<std::string> firstSet(first.begin(), first.end());
        const std::set<std::string> secondSet(second.begin(), second.end());
        // No line is asked twice within one test.
        QCOMPARE(secondSet.size(), std::size_t{10});
        // The threshold of 20 equals two tests of 10. With 40 lines, 30 unused lines remain, so
        // nothing is repeated. With 12 lines, only 2 remain.
        std::size_t shared = 0;
        for (const std::string& number : second)
            shared += firstSet.count(number);
        // With 12 lines only 2 fresh numbers exist; the rest comes from the last test.
        QCOMPARE(shared, bankSize >= 20 ? std::size_t{0} : std::size_t{8});
    }

    // 小 ends in A1 and 鲫 starts with F6: the bytes of "■" stand across the two characters,
    // and the line must still be one question with four answers, drawn and shown whole.
    void showsALineWithSeparatorBytesAcrossCharacters()
    {
        const std::string question = Gb("池塘里的小鲫鱼最爱吃什么？");
        // Guards the sample text, so that the test keeps exercising the case that the comment
        // above describes.
        QVERIFY(question.find("\xD0\xA1\xF6") != std::string::npos);
        MainWindowFixture fixture;
        fixture.writeBank({question + Gb("■Ａ.水草||Ｂ.石子||Ｃ.沙粒||Ｄ.铁钉■水草")});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        QCOMPARE(fixture.fakes.messageBoxes.shown.size(), std::size_t{0});
        QCOMPARE(window.lblTestCount->caption(), std::string("1"));
        QCOMPARE(window.lblQuestion->caption(), question);
        // Drawn whole, as designed.
        QVERIFY(window.lblQuestion->lines().asDesigned);
        QCOMPARE(window.lblQuestion->lines().lines, std::vector<QString>{window.lblQuestion->text()});
        QCOMPARE(window.spbtnAnswer1->caption(), Gb("Ａ.水草"));
        QCOMPARE(window.spbtnAnswer4->caption(), Gb("Ｄ.铁钉"));
        QCOMPARE(window.lblRightAnswer->caption(), Gb("水草"));
        // The test fails if the screenshot cannot be written.
        QVERIFY(window.grab().save(ScreenshotPath(QStringLiteral("quiz-screen-separator-bytes.png"))));
        fixture.whileModal(fixture.totalMark.get(), [&] { fixture.totalMark->btnQuitClick(); });
        fixture.tap(window.spbtnAnswer1);
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        QCOMPARE(window.lblPoint->caption(), std::string("100"));
    }

    // The same timing rule must hold whether the answer comes from a tap or from a digit key.
    void ignoresAnswersJustAfterFeedbackClosedByItself_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("tap") << false;
        QTest::newRow("key") << true;
    }

    // A tap meant for the feedback window that lands just after it closed itself
    // must not answer the next question.
    void ignoresAnswersJustAfterFeedbackClosedByItself()
    {
        QFETCH(bool, byKey);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(30));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        // The quiet period is set to the flow's constant, so the fake tick count alone decides
        // when input counts again.
        fixture.flow->setQuietMilliseconds(QuizFlow::kQuietMilliseconds);
        window.btnStart->click();
        // A key answer presses the digit equal to the answer's tag, 1 to 4. settled() is then
        // checked before going on.
        const auto answer = [&](bool right) {
            ByteLabel* choice = Choose(window, right);
            QVERIFY(choice);
            if (byKey) {
                QTest::keyClick(&window, static_cast<Qt::Key>(Qt::Key_0 + choice->tag()));
                QVERIFY(fixture.settled());
            } else {
                fixture.tap(choice);
            }
        };
        answer(true); // its window closes by its timer
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));

        // This answer arrives at the very tick the right-answer window closed itself, so it is
        // ignored.
        answer(false);
        // One tick short of the quiet period, so this answer is ignored as well: still position 2
        // with no errors.
        fixture.fakes.ticks.now += QuizFlow::kQuietMilliseconds - 1;
        answer(false);
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        QCOMPARE(window.lblErrorCount->caption(), std::string("0"));

        // At exactly kQuietMilliseconds after the self-close, input counts again, so the boundary
        // itself is accepted.
        fixture.fakes.ticks.now += 1;
        answer(false);
        QCOMPARE(window.lblCurrentPos->caption(), std::string("3"));
        QCOMPARE(window.lblErrorCount->caption(), std::string("1"));

        // Closed by a tap on it, the window took that tap: the next one answers at once.
        fixture.fakes.ticks.now += QuizFlow::kQuietMilliseconds;
        // The long interval keeps this window up until Image1Click closes it, so it cannot close
        // itself first.
        fixture.errorWindow->Timer1->setInterval(60000);
        fixture.whileModal(fixture.errorWindow.get(), [&] { fixture.errorWindow->Image1Click(); });
        answer(false);
        QCOMPARE(window.lblCurrentPos->caption(), std::string("4"));
        // Answered with no tick advance after a window that was closed by a tap, yet counted at
        // once.
        answer(true);
        QCOMPARE(window.lblCurrentPos->caption(), std::string("5"));
        QCOMPARE(window.lblRightCount->caption(), std::string("2"));
        QCOMPARE(window.lblErrorCount->caption(), std::string("2"));
        window.hide();
    }

    // The tap returns at once: the answer is marked, and the verdict and its window
    // come after the pause, on the one event loop; meanwhile no input counts.
    void judgesAfterThePauseWithoutANestedLoop()
    {
        // The test runs on real time here: the pause uses the flow's constant, and the
        // right-answer window's long timer keeps it up until Image1Click.
        MainWindowFixture fixture;
        fixture.writeBank(Bank(12));
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        fixture.flow->setPauseMilliseconds(QuizFlow::kPauseMilliseconds);
        fixture.rightWindow->Timer1->setInterval(60000);
        window.btnStart->click();
        ByteLabel* choice = Choose(window, true);
        QElapsedTimer clock;
        clock.start();
        // The click must return while the flow is still Pausing. The verdict comes later from the
        // event loop, not from inside this call.
        QTest::mouseClick(choice, Qt::LeftButton);
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Pausing);
        QVERIFY(!window.shpSelectAQuestion->isHidden());
        QVERIFY(!fixture.rightWindow->isVisible());
        QCOMPARE(window.lblRightCount->caption(), std::string("0"));
        // Another answer and a restart during the pause are both ignored, and the state does not
        // change.
        fixture.flow->answer(Choose(window, false)->tag());
        window.btnRestart->click();
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Pausing);

        // QTRY_COMPARE keeps running the event loop until the state changes, up to its default
        // timeout.
        QTRY_COMPARE(fixture.flow->state(), QuizFlow::State::Feedback);
        QVERIFY(clock.elapsed() >= QuizFlow::kPauseMilliseconds);
        QVERIFY(fixture.rightWindow->isVisible());
        QCOMPARE(window.lblRightCount->caption(), std::string("0")); // counted once the window is gone
        // Closing the window is what counts the answer and moves to question 2.
        fixture.rightWindow->Image1Click();
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Answering);
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        QCOMPARE(window.lblErrorCount->caption(), std::string("0"));
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        QVERIFY(window.shpSelectAQuestion->isHidden());
        window.hide();
    }

    // Lines with and without the fourth field, answered right and wrong.
    void feedbackShowsTheExplanationAndWaitsForATap_data()
    {
        QTest::addColumn<QByteArray>("line"); // UTF-8
        QTest::addColumn<bool>("answerRight");
        QTest::addColumn<QByteArray>("explanation");
        const QByteArray three = "我国的首都是哪里？■Ａ.上海||Ｂ.北京||Ｃ.广州■北京";
        const QByteArray explanation = "北京自1949年起为中华人民共和国首都，“燕京”是其旧称。";
        QTest::newRow("three fields, right") << three << true << QByteArray();
        QTest::newRow("three fields, wrong") << three << false << QByteArray();
        QTest::newRow("empty fourth, wrong") << three + "■ " << false << QByteArray();
        QTest::newRow("explanation, right") << three + "■" + explanation << true << explanation;
        QTest::newRow("explanation, wrong") << three + "■" + explanation << false << explanation;
    }

    void feedbackShowsTheExplanationAndWaitsForATap()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, answerRight);
        QFETCH(QByteArray, explanation);
        MainWindowFixture fixture;
        fixture.writeBank({Gb(line.constData())});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        // The window is chosen by the outcome. Both kinds derive from FeedbackWindow, so the reads
        // below work on either.
        FeedbackWindow* feedback = answerRight ? static_cast<FeedbackWindow*>(fixture.rightWindow.get())
                                               : static_cast<FeedbackWindow*>(fixture.errorWindow.get());
        bool stays = false;
        bool timerRunning = false;
        std::string explanationShown;
        std::string rightAnswerShown;
        // The right-answer caption is read from errorWindow even in rows answered right, but it is
        // compared only when the answer was wrong.
        fixture.whileModal(feedback, [&] {
            stays = feedback->staysUntilTapped();
            timerRunning = feedback->Timer1->isActive();
            explanationShown = feedback->lblExplanation->caption();
            rightAnswerShown = fixture.errorWindow->lblRightAnswer->caption();
            if (stays)
                QTest::keyClick(feedback, Qt::Key_Space); // the tap that closes it
        });
        fixture.whileModal(fixture.totalMark.get(), [&] { fixture.totalMark->btnQuitClick(); });
        fixture.tap(Choose(window, answerRight));

        // A window with an explanation waits for a tap and runs no timer. One without an
        // explanation runs its timer. The two never both hold.
        QCOMPARE(stays, !explanation.isEmpty());
        QCOMPARE(timerRunning, explanation.isEmpty());
        QCOMPARE(explanationShown, Gb(explanation.constData()));
        if (!answerRight)
            QCOMPARE(rightAnswerShown, Gb("Ｂ．北京"));
        QVERIFY(!feedback->isVisible());
        QCOMPARE(window.lblRightCount->caption(), std::string(answerRight ? "1" : "0"));
        QCOMPARE(window.lblErrorCount->caption(), std::string(answerRight ? "0" : "1"));
        window.hide();
    }

    void readsTheOperatorSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("testCount");
        QTest::addColumn<bool>("enterPass");
        QTest::addColumn<bool>("quitPass");
        QTest::addColumn<QByteArray>("logged"); // the first line about a value not taken, if any
        QTest::newRow("no file") << QByteArray() << 10 << false << false << QByteArray();
        QTest::newRow("testcount 5") << QByteArray("[system]\ntestcount=5\n") << 5 << false << false << QByteArray();
        // Section and key names in another case are still read. The value itself is rejected, and
        // the default of 10 is logged.
        QTest::newRow("testcount abc") << QByteArray("[System]\nTestCount=abc\n") << 10 << false << false
                                       << QByteArray("setting testcount=abc not taken, 10 used");
        // A test of no questions would be an empty quiz screen that takes no answer.
        QTest::newRow("testcount 0") << QByteArray("[system]\ntestcount=0\n") << 10 << false << false
                                     << QByteArray("setting testcount=0 not taken, 10 used");
        QTest::newRow("testcount -4") << QByteArray("[system]\ntestcount=-4\n") << 10 << false << false
                                      << QByteArray("setting testcount=-4 not taken, 10 used");
        // CRLF line endings must parse like LF.
        QTest::newRow("flags 1") << QByteArray("[system]\r\nEnterNeedPass=1\r\nQuitNeedPass=1\r\n") << 10 << true
                                 << true << QByteArray();
        // Only 0 and 1 are taken for the flags. Only the first rejection is compared, so the
        // EnterNeedPass line is expected even though QuitNeedPass is rejected too.
        QTest::newRow("flags 2") << QByteArray("[system]\nEnterNeedPass=2\nQuitNeedPass=2\n") << 10 << false << false
                                 << QByteArray("setting EnterNeedPass=2 not taken, 0 used");
        QTest::newRow("flags word") << QByteArray("[system]\nEnterNeedPass=yes\nQuitNeedPass=on\n") << 10 << false
                                    << false << QByteArray("setting EnterNeedPass=yes not taken, 0 used");
    }

    void readsTheOperatorSettings()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, testCount);
        QFETCH(bool, enterPass);
        QFETCH(bool, quitPass);
        QFETCH(QByteArray, logged);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        if (!settings.isEmpty())
            fixture.writeSettings(settings);
        fixture.start();
        const auto& lines = fixture.fakes.log.lines;
        // rfind(..., 0) == 0 is a prefix test, which finds the first log line that begins with
        // "setting ".
        const auto firstRejection = std::find_if(
            lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("setting ", 0) == 0; });
        QCOMPARE(firstRejection == lines.end() ? QByteArray() : QByteArray::fromStdString(*firstRejection), logged);
        QCOMPARE(fixture.flow->testCount(), testCount);
        QCOMPARE(fixture.run->settings().enterPassOn, enterPass);
        QCOMPARE(fixture.run->settings().quitPassOn, quitPass);
        fixture.main->btnStart->click();
        QCOMPARE(fixture.main->lblTestCount->caption(), std::to_string(testCount));
        // With the quit lock on and no pass key, an empty entry is queued for the prompt that
        // close() raises.
        if (quitPass)
            fixture.typePasswordNext(QString());
        fixture.main->close();
        fixture.main->hide();
    }

    void locksTheQuitButton_data()
    {
        QTest::addColumn<QByteArray>("pass");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closes");
        QTest::newRow("right") << QByteArray("pass=Secret") << QStringLiteral("Secret") << true;
        QTest::newRow("wrong") << QByteArray("pass=Secret") << QStringLiteral("Secrets") << false;
        QTest::newRow("wrong case") << QByteArray("pass=Secret") << QStringLiteral("secret") << false;
        QTest::newRow("empty typed") << QByteArray("pass=Secret") << QString() << false;
        // With no pass key written, an empty entry is accepted.
        QTest::newRow("no pass key, empty typed") << QByteArray() << QString() << true;
        QTest::newRow("chinese") << QByteArray(Gb("pass=口令").c_str()) << QString::fromUtf8("口令") << true;
        // The stored value is the hash, while the typed text is plain and is expected to match
        // against that hash.
        const QByteArray hashed = QByteArray("pass=") + QByteArray::fromStdString(muhe::HashPassword("Secret"));
        QTest::newRow("hashed, right") << hashed << QStringLiteral("Secret") << true;
        QTest::newRow("hashed, wrong") << hashed << QStringLiteral("secret") << false;
    }

    void locksTheQuitButton()
    {
        QFETCH(QByteArray, pass);
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\nQuitNeedPass=1\n" + pass + "\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.btnStart->click();
        // Queued before the click, because the prompt opens inside the click.
        fixture.typePasswordNext(typed);
        QSignalSpy exit(fixture.run.get(), &QuizRun::exitRequested);
        window.btnQuit->click();
        // Exactly one prompt appears per quit attempt, whether the password was right or not.
        QCOMPARE(fixture.passwordPrompts, 1);
        QCOMPARE(window.isVisible(), !closes);
        QCOMPARE(exit.count(), closes ? 1 : 0);
        if (closes)
            QCOMPARE(exit.at(0).at(0).toInt(), 0); // the operator's quit: the kiosk session stays ended
        if (!closes) {
            QVERIFY(!window.btnRestart->isHidden());
            // A refused quit leaves the test where it was, still on question 1.
            QCOMPARE(window.lblCurrentPos->caption(), std::string("1"));
            window.hide();
        }
    }

    // Shift does not stop Ctrl+S, S alone does nothing, and with EnterNeedPass=0 there is neither
    // a prompt nor the panel.
    void asksForThePasswordOnCtrlS_data()
    {
        QTest::addColumn<QByteArray>("enterNeedPass");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("prompts");
        QTest::newRow("ctrl+s") << QByteArray("1") << int(Qt::ControlModifier) << 1;
        QTest::newRow("ctrl+shift+s") << QByteArray("1") << int(Qt::ControlModifier | Qt::ShiftModifier) << 1;
        QTest::newRow("s alone") << QByteArray("1") << int(Qt::NoModifier) << 0;
        QTest::newRow("lock off") << QByteArray("0") << int(Qt::ControlModifier) << 0;
    }

    void asksForThePasswordOnCtrlS()
    {
        QFETCH(QByteArray, enterNeedPass);
        QFETCH(int, modifiers);
        QFETCH(int, prompts);
        MainWindowFixture fixture;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\npass=x\nEnterNeedPass=" + enterNeedPass + "\n");
        fixture.start();
        // Matches pass=x, so each prompt that appears succeeds.
        fixture.typePasswordNext(QStringLiteral("x"));
        int panels = 0;
        // Counts how often the management panel opens and closes it each time through btnClose.
        fixture.whileModal(fixture.manage.get(), [&] {
            ++panels;
            fixture.manage->btnClose->click();
        });
        QTest::keyClick(fixture.main.get(), Qt::Key_S, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(fixture.passwordPrompts, prompts);
        QCOMPARE(panels, prompts); // the right password opens the panel
        fixture.main->hide();
    }

    void writesScreenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    // The start screen, an empty quiz screen and a one-question quiz screen are grabbed at each
    // size.
    void writesScreenshots()
    {
        QFETCH(QSize, size);
        MainWindowFixture fixture;
        fixture.writeBank({Gb("中国的首都是哪里？■Ａ.北京||Ｂ.上海||Ｃ.广州||Ｄ.深圳■北京")});
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(size);
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        QVERIFY(window.grab().save(ScreenshotPath(QStringLiteral("start-screen") + suffix)));
        // Sets the length directly on the run. This reaches a length of 0, which
        // readsTheOperatorSettings shows is refused from the settings file.
        fixture.run->setSessionTestCount(0);
        window.btnStart->click(); // a test of no questions: the empty quiz screen
        QVERIFY(window.grab().save(ScreenshotPath(QStringLiteral("quiz-screen-empty") + suffix)));
        window.btnRestart->click();
        // Back to one question, so the single line in the bank is asked.
        fixture.run->setSessionTestCount(1);
        window.btnStart->click();
        QCOMPARE(window.lblQuestion->caption(), Gb("中国的首都是哪里？"));
        window.showHand(1);
        QVERIFY(window.grab().save(ScreenshotPath(QStringLiteral("quiz-screen") + suffix)));
        window.hide();
    }
};

// QTEST_MAIN supplies main(), creates the application and runs the private slots in order. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

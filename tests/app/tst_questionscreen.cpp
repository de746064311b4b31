// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// Long questions on the quiz screen, as exam banks hold them: material first, the
// question itself at its end. The question takes the room the answer lines do not
// need and scrolls past it; nothing is cut, nothing drawn below 16 px, the four
// answers share one size, and the answer lines stay the places to tap.
#include "MainWindowFixture.h"
#include "ScreenLayout.h"
#include "platform/Fonts.h"
#include "widgets/ByteLabel.h"
#include "widgets/CountdownBanner.h"
#include "widgets/DrawingFontWidths.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"

#include <QTest>
#include <QWheelEvent>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

const QString kAsk = QString::fromUtf8("下列选项对这段文字理解正确的是（　　）");

// Material as exam papers print it: dates, percentages, Latin, a URL, a name with
// a character GBK has and GB2312 lacks (镕), and numbered statements.
QString MaterialQuestion(int characters)
{
    static const QString kMaterial = QString::fromUtf8(
        "阅读下面的材料，完成后面的题目。1978年12月，十一届三中全会在北京召开，全会作出了把党和国家工作中心"
        "转移到经济建设上来、实行改革开放的历史性决策。此后，农村率先实行家庭联产承包责任制，粮食产量在六年"
        "间增长了约33.6%；1992年，朱镕基等人主持推进分税制改革的准备工作。有学者在WTO研究报告中写道："
        "“开放是当代中国的鲜明标识”（详见https://www.example.org/report/2001-wto.html）。①改革开放是决定"
        "当代中国命运的关键一招②经济体制改革是全面深化改革的重点③对外开放是我国的基本国策④");
    QString text;
    while (text.size() + kAsk.size() < characters)
        text += kMaterial;
    return text.left(characters - kAsk.size()) + kAsk;
}

QString Answer(const char* letter, int characters)
{
    static const QString kPool = QString::fromUtf8(
        "改革开放推动了社会生产力的发展，人民生活水平显著提高，综合国力大幅提升，这一决策符合我国国情和时代"
        "潮流，是坚持和发展中国特色社会主义的必由之路，也体现了实践是检验真理的唯一标准");
    const QString head = QString::fromUtf8(letter);
    return head + kPool.left(characters - static_cast<int>(head.size()));
}

// Answers of 10 to 80 characters; the right one is the last, which moves the most.
QStringList Answers()
{
    return {Answer("Ａ.", 10), Answer("Ｂ.", 36), Answer("Ｃ.", 58), Answer("Ｄ.", 80)};
}

std::string BankLine(const QString& question, const QStringList& answers)
{
    return ToGb(question + QString::fromUtf8("■") + answers.join(QStringLiteral("||")) + QString::fromUtf8("■") +
                answers.last().mid(2));
}

QString Unbroken(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        if (!c.isSpace())
            kept += c;
    }
    return kept;
}

// Every character of the caption is in one of the lines drawn.
void CheckWhole(const ByteLabel& label)
{
    QVERIFY(label.hasLines());
    QString drawn;
    for (const QString& line : label.lines().lines)
        drawn += line;
    QCOMPARE(Unbroken(drawn), Unbroken(label.text()));
}

void Wheel(ByteLabel& label, int notches)
{
    const QPointF at(label.width() / 2.0, label.height() / 2.0);
    QWheelEvent wheel(at, label.mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&label, &wheel);
}

PictureBox* Pointer(TfrmMAIN& window, int n)
{
    PictureBox* const places[] = {window.imgHand1, window.imgHand2, window.imgHand3, window.imgHand4};
    return places[n - 1];
}

} // namespace

class TestQuestionScreen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutes(); }

    void longQuestionIsReadableToTheEnd_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QSize>("screen");  // the device's
        QTest::addColumn<QSize>("logical"); // as the zoom the quiz picks for it lays it out
        QTest::addColumn<bool>("scrolls");
        const struct
        {
            const char* name;
            QSize screen;
            QSize logical;
        } screens[] = {{"1024x720", {1024, 720}, {1024, 720}},
                       {"1280x800", {1280, 800}, {1280, 800}},
                       {"3840x2160", {3840, 2160}, {1280, 720}}};
        for (const auto& screen : screens) {
            for (const int length : {60, 200, 600, 1320}) {
                const bool scrolls = length == 1320;
                QTest::addRow("%d-%s", length, screen.name) << length << screen.screen << screen.logical << scrolls;
            }
        }
    }

    void longQuestionIsReadableToTheEnd()
    {
        QFETCH(int, length);
        QFETCH(QSize, screen);
        QFETCH(QSize, logical);
        QFETCH(bool, scrolls);
        MainWindowFixture fixture;
        fixture.fakes.screen.screenSize = logical;
        const QString question = MaterialQuestion(length);
        fixture.writeBank({BankLine(question, Answers())});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(logical);
        QTRY_COMPARE(window.size(), logical);
        window.btnStart->click();

        ByteLabel& label = *window.lblQuestion;
        QCOMPARE(label.text(), question);
        CheckWhole(label);
        QVERIFY(label.lines().font.pixelSize() >= 16);
        QCOMPARE(label.scrollRange() > 0, scrolls);
        QCOMPARE(label.scrollOffset(), 0);
        if (length > 60)
            QVERIFY(label.height() >= 128);

        // One size for the four answers, never below the floor nor above the
        // question's; the lines in order, under the question, above the bottom
        // panels, each holding its text.
        const int answerPixels = window.spbtnAnswer1->lines().font.pixelSize();
        QVERIFY(answerPixels >= 16);
        QVERIFY2(label.lines().font.pixelSize() >= answerPixels,
                 qPrintable(QStringLiteral("question at %1 px, answers at %2 px")
                                .arg(label.lines().font.pixelSize())
                                .arg(answerPixels)));
        int above = label.geometry().bottom();
        for (int n = 1; n <= 4; ++n) {
            ByteLabel& line = *Answer(window, n);
            CheckWhole(line);
            QCOMPARE(line.lines().font.pixelSize(), answerPixels);
            QVERIFY(line.geometry().top() > above);
            above = line.geometry().bottom();
            for (std::size_t i = 0; i < line.lines().lines.size(); ++i)
                QVERIFY(line.rect().contains(line.lineRect(i)));
            // The pointer stays beside its line.
            QVERIFY(Pointer(window, n)->geometry().center().y() > line.geometry().top());
            QVERIFY(Pointer(window, n)->geometry().center().y() < line.geometry().bottom());
        }
        QVERIFY(above < window.btnRestart->geometry().top());

        const QString name =
            QStringLiteral("long-question-%1-%2x%3").arg(length).arg(screen.width()).arg(screen.height());
        QVERIFY(window.grab().save(ScreenshotPath(name + QStringLiteral(".png"))));
        // The wheel takes the question to its end, and no further.
        for (int turn = 0; turn < 100 && label.scrollOffset() < label.scrollRange(); ++turn)
            Wheel(label, 1);
        QCOMPARE(label.scrollOffset(), label.scrollRange());
        const std::size_t last = label.lines().lines.size() - 1;
        QVERIFY(label.rect().contains(label.lineRect(last)));
        QVERIFY(Unbroken(question).endsWith(Unbroken(label.lines().lines[last])));
        if (scrolls)
            QVERIFY(window.grab().save(ScreenshotPath(name + QStringLiteral("-end.png"))));
        Wheel(label, -1000);
        QCOMPARE(label.scrollOffset(), 0);

        // A tap at the far end of the last line, wherever it went, answers it.
        ByteLabel& right = *Answer(window, 4);
        const QPoint tap = right.geometry().bottomRight() - QPoint(4, 4);
        QCOMPARE(window.childAt(tap), &right);
        fixture.whileModal(fixture.totalMark.get(), [&] { fixture.totalMark->btnQuitClick(); });
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, tap);
        QVERIFY(fixture.settled());
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        window.hide();
    }

    // Idle and the keys go on while the question scrolls; a drag is a visitor's doing.
    void scrollingKeepsIdleAndKeys()
    {
        MainWindowFixture fixture;
        fixture.writeBank({BankLine(MaterialQuestion(1300), Answers()), BankLine(MaterialQuestion(1250), Answers())});
        fixture.writeSettings("[system]\ntestcount=2\nidle=30\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(1024, 720);
        QTRY_COMPARE(window.size(), QSize(1024, 720));
        window.btnStart->click();
        ByteLabel& label = *window.lblQuestion;
        QVERIFY(label.scrollRange() > 0);

        fixture.passTime(19000);
        QVERIFY(window.lblCountdown->isHidden());
        // A drag upwards scrolls down, and is no click.
        const QPoint from = label.geometry().center();
        QWindow* const handle = window.windowHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from - QPoint(0, 60));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from - QPoint(0, 60));
        QCOMPARE(label.scrollOffset(), 60);
        // Without the drag, 38 s would have taken the kiosk back to the start screen.
        fixture.passTime(19000);
        QVERIFY(window.isOnQuizScreen());
        QVERIFY(window.lblCountdown->isHidden());

        QTest::keyClick(&window, Qt::Key_D);
        QVERIFY(fixture.settled());
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        // The next question starts at its top.
        QVERIFY(label.scrollRange() > 0);
        QCOMPARE(label.scrollOffset(), 0);
        window.hide();
    }

    // A question or an answer that fits as designed is drawn as the label always drew
    // it, pixel for pixel.
    void fittingTextIsDrawnAsBefore_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("question");
        QTest::newRow("question of one line") << QString::fromUtf8("下列哪一项是我国古代四大发明之一？") << true;
        QTest::newRow("question of two lines")
            << QString::fromUtf8("1949年10月1日，中华人民共和国中央人民政府成立，下列关于这一事件意义的说法，正确的是")
            << true;
        QTest::newRow("Latin and signs") << QString::fromUtf8("R&D占GDP的2.5%，WTO成立于哪一年？") << true;
        QTest::newRow("answer") << QString::fromUtf8("Ａ．活字印刷术") << false;
    }

    void fittingTextIsDrawnAsBefore()
    {
        QFETCH(QString, text);
        QFETCH(bool, question);
        namespace design = muhe::layout::design;
        const QFont font = question
                               ? PixelFont(QString::fromUtf8(design::kQuestionFamily), design::kQuestionPixels, true)
                               : PixelFont(QString::fromUtf8(design::kAnswerFamily), design::kAnswerPixels, true);
        const design::Rect box = question ? design::kQuestionBox : design::kAnswerBoxes[0];
        const auto dress = [&](QLabel& label) {
            label.setFont(font);
            label.setTextFormat(Qt::PlainText);
            label.setWordWrap(question);
            label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label.resize(box.width, box.height);
        };
        QLabel before;
        // Transparent, as the quiz's labels are.
        before.setAttribute(Qt::WA_TranslucentBackground);
        dress(before);
        before.setText(text);
        ByteLabel now;
        dress(now);
        now.setCaption(ToGb(text));
        const DrawingFontWidths widths;
        const QList<uint> ucs4 = text.toUcs4();
        const std::u32string codePoints(ucs4.begin(), ucs4.end());
        const std::vector<std::u32string> answers{question ? U"Ａ．一" : codePoints};
        const muhe::layout::QuestionScreen screen = muhe::layout::LayOutQuestionScreen(
            question ? codePoints : U"问", answers, widths, muhe::layout::ScreenSize{1024, 720});
        const muhe::layout::PlacedText& placed = question ? screen.question : screen.answers[0];
        now.setLines(DrawnLines::from(codePoints, placed, font));
        QVERIFY(now.lines().asDesigned);
        QCOMPARE(now.grab().toImage(), before.grab().toImage());
    }
};

QTEST_MAIN(TestQuestionScreen)
#include "tst_questionscreen.moc"

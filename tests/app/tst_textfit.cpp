// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// Long questions and answers fit their boxes: smaller type down to half the design
// size, then two lines for an answer, then "…"; text that fits is left as designed.
#include "MainWindowFixture.h"
#include "platform/Fonts.h"
#include "widgets/ByteLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"

#include <QTest>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

// Real-looking question text, cut to a number of characters.
QString ChineseText(int characters)
{
    static const QString kPool =
        QString::fromUtf8("下列关于我国古代科学技术成就的说法中，哪一项是正确的？北宋毕昇发明了活字印刷术，"
                          "东汉蔡伦改进了造纸术，张衡制作了地动仪，祖冲之把圆周率推算到小数点后第七位，"
                          "贾思勰的齐民要术总结了农业生产经验，李时珍的本草纲目记载药物一千八百九十二种。");
    QString text;
    while (text.size() < characters)
        text += kPool;
    return text.left(characters);
}

QString AnswerText(const char* prefix, int characters)
{
    // The prefix is part of the line the player sees, and of its length.
    const QString head = QString::fromUtf8(prefix);
    return head + ChineseText(characters - static_cast<int>(head.size())).mid(6);
}

std::string BankLine(const QString& question, const QStringList& answers)
{
    return ToGb(question + QString::fromUtf8("■") + answers.join(QStringLiteral("||")) + QString::fromUtf8("■") +
                answers.first().mid(2));
}

// What every fitted label must hold to: nothing outside its box, the design size when
// the text fits as designed, never below the floor, and the text whole unless cut.
void CheckFits(const ByteLabel& label, int designPixels)
{
    const FittedText& fitted = label.fittedText();
    const QString text = label.text();
    if (fitted.asDesigned) {
        QCOMPARE(label.font().pixelSize(), designPixels);
        // The label's own layout of the text, as it will draw it, fits its box.
        if (label.wordWrap())
            QVERIFY(label.heightForWidth(label.width()) <= label.height());
        else
            QVERIFY(QFontMetricsF(label.font()).horizontalAdvance(text) <= label.contentsRect().width());
        return;
    }
    QVERIFY2(QRectF(label.contentsRect()).contains(fitted.boundingBox()),
             qPrintable(QStringLiteral("%1: text box %2,%3 %4x%5 leaves its box")
                            .arg(label.objectName())
                            .arg(fitted.boundingBox().x())
                            .arg(fitted.boundingBox().y())
                            .arg(fitted.boundingBox().width())
                            .arg(fitted.boundingBox().height())));
    QVERIFY(fitted.font.pixelSize() < designPixels);
    QVERIFY(fitted.font.pixelSize() >= designPixels / 2);
    QString drawn;
    for (const FittedLine& line : fitted.lines)
        drawn += line.text;
    if (fitted.cut) {
        QCOMPARE(fitted.font.pixelSize(), designPixels / 2);
        QVERIFY(drawn.endsWith(QChar(0x2026)));
        QVERIFY(text.startsWith(drawn.chopped(1)));
        QVERIFY(drawn.size() < text.size());
    } else {
        QCOMPARE(drawn, text);
    }
}

} // namespace

class TestTextFit final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutes(); }

    void fitsQuestionAndAnswersAt1024x768_data()
    {
        QTest::addColumn<int>("questionLength");
        QTest::addColumn<bool>("questionAsDesigned");
        QTest::addColumn<bool>("questionCut");
        QTest::newRow("question20") << 20 << true << false;
        QTest::newRow("question61") << 61 << false << false;
        QTest::newRow("question150") << 150 << false << false;
        QTest::newRow("question400") << 400 << false << true;
    }

    void fitsQuestionAndAnswersAt1024x768()
    {
        QFETCH(int, questionLength);
        QFETCH(bool, questionAsDesigned);
        QFETCH(bool, questionCut);
        MainWindowFixture fixture;
        const QString question = ChineseText(questionLength);
        // Answers of 10, 30 and 80 characters, and one of 120 that must be cut.
        const QStringList answers = {AnswerText("Ａ.", 10), AnswerText("Ｂ.", 30), AnswerText("Ｃ.", 80),
                                     AnswerText("Ｄ.", 120)};
        fixture.writeBank({BankLine(question, answers)});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(1024, 768);
        window.btnStart->click();
        QCOMPARE(window.lblQuestion->text(), question);

        CheckFits(*window.lblQuestion, 37);
        QCOMPARE(window.lblQuestion->fittedText().asDesigned, questionAsDesigned);
        QCOMPARE(window.lblQuestion->fittedText().cut, questionCut);

        ByteLabel* const lines[] = {window.spbtnAnswer1, window.spbtnAnswer2, window.spbtnAnswer3, window.spbtnAnswer4};
        for (ByteLabel* line : lines)
            CheckFits(*line, 37);
        // 10 characters fit as designed; 30 shrink on one line; 80 take two lines; 120 are cut.
        QVERIFY(window.spbtnAnswer1->fittedText().asDesigned);
        QCOMPARE(window.spbtnAnswer2->fittedText().lines.size(), std::size_t{1});
        QCOMPARE(window.spbtnAnswer3->fittedText().lines.size(), std::size_t{2});
        QVERIFY(!window.spbtnAnswer3->fittedText().cut);
        QCOMPARE(window.spbtnAnswer4->fittedText().lines.size(), std::size_t{2});
        QVERIFY(window.spbtnAnswer4->fittedText().cut);

        window.ShowHand(3);
        QVERIFY(window.grab().save(ScreenshotPath(QStringLiteral("fit-question-%1-1024x768.png").arg(questionLength))));
        window.hide();
    }

    // Fitting changes how the text is drawn, never where the line is or what it takes.
    void theWholeLineStaysClickable()
    {
        MainWindowFixture fixture;
        const QStringList answers = {AnswerText("Ａ.", 80), AnswerText("Ｂ.", 10)};
        fixture.writeBank({BankLine(ChineseText(150), answers)});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(1024, 768);
        window.btnStart->click();
        QCOMPARE(window.spbtnAnswer1->geometry(), QRect(216, 314, 763, 70));
        const QRectF text = window.spbtnAnswer1->fittedText().boundingBox();
        // Right of the drawn text, at the line's far end.
        const QPoint farEnd(window.spbtnAnswer1->width() - 3, window.spbtnAnswer1->height() - 3);
        QVERIFY(!text.contains(farEnd));
        fixture.whileModal(fixture.totalMark.get(), [&] { fixture.totalMark->btnQuitClick(); });
        QTest::mouseClick(window.spbtnAnswer1, Qt::LeftButton, {}, farEnd);
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        QCOMPARE(window.imgHand1->geometry(), QRect(136, 321, 64, 64));
        QVERIFY(!window.imgHand1->picture().isNull());
        window.hide();
    }

    void fitsTheWrongWindowsAnswerAndTheComment_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("10") << 10;
        QTest::newRow("30") << 30;
        QTest::newRow("80") << 80;
    }

    void fitsTheWrongWindowsAnswerAndTheComment()
    {
        QFETCH(int, length);
        FakePlatform fakes;
        const Platform platform = fakes.platform();
        // The wrong window lays its answer out at each showing (ScreenLayout.h): beside
        // its label, smaller and on two lines, or under it in a grown window.
        TfrmErrorWindow errorWindow(platform);
        const QString answer = ChineseText(length);
        errorWindow.lblRightAnswer->setCaption(ToGb(answer));
        errorWindow.show();
        const FittedText& fitted = errorWindow.lblRightAnswer->fittedText();
        QCOMPARE(fitted.asDesigned, length == 10);
        QCOMPARE(errorWindow.arrangement().answerGrown, length == 80);
        if (!fitted.asDesigned) {
            QVERIFY(fitted.font.pixelSize() >= 16);
            QVERIFY(QRectF(errorWindow.lblRightAnswer->rect()).contains(fitted.boundingBox()));
            QString drawn;
            for (const FittedLine& line : fitted.lines)
                drawn += line.text;
            QCOMPARE(drawn, answer);
        }
        QVERIFY(errorWindow.grab().save(ScreenshotPath(QStringLiteral("fit-wrong-window-%1.png").arg(length))));
        errorWindow.hide();

        TfrmTotalMark totalMark(platform);
        totalMark.lblDescription->setCaption(ToGb(ChineseText(length)));
        CheckFits(*totalMark.lblDescription, 20);
        QCOMPARE(totalMark.lblDescription->fittedText().asDesigned, length == 10);
        QVERIFY(totalMark.grab().save(ScreenshotPath(QStringLiteral("fit-result-window-%1.png").arg(length))));
    }

    // A window that grows gives a question more room: it is fitted again, larger.
    void refitsWhenTheBoxChanges()
    {
        ByteLabel label;
        label.setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        QFont font = label.font();
        font.setPixelSize(37);
        label.setFont(font);
        label.setWordWrap(true);
        label.setFitting(TextFitter(TextFitter::Shape::Paragraph));
        label.resize(883, 128);
        label.show(); // a hidden widget hears of its new size only when shown
        label.setCaption(ToGb(ChineseText(100)));
        const int narrow = label.fittedText().font.pixelSize();
        QVERIFY(!label.fittedText().asDesigned);
        label.resize(1779, 128);
        QVERIFY(label.fittedText().asDesigned || label.fittedText().font.pixelSize() > narrow);
        label.setCaption({});
        QVERIFY(label.fittedText().asDesigned);
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"

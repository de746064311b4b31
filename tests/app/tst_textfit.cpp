// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The windows' long lines fit their boxes: smaller type down to half the design
// size, then two lines, then "…"; text that fits is left as designed. (The quiz
// screen lays its text out otherwise: tst_questionscreen.)
#include "MainWindowFixture.h"
#include "platform/Fonts.h"
#include "widgets/ByteLabel.h"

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
        // its label on one line at its size, or under it in a grown window.
        TfrmErrorWindow errorWindow(platform);
        const QString answer = ChineseText(length);
        errorWindow.setText(ToGb(answer), {}, false);
        errorWindow.show();
        const ByteLabel& label = *errorWindow.lblRightAnswer;
        const DrawnLines& drawn = label.lines();
        QCOMPARE(drawn.asDesigned, length == 10);
        QCOMPARE(errorWindow.arrangement().answerGrown, length > 10);
        if (!drawn.asDesigned) {
            QVERIFY(drawn.font.pixelSize() >= 16);
            QCOMPARE(label.scrollRange(), 0);
            QString text;
            for (std::size_t i = 0; i < drawn.lines.size(); ++i) {
                QVERIFY(label.rect().contains(label.lineRect(i)));
                text += drawn.lines[i];
            }
            QCOMPARE(text, answer);
        }
        QVERIFY(errorWindow.grab().save(ScreenshotPath(QStringLiteral("fit-wrong-window-%1.png").arg(length))));
        errorWindow.hide();

        TfrmTotalMark totalMark(platform);
        totalMark.lblDescription->setCaption(ToGb(ChineseText(length)));
        CheckFits(*totalMark.lblDescription, 20);
        QCOMPARE(totalMark.lblDescription->fittedText().asDesigned, length == 10);
        QVERIFY(totalMark.grab().save(ScreenshotPath(QStringLiteral("fit-result-window-%1.png").arg(length))));
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"

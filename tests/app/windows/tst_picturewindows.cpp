// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The right, wrong and result windows: sounds, self-closing, clicks, and how
// their captions sit in their boxes.

#include "FakePlatform.h"
#include "ModalDriver.h"
#include "platform/Fonts.h"
#include "platform/TextCodec.h"
#include "widgets/ByteLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"
#include "windows/untErrorWindow.h"
#include "windows/untRightWindow.h"
#include "windows/untTotalMark.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

std::unique_ptr<PictureWindow> MakeWindow(const QString& kind, const Platform& platform)
{
    if (kind == QLatin1String("right"))
        return std::make_unique<TfrmRightWindow>(platform);
    if (kind == QLatin1String("wrong"))
        return std::make_unique<TfrmErrorWindow>(platform);
    return std::make_unique<TfrmTotalMark>(platform);
}

std::unique_ptr<FeedbackWindow> MakeFeedbackWindow(const QString& kind, const Platform& platform)
{
    if (kind == QLatin1String("right"))
        return std::make_unique<TfrmRightWindow>(platform);
    return std::make_unique<TfrmErrorWindow>(platform);
}

void AddFeedbackKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("right") << QStringLiteral("right");
    QTest::newRow("wrong") << QStringLiteral("wrong");
}

bool CreateFile(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4;
}

std::string Gb(const char* utf8)
{
    return ToGb(QString::fromUtf8(utf8));
}

} // namespace

class TestPictureWindows final : public QObject
{
    Q_OBJECT

private:
    FakePlatform m_fakes;
    QTemporaryDir m_appDir;

private Q_SLOTS:
    void initTestCase()
    {
        InstallFontSubstitutes();
        QVERIFY(m_appDir.isValid());
    }

    void init()
    {
        m_fakes.sound.played.clear();
        m_fakes.screen.screenSize = QSize(1280, 1024);
        QDir(m_appDir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_appDir.path()));
        m_fakes.directories.app = QDir(m_appDir.path()).absolutePath().toStdString() + '/';
    }

    void cleanup()
    {
        // Every window of a test lives on its stack; none may stay up after it.
        QVERIFY(!QApplication::activeModalWidget());
        for (const QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    }

    void windowIsFramelessFixedAndCentred_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("objectName");
        QTest::newRow("right") << QStringLiteral("right") << QStringLiteral("frmRightWindow");
        QTest::newRow("wrong") << QStringLiteral("wrong") << QStringLiteral("frmErrorWindow");
        QTest::newRow("result") << QStringLiteral("result") << QStringLiteral("frmTotalMark");
    }

    void windowIsFramelessFixedAndCentred()
    {
        QFETCH(QString, kind);
        QFETCH(QString, objectName);
        // An odd screen shows that the halves are rounded down.
        m_fakes.screen.screenSize = QSize(1025, 721);
        auto window = MakeWindow(kind, m_fakes.platform());
        QCOMPARE(window->objectName(), objectName);
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window->minimumSize(), QSize(473, 290));
        QCOMPARE(window->maximumSize(), QSize(473, 290));
        QCOMPARE(window->pos(), QPoint(276, 215));
        QRect shownAt;
        bool modal = false;
        ExecAndDo(*window, [&](QDialog& dialog) {
            shownAt = dialog.geometry();
            modal = QApplication::activeModalWidget() == &dialog;
        });
        QCOMPARE(shownAt, QRect(276, 215, 473, 290));
        QVERIFY(modal);
    }

    void soundPlaysAtEveryShowingWhenTheFileIsThere_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fileOnDisk"); // empty: no sound file at all
        QTest::addColumn<bool>("plays");
        QTest::newRow("right, exact name") << QStringLiteral("right") << QStringLiteral("music/SUCCESS.WAV") << true;
        QTest::newRow("right, other case") << QStringLiteral("right") << QStringLiteral("MUSIC/success.wav") << true;
        QTest::newRow("right, missing") << QStringLiteral("right") << QString() << false;
        QTest::newRow("right, only the wrong sound")
            << QStringLiteral("right") << QStringLiteral("music/Fail.WAV") << false;
        QTest::newRow("wrong, exact name") << QStringLiteral("wrong") << QStringLiteral("music/Fail.WAV") << true;
        QTest::newRow("wrong, other case") << QStringLiteral("wrong") << QStringLiteral("Music/FAIL.wav") << true;
        QTest::newRow("wrong, missing") << QStringLiteral("wrong") << QString() << false;
        QTest::newRow("wrong, only the right sound")
            << QStringLiteral("wrong") << QStringLiteral("music/SUCCESS.WAV") << false;
    }

    void soundPlaysAtEveryShowingWhenTheFileIsThere()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fileOnDisk);
        QFETCH(bool, plays);
        const std::string soundPath = m_fakes.directories.app + fileOnDisk.toStdString();
        if (!fileOnDisk.isEmpty())
            QVERIFY(CreateFile(QString::fromStdString(soundPath)));

        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        for (int showing = 1; showing <= 2; ++showing) {
            const ModalOutcome outcome = ExecAndDo(
                *window, [](QDialog& dialog) { QTest::mouseClick(dialog.findChild<PictureBox*>(), Qt::LeftButton); });
            // A silent window still comes up and goes away as usual.
            QVERIFY(outcome.closedByAction);
            const std::vector<std::string> expected(plays ? showing : 0, soundPath);
            QCOMPARE(m_fakes.sound.played, expected);
        }
    }

    void timerRestsUntilShownThenRunsTheFullInterval_data() { AddFeedbackKinds(); }

    void timerRestsUntilShownThenRunsTheFullInterval()
    {
        QFETCH(QString, kind);
        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        QVERIFY(!window->Timer1->isActive());
        QCOMPARE(window->Timer1->interval(), 2000);
        QVERIFY(window->Timer1->isSingleShot());

        bool activeWhileShown = false;
        int remaining = -1;
        ExecAndDo(*window, [&](QDialog&) {
            activeWhileShown = window->Timer1->isActive();
            remaining = window->Timer1->remainingTime();
            window->Image1Click();
        });
        QVERIFY(activeWhileShown);
        QVERIFY2(remaining > 1500, qPrintable(QString::number(remaining)));
    }

    void closesItselfWhenTheTimerRunsOut_data() { AddFeedbackKinds(); }

    void closesItselfWhenTheTimerRunsOut()
    {
        QFETCH(QString, kind);
        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        window->Timer1->setInterval(20);
        window->show();
        QVERIFY(window->Timer1->isActive());
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QVERIFY(!window->Timer1->isActive());
    }

    void clickOnThePictureClosesAtOnceAndTheNextShowingGetsItsFullTime_data() { AddFeedbackKinds(); }

    void clickOnThePictureClosesAtOnceAndTheNextShowingGetsItsFullTime()
    {
        QFETCH(QString, kind);
        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        bool timerStoppedByClick = false;
        const ModalOutcome first = ExecAndDo(*window, [&](QDialog&) {
            QTest::mouseClick(window->Image1, Qt::LeftButton, {}, QPoint(100, 100));
            timerStoppedByClick = !window->Timer1->isActive();
        });
        QVERIFY(first.closedByAction);
        QCOMPARE(first.result, int(QDialog::Accepted));
        QVERIFY(timerStoppedByClick);

        int remaining = -1;
        const ModalOutcome second = ExecAndDo(*window, [&](QDialog&) {
            remaining = window->Timer1->isActive() ? window->Timer1->remainingTime() : -1;
            QTest::mouseClick(window->Image1, Qt::LeftButton);
        });
        QVERIFY(second.closedByAction);
        QVERIFY2(remaining > 1500, qPrintable(QString::number(remaining)));
    }

    void anyKeyClosesAPictureWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::newRow("right, escape") << QStringLiteral("right") << int(Qt::Key_Escape);
        QTest::newRow("wrong, space") << QStringLiteral("wrong") << int(Qt::Key_Space);
        QTest::newRow("result, 1") << QStringLiteral("result") << int(Qt::Key_1);
        QTest::newRow("result, escape") << QStringLiteral("result") << int(Qt::Key_Escape);
    }

    void anyKeyClosesAPictureWindow()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        auto window = MakeWindow(kind, m_fakes.platform());
        const ModalOutcome outcome = ExecAndDo(*window, [key](QDialog& dialog) {
            // The repeats of a held key leave it up; a fresh press closes it as a click does.
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&dialog, &repeat);
            QVERIFY(dialog.isVisible());
            QTest::keyClick(&dialog, Qt::Key(key));
        });
        QVERIFY(outcome.closedByAction);
        QCOMPARE(outcome.result, int(QDialog::Accepted));
    }

    void errorWindowShowsTheAnswerSetJustBefore()
    {
        TfrmErrorWindow window(m_fakes.platform());
        for (const char* answer : {"北京", "长江"}) {
            window.lblRightAnswer->setCaption(Gb(answer));
            QString shown;
            ExecAndDo(window, [&](QDialog&) {
                shown = window.lblRightAnswer->text();
                window.Image1Click();
            });
            QCOMPARE(shown, QString::fromUtf8(answer));
            QCOMPARE(window.lblRightAnswer->caption(), Gb(answer));
        }
    }

    void errorWindowCaptionIsTheFixedGbText()
    {
        TfrmErrorWindow window(m_fakes.platform());
        // Two blanks, then 正确答案是： in GB2312.
        QCOMPARE(window.Label1->caption(), std::string("  \xD5\xFD\xC8\xB7\xB4\xF0\xB0\xB8\xCA\xC7\xA3\xBA"));
    }

    void longAnswerStaysOnOneLineCutAtTheBoxEdge()
    {
        TfrmErrorWindow window(m_fakes.platform());
        window.lblRightAnswer->setCaption(std::string());
        const QImage withoutAnswer = window.grab().toImage();

        const std::string longAnswer = Gb("中华人民共和国第一个五年计划时期的重点建设工程项目");
        window.lblRightAnswer->setCaption(longAnswer);
        QVERIFY(!window.lblRightAnswer->wordWrap());
        QVERIFY(window.lblRightAnswer->sizeHint().width() > 281);
        QCOMPARE(window.lblRightAnswer->geometry(), QRect(184, 232, 281, 44));
        const QImage withAnswer = window.grab().toImage();
        QCOMPARE(window.lblRightAnswer->geometry(), QRect(184, 232, 281, 44));

        // Ink inside the box, none in the strip right of it.
        const QRect box = window.lblRightAnswer->geometry();
        auto differs = [&](QRect area) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (withAnswer.pixel(x, y) != withoutAnswer.pixel(x, y))
                        return true;
            return false;
        };
        QVERIFY(differs(QRect(box.right() - 30, box.top(), 31, box.height())));
        QVERIFY(!differs(QRect(box.right() + 1, box.top(), 473 - box.right() - 1, box.height())));
    }

    void aClickAnywhereClosesTheResultWindow_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("receiver");
        QTest::newRow("background") << QPoint(30, 150) << QStringLiteral("imgBACK");
        QTest::newRow("right count") << QPoint(267, 105) << QStringLiteral("lblRightItemCount");
        QTest::newRow("wrong count") << QPoint(390, 102) << QStringLiteral("lblErrorItemCount");
        QTest::newRow("white score") << QPoint(304, 186) << QStringLiteral("lblTotalMark2");
        QTest::newRow("red score above the white") << QPoint(304, 148) << QStringLiteral("lblTotalMark1");
        QTest::newRow("red score below the white") << QPoint(304, 228) << QStringLiteral("lblTotalMark1");
        QTest::newRow("comment") << QPoint(40, 260) << QStringLiteral("lblDescription");
        QTest::newRow("quit button") << QPoint(430, 20) << QStringLiteral("btnQuit");
    }

    void aClickAnywhereClosesTheResultWindow()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, receiver);
        TfrmTotalMark window(m_fakes.platform());
        window.lblRightItemCount->setCaption("8");
        window.lblErrorItemCount->setCaption("2");
        window.lblTotalMark1->setCaption("80");
        window.lblTotalMark2->setCaption("80");
        window.lblDescription->setCaption(Gb("不错"));

        QString hit;
        const ModalOutcome outcome = ExecAndDo(window, [&](QDialog& dialog) {
            QWidget* target = dialog.childAt(point);
            if (!target)
                return;
            hit = target->objectName();
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&dialog, point));
        });
        QCOMPARE(hit, receiver);
        QVERIFY(outcome.closedByAction);
        QCOMPARE(outcome.result, int(QDialog::Accepted));
    }

    void resultCommentIsShownClearOfTheScore()
    {
        TfrmTotalMark window(m_fakes.platform());
        window.lblDescription->setCaption(Gb("成绩优秀，继续保持！"));
        bool visible = false;
        ExecAndDo(window, [&](QDialog&) {
            visible = window.lblDescription->isVisible();
            window.btnQuitClick();
        });
        QVERIFY(visible);
        const QRect comment = window.lblDescription->geometry();
        QVERIFY(window.rect().contains(comment));
        for (const QWidget* other :
             {static_cast<QWidget*>(window.lblTotalMark1), static_cast<QWidget*>(window.lblTotalMark2),
              static_cast<QWidget*>(window.lblRightItemCount), static_cast<QWidget*>(window.lblErrorItemCount),
              static_cast<QWidget*>(window.btnQuit)})
            QVERIFY2(!comment.intersects(other->geometry()), qPrintable(other->objectName()));
        // A sentence of ten characters fits on its one line.
        QVERIFY(window.lblDescription->fontMetrics().horizontalAdvance(window.lblDescription->text()) <=
                comment.width() - window.lblDescription->indent());
    }

    void scoreLabelsShareTheirCentreAndWhiteLiesOverRed()
    {
        TfrmTotalMark window(m_fakes.platform());
        for (const ByteLabel* score : {window.lblTotalMark1, window.lblTotalMark2}) {
            const QRect box = score->geometry();
            QCOMPARE(2 * box.x() + box.width(), 2 * 304);
            QCOMPARE(score->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
        }
        // The white box is centred 1.5 pixels above the red one.
        const QRect red = window.lblTotalMark1->geometry();
        const QRect white = window.lblTotalMark2->geometry();
        QCOMPARE((2 * red.y() + red.height()) - (2 * white.y() + white.height()), 3);
        const QObjectList stack = window.children();
        QVERIFY(stack.indexOf(window.lblTotalMark2) > stack.indexOf(window.lblTotalMark1));
        QVERIFY(stack.indexOf(window.btnQuit) > stack.indexOf(window.lblTotalMark2));
        QVERIFY(stack.indexOf(window.lblRightItemCount) > stack.indexOf(window.imgBACK));
    }

    // The largest captions each label must carry fit its box in the substituted faces.
    void captionsFitTheirBoxes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("right count") << QStringLiteral("lblRightItemCount") << QStringLiteral("10");
        QTest::newRow("wrong count") << QStringLiteral("lblErrorItemCount") << QStringLiteral("10");
        QTest::newRow("red score") << QStringLiteral("lblTotalMark1") << QStringLiteral("100");
        QTest::newRow("white score") << QStringLiteral("lblTotalMark2") << QStringLiteral("100");
    }

    void captionsFitTheirBoxes()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        TfrmTotalMark window(m_fakes.platform());
        auto* target = window.findChild<ByteLabel*>(label);
        QVERIFY(target);
        target->setCaption(ToGb(text));
        QVERIFY2(target->fontMetrics().horizontalAdvance(text) <= target->width(),
                 qPrintable(QString::number(target->fontMetrics().horizontalAdvance(text))));
    }

    void controlsSitInTheirBoxesWithTheirLook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<int>("pixelSize"); // 0: not a label
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("colour");
        struct Row
        {
            const char* kind;
            const char* control;
            QRect box;
            int pixelSize;
            bool bold;
            QColor colour;
        };
        const Row rows[] = {
            {"right", "Image1", {0, 0, 473, 290}, 0, false, {}},
            {"wrong", "Image1", {0, 0, 473, 290}, 0, false, {}},
            {"wrong", "lblRightAnswer", {184, 232, 281, 44}, 21, true, Qt::white},
            {"wrong", "Label1", {16, 232, 161, 44}, 21, true, Qt::yellow},
            {"result", "imgBACK", {0, 0, 473, 290}, 0, false, {}},
            {"result", "lblRightItemCount", {247, 92, 41, 27}, 29, true, Qt::yellow},
            {"result", "lblErrorItemCount", {370, 89, 41, 27}, 29, true, Qt::yellow},
            {"result", "lblTotalMark1", {207, 143, 194, 90}, 80, true, Qt::red},
            {"result", "lblDescription", {20, 238, 433, 44}, 20, false, Qt::white},
            {"result", "lblTotalMark2", {199, 154, 210, 65}, 80, true, Qt::white},
            {"result", "btnQuit", {411, 5, 62, 33}, 0, false, {}},
        };
        for (const Row& row : rows) {
            QTest::addRow("%s %s", row.kind, row.control)
                << QString::fromLatin1(row.kind) << QString::fromLatin1(row.control) << row.box << row.pixelSize
                << row.bold << row.colour;
        }
    }

    void controlsSitInTheirBoxesWithTheirLook()
    {
        QFETCH(QString, kind);
        QFETCH(QString, control);
        QFETCH(QRect, box);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(QColor, colour);
        auto window = MakeWindow(kind, m_fakes.platform());
        auto* widget = window->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), box);
        if (pixelSize == 0)
            return;
        auto* label = qobject_cast<ByteLabel*>(widget);
        QVERIFY(label);
        QCOMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        QVERIFY(!label->wordWrap());
        QVERIFY(label->alignment() & Qt::AlignVCenter);
    }

    void screenshots()
    {
        QVERIFY(QDir().mkpath(QStringLiteral(MUHE_SCREENSHOT_DIR)));
        auto save = [](QWidget& window, const char* name) {
            return window.grab().save(QStringLiteral(MUHE_SCREENSHOT_DIR "/") + QLatin1String(name));
        };

        TfrmRightWindow right(m_fakes.platform());
        QVERIFY(save(right, "right-window.png"));

        TfrmErrorWindow wrong(m_fakes.platform());
        wrong.lblRightAnswer->setCaption(Gb("北京"));
        QVERIFY(save(wrong, "wrong-window.png"));

        TfrmTotalMark result(m_fakes.platform());
        result.lblRightItemCount->setCaption("8");
        result.lblErrorItemCount->setCaption("2");
        result.lblTotalMark1->setCaption("80");
        result.lblTotalMark2->setCaption("80");
        result.lblDescription->setCaption(Gb("成绩优秀，继续保持！"));
        QVERIFY(save(result, "result-window.png"));
    }
};

QTEST_MAIN(TestPictureWindows)
#include "tst_picturewindows.moc"

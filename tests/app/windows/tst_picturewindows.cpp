// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The right, wrong and result windows: sounds, self-closing, clicks, and how
// their captions sit in their boxes.

#include "FakePlatform.h"
#include "FontFileWidths.h"
#include "ModalDriver.h"
#include "platform/Fonts.h"
#include "platform/TextCodec.h"
#include "settings/Zoom.h"
#include "widgets/ByteLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"
#include "windows/untErrorWindow.h"
#include "windows/untRightWindow.h"
#include "windows/untTotalMark.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <memory>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

// "right" and "wrong" pick the two feedback windows. Any other kind, "result" included, gives the
// result window, returned as the shared base.
std::unique_ptr<PictureWindow> MakeWindow(const QString& kind, const Platform& platform)
{
    if (kind == QLatin1String("right"))
        return std::make_unique<TfrmRightWindow>(platform);
    if (kind == QLatin1String("wrong"))
        return std::make_unique<TfrmErrorWindow>(platform);
    return std::make_unique<TfrmTotalMark>(platform);
}

// Any kind but "right" gives the error window. The result window is no FeedbackWindow, so it
// cannot come from here.
std::unique_ptr<FeedbackWindow> MakeFeedbackWindow(const QString& kind, const Platform& platform)
{
    if (kind == QLatin1String("right"))
        return std::make_unique<TfrmRightWindow>(platform);
    return std::make_unique<TfrmErrorWindow>(platform);
}

void AddFeedbackKinds()
{
    // Adds the kind column for tests that run once per feedback window.
    QTest::addColumn<QString>("kind");
    QTest::newRow("right") << QStringLiteral("right");
    QTest::newRow("wrong") << QStringLiteral("wrong");
}

// Both feedback windows on the smallest screen and on screens that zoom=auto scales.
void AddFeedbackKindsOnScreens()
{
    // Two kinds on three screens give six rows, tagged like "wrong 1024x720".
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("device");
    for (const char* kind : {"wrong", "right"}) {
        for (const QSize device : {QSize(1024, 720), QSize(1280, 800), QSize(3840, 2160)})
            QTest::addRow("%s %dx%d", kind, device.width(), device.height()) << QString::fromLatin1(kind) << device;
    }
}

// The text of the lines a label draws.
QString Joined(const DrawnLines& drawn)
{
    // The lines are joined with no separator. A match against the source text then shows that
    // breaking the text lost and added no characters.
    QString text;
    for (const QString& line : drawn.lines)
        text += line;
    return text;
}

// The text repeated and cut to length characters.
QString Repeated(const QString& text, int length)
{
    // Whole copies are added until the length is reached, then the result is cut. A five-character
    // text with length 12 gives three copies (15), cut to 12. A length of zero or less gives an
    // empty string.
    QString repeated;
    while (repeated.size() < length)
        repeated += text;
    return repeated.left(length);
}

// Creates the parent directories, then writes four bytes. It returns true only if the directories
// exist, the file opened, and all four bytes were written. The sound tests check which path the
// sound fake receives, not the file's content.
bool CreateFile(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // The file need not be a playable sound: these tests look only at which path reaches the sound
    // fake, so existence is what counts.
    return file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4;
}

// Turns a UTF-8 literal into the GB bytes the windows take, through QString and ToGb.
std::string Gb(const char* utf8)
{
    return ToGb(QString::fromUtf8(utf8));
}

} // namespace

class TestPictureWindows final : public QObject
{
    Q_OBJECT

private:
    // Shared by every test. init resets the played sounds, the screen size and the application
    // directory before each test.
    FakePlatform m_fakes;
    // Acts as the application directory the windows look in for music files. Its contents are
    // wiped before each test.
    QTemporaryDir m_appDir;
    // Font measurements from the font files. LayOutFeedback uses them as a second, independent
    // layout to compare the windows against.
    muhe::layout::FontFileWidths m_fontFiles;

    // Qt lays the windows out in logical pixels: the device's divided by the zoom
    // that zoom=auto gives it. The windows' screen becomes that one.
    QSize useScreenOf(QSize device)
    {
        // Truncation to int drops the fraction. At a zoom of 2, for example, 3840 x 2160 becomes
        // 1920 x 1080 logical pixels.
        const double zoom = muhe::ChooseZoomFactor(muhe::ZoomSetting{}, device.width(), device.height());
        const QSize screen(static_cast<int>(device.width() / zoom), static_cast<int>(device.height() / zoom));
        m_fakes.screen.screenSize = screen;
        // The origin goes back to the corner, so the checks against QRect(0, 0, screen) describe
        // the real screen.
        m_fakes.screen.origin = QPoint(0, 0);
        return screen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        InstallFontSubstitutes();
        QVERIFY(m_appDir.isValid());
    }

    // Runs before every test and data row, so a sound file or screen size from one row cannot leak
    // into the next.
    void init()
    {
        m_fakes.sound.played.clear();
        m_fakes.screen.screenSize = QSize(1280, 1024);
        // The directory is removed and made again, leaving it empty. Only the sound files a row
        // creates are present.
        QDir(m_appDir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_appDir.path()));
        // The path ends in '/', so sound paths are built by plain concatenation, as in the sound
        // tests.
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
        // Minimum and maximum are equal, which fixes the size at 473 x 290 for all three windows.
        QCOMPARE(window->minimumSize(), QSize(473, 290));
        QCOMPARE(window->maximumSize(), QSize(473, 290));
        // The window is placed when it is built, before any showing. (1025 - 473) / 2 = 276, and
        // (721 - 290) / 2 = 215.5, rounded down to 215.
        QCOMPARE(window->pos(), QPoint(276, 215));
        QRect shownAt;
        bool modal = false;
        ExecAndDo(*window, [&](QDialog& dialog) {
            shownAt = dialog.geometry();
            modal = QApplication::activeModalWidget() == &dialog;
        });
        // The window is frameless, so its geometry is its frame, and it is unchanged at 276, 215
        // while shown.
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
        // Only the other window's sound is present, so each window looks up its own file name
        // rather than any sound.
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
        // The expected path keeps the spelling found on disk. In the other-case rows this shows
        // the window plays the file as it is named on disk, not as the window spells it.
        const std::string soundPath = m_fakes.directories.app + fileOnDisk.toStdString();
        // An empty name means no file at all, which covers the missing-sound rows.
        if (!fileOnDisk.isEmpty())
            QVERIFY(CreateFile(QString::fromStdString(soundPath)));

        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        // Two showings of one window. A sound that plays each time adds one entry per showing, so
        // two in all after the second.
        for (int showing = 1; showing <= 2; ++showing) {
            const ModalOutcome outcome = ExecAndDo(
                *window, [](QDialog& dialog) { QTest::mouseClick(dialog.findChild<PictureBox*>(), Qt::LeftButton); });
            // A silent window still comes up and goes away as usual.
            QVERIFY(outcome.closedByAction);
            // Builds a list of `showing` copies of the path when the file plays, and an empty list
            // when it does not.
            const std::vector<std::string> expected(plays ? showing : 0, soundPath);
            QCOMPARE(m_fakes.sound.played, expected);
        }
    }

    void timerRestsUntilShownThenRunsTheFullInterval_data() { AddFeedbackKinds(); }

    void timerRestsUntilShownThenRunsTheFullInterval()
    {
        QFETCH(QString, kind);
        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        // The timer is idle until the window is shown. It fires once, 2000 ms after it starts.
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
        // More than 1500 ms left while shown means the timer started at show time, not when the
        // window was built.
        QVERIFY2(remaining > 1500, qPrintable(QString::number(remaining)));
    }

    void closesItselfWhenTheTimerRunsOut_data() { AddFeedbackKinds(); }

    void closesItselfWhenTheTimerRunsOut()
    {
        QFETCH(QString, kind);
        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        // A 20 ms interval lets the timer run out quickly. show() is not modal, so the test keeps
        // control.
        window->Timer1->setInterval(20);
        window->show();
        QVERIFY(window->Timer1->isActive());
        // QTRY_VERIFY runs the event loop and polls until the window hides or its timeout passes.
        QTRY_VERIFY(!window->isVisible());
        // A timeout closes the window as accepted, the same result a click gives.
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
            // Read right after the click. The click must stop the timer as well as close the
            // window.
            timerStoppedByClick = !window->Timer1->isActive();
        });
        QVERIFY(first.closedByAction);
        QCOMPARE(first.result, int(QDialog::Accepted));
        QVERIFY(timerStoppedByClick);

        int remaining = -1;
        const ModalOutcome second = ExecAndDo(*window, [&](QDialog&) {
            // An idle timer gives -1, which fails the check below.
            remaining = window->Timer1->isActive() ? window->Timer1->remainingTime() : -1;
            QTest::mouseClick(window->Image1, Qt::LeftButton);
        });
        QVERIFY(second.closedByAction);
        // More than 1500 ms left shows the second showing starts a full interval, rather than
        // resuming whatever the first left over.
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
            // A fresh press of the same key closes the window as accepted.
            QTest::keyClick(&dialog, Qt::Key(key));
        });
        QVERIFY(outcome.closedByAction);
        QCOMPARE(outcome.result, int(QDialog::Accepted));
    }

    void errorWindowShowsTheAnswerSetJustBefore()
    {
        TfrmErrorWindow window(m_fakes.platform());
        // Two answers in turn show that each setText replaces the caption before the next showing.
        for (const char* answer : {"北京", "长江"}) {
            window.setText(Gb(answer), {}, false);
            QString shown;
            ExecAndDo(window, [&](QDialog&) {
                shown = window.lblRightAnswer->text();
                window.Image1Click();
            });
            // The label shows the GB bytes decoded, equal to the UTF-8 source, while caption()
            // keeps the raw bytes.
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

    void shortAnswerWithoutExplanationLooksAsDesigned()
    {
        TfrmErrorWindow window(m_fakes.platform());
        window.setText(Gb("Ｃ．北京"), {}, false);
        // Before any showing the window is as built: the designed boxes and sizes.
        const QImage designed = window.grab().toImage();
        QImage shown;
        ExecAndDo(window, [&](QDialog&) {
            shown = window.grab().toImage();
            window.Image1Click();
        });
        QVERIFY(!window.arrangement().grown);
        QCOMPARE(window.size(), QSize(473, 290));
        QCOMPARE(window.lblRightAnswer->geometry(), QRect(184, 232, 281, 44));
        QVERIFY(window.lblRightAnswer->lines().asDesigned);
        QVERIFY(window.lblExplanation->isHidden());
        // A pixel-identical grab while shown means a short answer with no explanation changes
        // nothing in the layout.
        QCOMPARE(shown, designed);
        QVERIFY(shown.save(QStringLiteral(MUHE_SCREENSHOT_DIR "/wrong-window-lettered.png")));
    }

    // A right answer too long for one line beside "正确答案是：" goes under it at
    // its design size, its underlined lines apart: each line holds the glyphs'
    // whole height, so the line under one does not run into the next.
    void wrappingRightAnswerKeepsItsSizeAndItsLinesApart_data()
    {
        QTest::addColumn<QSize>("device");
        QTest::addColumn<QString>("answer");
        // An answer long enough for two lines.
        const QString twoLines = QString::fromUtf8("Ｂ．朱镕基主持推进分税制改革，理顺了中央与地方的财政关系");
        // An answer long enough for three lines.
        const QString threeLines = QString::fromUtf8(
            "Ｄ．王旻认为改革开放推动了社会生产力的发展，人民生活水平显著提高，综合国力大幅提升，符合时代潮流");
        for (const QSize device : {QSize(1024, 720), QSize(1920, 1080)}) {
            QTest::addRow("2 lines %dx%d", device.width(), device.height()) << device << twoLines;
            QTest::addRow("3 lines %dx%d", device.width(), device.height()) << device << threeLines;
        }
    }

    void wrappingRightAnswerKeepsItsSizeAndItsLinesApart()
    {
        QFETCH(QSize, device);
        QFETCH(QString, answer);
        // Sets the fake screen to the logical size zoom=auto gives this device before the window
        // is built.
        useScreenOf(device);
        TfrmErrorWindow window(m_fakes.platform());
        window.setText(ToGb(answer), {}, true);
        ExecAndDo(window, [&](QDialog&) {
            const ByteLabel& label = *window.lblRightAnswer;
            const DrawnLines& drawn = label.lines();
            // At least two lines, so the answer wrapped rather than shrinking onto one.
            QVERIFY(drawn.lines.size() >= 2);
            QCOMPARE(drawn.font.pixelSize(), muhe::layout::design::kRightAnswerPixels);
            QVERIFY(drawn.font.underline());
            QCOMPARE(Joined(drawn), answer);
            // Under its label, not beside it.
            QVERIFY(label.geometry().top() >= window.Label1->geometry().bottom());
            const QFontMetricsF metrics(drawn.font);
            // Each line is at least as tall as the glyphs, rounded up, so underlines do not run
            // into the next line.
            QVERIFY2(
                drawn.lineHeight >= std::ceil(metrics.height()),
                qPrintable(
                    QStringLiteral("lines of %1 px for glyphs of %2 px").arg(drawn.lineHeight).arg(metrics.height())));
            // Every line's rectangle stays inside the label, so no line is clipped.
            for (std::size_t line = 0; line < drawn.lines.size(); ++line)
                QVERIFY(label.rect().contains(label.lineRect(line)));
            QVERIFY(window.grab().save(
                QStringLiteral(MUHE_SCREENSHOT_DIR "/wrong-window-answer-%1.png")
                    .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')))));
            window.Image1Click();
        });
    }

    // On a wide screen an explanation keeps its design size in its four designed
    // lines: the window grows wider before it grows down, no wider than they need.
    void feedbackGrowsWiderBeforeTaller_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("device");
        for (const char* kind : {"wrong", "right"}) {
            for (const QSize device : {QSize(1280, 800), QSize(1920, 1080), QSize(3840, 2160)})
                QTest::addRow("%s %dx%d", kind, device.width(), device.height()) << QString::fromLatin1(kind) << device;
        }
    }

    void feedbackGrowsWiderBeforeTaller()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, device);
        // Three screens for each of the two kinds, each a size zoom=auto scales.
        const QSize screen = useScreenOf(device);
        // 200 characters, 镕 and 旻 outside GB2312.
        const QString explanation = Repeated(
            QStringLiteral("本题考查改革开放史。1992年朱镕基主持推进分税制改革，理顺了中央与地方的财政关系；"
                           "李旻在WTO研究报告中指出，开放是当代中国的鲜明标识，故Ｃ项正确，其余各项与史实不符。"),
            200);
        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        // The error window alone gets a right answer. The right window gets an empty one.
        const bool wrong = qobject_cast<TfrmErrorWindow*>(window.get()) != nullptr;
        window->setText(wrong ? Gb("Ｃ．分税制改革") : std::string(), ToGb(explanation), true);
        ExecAndDo(*window, [&](QDialog& dialog) {
            const DrawnLines& drawn = window->lblExplanation->lines();
            QCOMPARE(drawn.font.pixelSize(), muhe::layout::design::kExplanationPixels);
            // The explanation stays at its design size in four lines or fewer, because the window
            // widened instead.
            QVERIFY2(drawn.lines.size() <= 4, qPrintable(QString::number(drawn.lines.size())));
            // Wider than the designed width, yet leaving the screen margin on both sides.
            QVERIFY(dialog.width() > muhe::layout::design::kFeedbackWidth);
            QVERIFY(dialog.width() <= screen.width() - 2 * muhe::layout::design::kScreenMargin);
            QVERIFY(QRect(QPoint(0, 0), screen).contains(dialog.frameGeometry()));
            // The window puts "解析：" in front of the explanation, and every character of it is
            // drawn.
            QCOMPARE(Joined(drawn), QStringLiteral("解析：") + explanation);
            QVERIFY(window->grab().save(QStringLiteral(MUHE_SCREENSHOT_DIR "/feedback-%1-wide-%2x%3.png")
                                            .arg(kind)
                                            .arg(device.width())
                                            .arg(device.height())));
            window->Image1Click();
        });
    }

    // Lines with and without an explanation, as the main window hands them over.
    void explanationKeepsTheWindowUpUntilTapped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("close"); // "timer", "text", "picture" or "key"
        const QString explanation = QStringLiteral("北京是中华人民共和国的首都，1949年起为中央人民政府所在地。");
        // With no explanation, the row closes by the timer.
        QTest::newRow("right, none") << QStringLiteral("right") << QString() << QStringLiteral("timer");
        QTest::newRow("wrong, none") << QStringLiteral("wrong") << QString() << QStringLiteral("timer");
        // With an explanation, the row is closed by a tap on the text, a tap on the picture, or a
        // key.
        QTest::newRow("right, tap on the text") << QStringLiteral("right") << explanation << QStringLiteral("text");
        QTest::newRow("wrong, tap on the text") << QStringLiteral("wrong") << explanation << QStringLiteral("text");
        QTest::newRow("right, tap on the picture")
            << QStringLiteral("right") << explanation << QStringLiteral("picture");
        QTest::newRow("wrong, key") << QStringLiteral("wrong") << explanation << QStringLiteral("key");
    }

    void explanationKeepsTheWindowUpUntilTapped()
    {
        QFETCH(QString, kind);
        QFETCH(QString, explanation);
        QFETCH(QString, close);
        // The sound file must exist, so the check that a sound played at show has something to
        // find.
        const std::string sound =
            m_fakes.directories.app + (kind == QLatin1String("right") ? "music/SUCCESS.WAV" : "music/Fail.WAV");
        QVERIFY(CreateFile(QString::fromStdString(sound)));
        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        const bool wrong = qobject_cast<TfrmErrorWindow*>(window.get()) != nullptr;
        window->setText(wrong ? Gb("Ｂ．上海") : std::string(), ToGb(explanation), !explanation.isEmpty());
        // The timer fires at the next turn of the event loop; nothing waits for real.
        window->Timer1->setInterval(0);
        window->show();
        // show() plays the sound once, at once, whether or not there is an explanation.
        QCOMPARE(m_fakes.sound.played, std::vector<std::string>{sound});
        if (close == QLatin1String("timer")) {
            // Without an explanation the label stays hidden and the zero-interval timer closes the
            // window.
            QVERIFY(window->lblExplanation->isHidden());
            QTRY_VERIFY(!window->isVisible());
            QVERIFY(window->closedByTimer());
            return;
        }

        // Three turns of the event loop are enough for a zero-interval timer to fire. A window
        // still up with an idle timer means the explanation stopped the timer.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(window->isVisible());
        QVERIFY(!window->Timer1->isActive());
        QVERIFY(window->arrangement().grown);
        QVERIFY(window->lblExplanation->isVisible());
        QCOMPARE(Joined(window->lblExplanation->lines()), QStringLiteral("解析：") + explanation);
        // The grown window holds the whole explanation label.
        QVERIFY(window->rect().contains(window->lblExplanation->geometry()));

        const QPoint onText = window->lblExplanation->geometry().center();
        const QPoint onPicture(60, 60);
        if (close == QLatin1String("key")) {
            QTest::keyClick(window.get(), Qt::Key_Space);
        } else {
            // The text lets the tap through to the picture, which closes the window.
            const QPoint at = close == QLatin1String("text") ? onText : onPicture;
            // childAt gives the topmost widget under the point. At the text's centre that is still
            // Image1, so the label takes no mouse events.
            QWidget* target = window->childAt(at);
            QCOMPARE(target, static_cast<QWidget*>(window->Image1));
            // The point is mapped from window coordinates into the target's own coordinates for
            // the click.
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), at));
        }
        QVERIFY(!window->isVisible());
        // Closed by the tap or key, not by the timer, and accepted either way.
        QVERIFY(!window->closedByTimer());
        QCOMPARE(window->result(), int(QDialog::Accepted));
    }

    // Long right answers and explanations, as exam files carry them, on the smallest
    // screen and on screens that zoom=auto scales: whole, at no less than 16 px,
    // within the screen.
    void longTextsShowWholeWithinTheScreen_data() { AddFeedbackKindsOnScreens(); }

    void longTextsShowWholeWithinTheScreen()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, device);
        const QSize screen = useScreenOf(device);

        // 80 characters with the letter; 300 in the explanation, 镕 and 旻 outside GB2312.
        const QString answer =
            QStringLiteral("Ｄ．") + Repeated(QStringLiteral("国务院总理朱镕基在1998年提出“科教兴国”战略，"
                                                             "GDP增长7.8%；"),
                                              78);
        const QString explanation =
            Repeated(QStringLiteral("本题考查改革开放史。材料中的“三步走”战略（1987年党的十三大提出）"
                                    "与题干所述时间不符，故排除Ａ项；李旻在http://example.org/history/1998/"
                                    "reform一文中指出，B项表述与史实相符。"),
                     300);
        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        // These are parallel lists in top-to-bottom order: the answer first, for the error window,
        // then the explanation.
        std::vector<ByteLabel*> texts;
        std::vector<QString> shownTexts;
        auto* wrong = qobject_cast<TfrmErrorWindow*>(window.get());
        if (wrong) {
            texts.push_back(wrong->lblRightAnswer);
            shownTexts.push_back(answer);
        }
        window->setText(wrong ? ToGb(answer) : std::string(), ToGb(explanation), true);
        texts.push_back(window->lblExplanation);
        shownTexts.push_back(QStringLiteral("解析：") + explanation);

        ExecAndDo(*window, [&](QDialog& dialog) {
            QVERIFY(QRect(QPoint(0, 0), screen).contains(dialog.frameGeometry()));
            // Starts at the top of the text band. Each label must begin at or below the previous
            // one's bottom, so the labels are stacked without overlap.
            int above = window->arrangement().bandTop;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const ByteLabel& label = *texts[i];
                const DrawnLines& drawn = label.lines();
                QVERIFY(label.isVisible());
                // asDesigned is false, so the long text was laid out anew rather than kept in its
                // designed box.
                QVERIFY(!drawn.asDesigned);
                QVERIFY2(drawn.font.pixelSize() >= 16, qPrintable(QString::number(drawn.font.pixelSize())));
                QVERIFY(dialog.rect().contains(label.geometry()));
                QVERIFY(label.geometry().top() >= above);
                above = label.geometry().bottom();
                // Every character drawn, each line within the label as Qt measures it,
                // nothing to scroll.
                QCOMPARE(label.scrollRange(), 0);
                const QFontMetricsF metrics(drawn.font);
                for (std::size_t line = 0; line < drawn.lines.size(); ++line) {
                    // Half a pixel of slack covers a fractional text advance against the label's
                    // whole-pixel width.
                    QVERIFY2(metrics.horizontalAdvance(drawn.lines[line]) <= label.width() + 0.5,
                             qPrintable(drawn.lines[line]));
                    QVERIFY(label.rect().contains(label.lineRect(line)));
                }
                QCOMPARE(Joined(drawn), shownTexts[i]);
            }
            QVERIFY(window->grab().save(QStringLiteral(MUHE_SCREENSHOT_DIR "/feedback-%1-long-%2x%3.png")
                                            .arg(kind)
                                            .arg(device.width())
                                            .arg(device.height())));
            window->Image1Click();
        });
    }

    // An explanation longer than the largest window holds at 16 px (3,000 characters
    // at 1280 x 720, 1,000 at 1024 x 720): it scrolls in its area, by the wheel and by dragging, to
    // its last line; a drag is no tap, and a tap on the text still closes the window.
    void explanationTooLongForTheScreenScrolls_data() { AddFeedbackKindsOnScreens(); }

    void explanationTooLongForTheScreenScrolls()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, device);
        const QSize screen = useScreenOf(device);

        const QString answer =
            QStringLiteral("Ｂ．") + Repeated(QStringLiteral("民族资本主义在外资压迫下艰难发展，1913年增长15%；"), 78);
        // 2993 repeated characters and the six of the closing sentence make 2999.
        const QString explanation =
            Repeated(QStringLiteral("材料一：1894年至1913年间，外国在华投资由约3亿美元增至16亿美元，增长了4.3倍；"
                                    "张謇在南通创办大生纱厂（1899年投产），并兴办学校、博物苑与图书馆。李旻认为，"
                                    "这一时期是民族工业的“短暂春天”，见http://example.org/economy/1913。"),
                     2993) +
            QStringLiteral("故本题选Ｂ。");
        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        auto* wrong = qobject_cast<TfrmErrorWindow*>(window.get());
        window->setText(wrong ? ToGb(answer) : std::string(), ToGb(explanation), true);

        const QString name =
            QStringLiteral("feedback-%1-scrolls-%2x%3").arg(kind).arg(device.width()).arg(device.height());
        ExecAndDo(*window, [&](QDialog& dialog) {
            QVERIFY(QRect(QPoint(0, 0), screen).contains(dialog.frameGeometry()));
            ByteLabel& label = *window->lblExplanation;
            const DrawnLines& drawn = label.lines();
            QVERIFY(dialog.rect().contains(label.geometry()));
            QVERIFY2(drawn.font.pixelSize() >= 16, qPrintable(QString::number(drawn.font.pixelSize())));
            QCOMPARE(Joined(drawn), QStringLiteral("解析：") + explanation);
            // This text is too long for any window, so a scroll range must exist.
            QVERIFY(label.scrollRange() > 0);
            // Unlike a short explanation, which lets taps through to the picture, this label takes
            // mouse events itself so it can be scrolled.
            QVERIFY(!label.testAttribute(Qt::WA_TransparentForMouseEvents));
            if (wrong) {
                // The 80-character answer above it is whole and still.
                QCOMPARE(wrong->lblRightAnswer->scrollRange(), 0);
                QCOMPARE(Joined(wrong->lblRightAnswer->lines()), answer);
                QVERIFY(wrong->lblRightAnswer->geometry().bottom() < label.geometry().top());
            }
            QVERIFY(window->grab().save(QStringLiteral(MUHE_SCREENSHOT_DIR "/%1-top.png").arg(name)));

            const QPointF middle(label.width() / 2.0, label.height() / 2.0);
            // An angle delta of -120 is one wheel notch down. The expected offset is three lines,
            // so with 24 px lines it is 72.
            QWheelEvent wheel(middle, label.mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&label, &wheel);
            QCOMPARE(label.scrollOffset(), 3 * drawn.lineHeight);

            QWindow* const handle = dialog.windowHandle();
            const QPoint from = label.geometry().center();
            // The drag goes through the window handle, as real input would. Moving up 50 px adds
            // exactly 50 to the offset.
            QTest::mousePress(handle, Qt::LeftButton, {}, from);
            QTest::mouseMove(handle, from - QPoint(0, 50));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, from - QPoint(0, 50));
            QCOMPARE(label.scrollOffset(), 3 * drawn.lineHeight + 50);
            // A drag is no tap: the window stays up.
            QVERIFY(dialog.isVisible());

            // The end is reachable: the last line lies whole in the label.
            label.scrollTo(label.scrollRange() + 100);
            QCOMPARE(label.scrollOffset(), label.scrollRange());
            QVERIFY(label.rect().contains(label.lineRect(drawn.lines.size() - 1)));
            QVERIFY(window->grab().save(QStringLiteral(MUHE_SCREENSHOT_DIR "/%1-end.png").arg(name)));

            // A press and release at one spot is a tap, and a tap on the text closes the window.
            QTest::mouseClick(handle, Qt::LeftButton, {}, from);
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY(!window->closedByTimer());
        QCOMPARE(window->result(), int(QDialog::Accepted));
    }

    // The bank tool lays the same texts out from the font files. Only Chinese
    // characters here: they take one em in every face that holds them.
    void windowIsLaidOutAsTheBankToolLaysItOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("answerLength");
        QTest::addColumn<int>("explanationLength");
        // A six-character answer fits as designed. Fifty characters wrap, and the 310-character
        // explanation brings both texts into the layout.
        QTest::newRow("wrong, short") << QStringLiteral("wrong") << 6 << 0;
        QTest::newRow("wrong, long") << QStringLiteral("wrong") << 50 << 0;
        QTest::newRow("wrong, both long") << QStringLiteral("wrong") << 50 << 310;
        QTest::newRow("right, explanation") << QStringLiteral("right") << 0 << 150;
    }

    void windowIsLaidOutAsTheBankToolLaysItOut()
    {
        QFETCH(QString, kind);
        QFETCH(int, answerLength);
        QFETCH(int, explanationLength);
        // A screen of 1024 x 720 is set directly, with no zoom, to match the size passed to
        // LayOutFeedback below.
        m_fakes.screen.screenSize = QSize(1024, 720);
        const QString answer =
            QStringLiteral("Ｃ．") + Repeated(QStringLiteral("中华人民共和国成立于北京"), answerLength);
        const QString explanation =
            Repeated(QStringLiteral("本题考查新中国成立的时间与地点，故选Ｃ。"), explanationLength);
        auto window = MakeFeedbackWindow(kind, m_fakes.platform());
        const bool wrong = kind == QLatin1String("wrong");
        window->setText(wrong ? ToGb(answer) : std::string(), ToGb(explanation), false);
        // Shows the window and closes it at once, so its arrangement is computed before the
        // comparison.
        ExecAndDo(*window, [&](QDialog&) { window->Image1Click(); });

        const muhe::layout::FeedbackScreen& shown = window->arrangement();
        // The same texts are laid out from the font files as UTF-32. Equal sizes, pixel sizes and
        // line starts mean both layouts break the lines at the same characters.
        const muhe::layout::FeedbackScreen fromFiles = muhe::layout::LayOutFeedback(
            wrong ? muhe::layout::FeedbackKind::Wrong : muhe::layout::FeedbackKind::Right,
            wrong ? answer.toStdU32String() : std::u32string(), explanation.toStdU32String(), m_fontFiles, {1024, 720});
        QCOMPARE(shown.windowWidth, fromFiles.windowWidth);
        QCOMPARE(shown.windowHeight, fromFiles.windowHeight);
        QCOMPARE(shown.rightAnswer.text.pixels, fromFiles.rightAnswer.text.pixels);
        QCOMPARE(shown.rightAnswer.text.lineStarts, fromFiles.rightAnswer.text.lineStarts);
        QCOMPARE(shown.explanation.text.pixels, fromFiles.explanation.text.pixels);
        QCOMPARE(shown.explanation.text.lineStarts, fromFiles.explanation.text.lineStarts);
    }

    void aClickAnywhereClosesTheResultWindow_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("receiver");
        QTest::newRow("background") << QPoint(30, 150) << QStringLiteral("imgBACK");
        QTest::newRow("right count") << QPoint(267, 105) << QStringLiteral("lblRightItemCount");
        QTest::newRow("wrong count") << QPoint(390, 102) << QStringLiteral("lblErrorItemCount");
        QTest::newRow("white score") << QPoint(304, 186) << QStringLiteral("lblTotalMark2");
        // The white box spans y 154 to 219 and the red one 143 to 233. Points at y 148 and 228
        // fall on red outside the white box.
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
        window.setResult({8, 2, 80, Gb("不错")});

        QString hit;
        const ModalOutcome outcome = ExecAndDo(window, [&](QDialog& dialog) {
            // childAt returns the topmost child at the point. The expected name proves the
            // stacking as well as that a click there closes the window.
            QWidget* target = dialog.childAt(point);
            // With no child there, hit stays empty and the comparison below fails.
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
            // 2x + width = 608 puts each box's centre at exactly x 304. Red: 2 * 207 + 194 = 608;
            // white: 2 * 199 + 210 = 608.
            QCOMPARE(2 * box.x() + box.width(), 2 * 304);
            QCOMPARE(score->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
        }
        // The white box is centred 1.5 pixels above the red one.
        const QRect red = window.lblTotalMark1->geometry();
        const QRect white = window.lblTotalMark2->geometry();
        // Doubled centres avoid halves. Red 2 * 143 + 90 = 376, white 2 * 154 + 65 = 373; the
        // difference of 3 is 1.5 px.
        QCOMPARE((2 * red.y() + red.height()) - (2 * white.y() + white.height()), 3);
        // Sibling widgets are painted in child order, so a later child lies over an earlier one.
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
        // The widest caption each label must hold is measured in the label's own font against its
        // width.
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
        // One row per control. A pixel size of 0 marks a control whose box alone is checked.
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
        // Pictures and the button stop after the geometry check. Only the labels' font and colour
        // are checked below.
        if (pixelSize == 0)
            return;
        auto* label = qobject_cast<ByteLabel*>(widget);
        QVERIFY(label);
        QCOMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(label->font().bold(), bold);
        // The text colour comes from the palette's WindowText role.
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        QVERIFY(!label->wordWrap());
        QVERIFY(label->alignment() & Qt::AlignVCenter);
    }

    void screenshots()
    {
        QVERIFY(QDir().mkpath(QStringLiteral(MUHE_SCREENSHOT_DIR)));
        // Grabs the window as it stands, shown or not, and saves it under the screenshot
        // directory.
        auto save = [](QWidget& window, const char* name) {
            return window.grab().save(QStringLiteral(MUHE_SCREENSHOT_DIR "/") + QLatin1String(name));
        };

        TfrmRightWindow right(m_fakes.platform());
        // Grabbed without showing, this is the window as built.
        QVERIFY(save(right, "right-window.png"));

        TfrmErrorWindow wrong(m_fakes.platform());
        wrong.setText(Gb("北京"), {}, false);
        QVERIFY(save(wrong, "wrong-window.png"));

        // As shown: a two-line answer beside its label, and short explanations.
        const auto saveShown = [&](FeedbackWindow& window, const char* name) {
            bool saved = false;
            ExecAndDo(window, [&](QDialog&) {
                saved = save(window, name);
                window.Image1Click();
            });
            return saved;
        };
        wrong.setText(Gb("Ｂ．中华人民共和国第一个五年计划"), {}, false);
        QVERIFY(saveShown(wrong, "wrong-window-two-lines.png"));
        wrong.setText(Gb("Ｃ．北京"), Gb("北京自1949年起为中华人民共和国首都。"), false);
        QVERIFY(saveShown(wrong, "wrong-window-explained.png"));
        right.setText({}, Gb("北京自1949年起为中华人民共和国首都。"), false);
        QVERIFY(saveShown(right, "right-window-explained.png"));

        TfrmTotalMark result(m_fakes.platform());
        result.setResult({8, 2, 80, Gb("成绩优秀，继续保持！")});
        QVERIFY(save(result, "result-window.png"));
    }
};

QTEST_MAIN(TestPictureWindows)
#include "tst_picturewindows.moc"

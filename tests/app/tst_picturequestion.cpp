// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// Questions with a picture on the quiz screen: read from the bank's pictures/ when the
// question comes up, drawn where the layout places it, shown over the whole screen
// at a tap and gone at the next; a picture that cannot be shown is left out, said
// once in the log, and the test goes on.
#include "MainWindowFixture.h"
#include "PictureBank.h"
#include "PicturePreload.h"
#include "QuizFlow.h"
#include "ScreenLayout.h"
#include "TestMain.h"
#include "platform/Fonts.h"
#include "widgets/ByteLabel.h"
#include "widgets/CountdownBanner.h"
#include "widgets/DrawingFontWidths.h"
#include "widgets/FullPictureView.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"
#include "widgets/ShapeFrame.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace muhe::app;
using namespace muhe::app::test;
namespace design = muhe::layout::design;

namespace {

QString ShortQuestion()
{
    return QString::fromUtf8("图中红色圆形标志出现在哪一类道路上？");
}

QString LongQuestion()
{
    QString text = QString::fromUtf8(
        "阅读材料并观察右图：1992年，朱镕基主持推进分税制改革的准备工作，经济学家王旻在一份WTO研究报告中写道："
        "“开放是当代中国的鲜明标识。”此后十年间，我国对外贸易总额年均增长约15.3%，图中所示港口的集装箱吞吐量"
        "增长了约四倍（详见https://www.example.org/port/2001.html）。");
    while (text.size() < 230)
        text += QString::fromUtf8("改革开放是决定当代中国命运的关键一招。");
    return text + QString::fromUtf8("下列理解正确的是（　　）");
}

QStringList ShortAnswers()
{
    return {QString::fromUtf8("城市快速路"), QString::fromUtf8("乡村公路"), QString::fromUtf8("高速公路"),
            QString::fromUtf8("步行街")};
}

QStringList LongAnswers()
{
    return {QString::fromUtf8("对外开放推动了经济发展，港口吞吐量的增长印证了这一点"),
            QString::fromUtf8("分税制改革与对外贸易的增长没有任何联系"), QString::fromUtf8("开放只是权宜之计"),
            QString::fromUtf8("图中港口的增长全部来自国内贸易")};
}

// The window's question and answers as the layout takes them.
std::u32string CodePoints(const QString& text)
{
    const QList<uint> ucs4 = text.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

muhe::layout::QuestionScreen Expected(TfrmMAIN& window, muhe::layout::PictureSize picture)
{
    std::vector<std::u32string> answers;
    for (int n = 1; n <= 4; ++n)
        answers.push_back(CodePoints(Answer(window, n)->text()));
    const DrawingFontWidths widths;
    return muhe::layout::LayOutQuestionScreen(CodePoints(window.lblQuestion->text()), answers, widths,
                                              {window.width(), window.height()}, picture);
}

QRect Box(const design::Rect& rect)
{
    return QRect(rect.x, rect.y, rect.width, rect.height);
}

bool Near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < tolerance;
}

// A picture of one colour, to tell on the screen which picture is shown.
QByteArray Plain(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return Encoded(image, "png");
}

QColor ShownColour(TfrmMAIN& window)
{
    const QImage shown = window.imgQuestionPicture->picture().toImage();
    return shown.pixelColor(shown.rect().center());
}

// The log's lines about pictures.
int PictureLines(const RecordingLog& log)
{
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(),
                                          [](const std::string& line) { return line.rfind("picture ", 0) == 0; }));
}

// A tap where a finger lands, through the window system, so that the control on top
// takes it and the idle watcher sees it.
void TapAt(TfrmMAIN& window, QPoint place)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, place);
}

struct PictureQuestion
{
    QString question;
    QStringList answers;
    QSize pictureSize;
    const char* format; // "jpg" or "png"
};

class PictureFixture : public MainWindowFixture
{
public:
    // Stores the picture in data/pictures/ as a pack does; returns its name.
    std::string addPicture(const QByteArray& bytes, const char* extension)
    {
        std::string name = PictureName(bytes, extension);
        if (!WriteBytes(appPath(QStringLiteral("data/pictures/") + QString::fromStdString(name)), bytes))
            return {};
        return name;
    }

    std::string addScene(QSize size, const char* extension)
    {
        return addPicture(Encoded(Scene(size), extension), extension);
    }

    // Starts on a screen of the logical size and begins a test.
    void startTest(QSize logical, const QByteArray& settings = "[system]\ntestcount=1\n")
    {
        fakes.screen.screenSize = logical;
        writeSettings(settings);
        start();
        main->resize(logical);
        QTRY_COMPARE(main->size(), logical);
        main->btnStart->click();
    }

    QString picturePath(const std::string& name) const
    {
        return appPath(QStringLiteral("data/pictures/") + QString::fromStdString(name));
    }
};

const QColor kBlue(30, 60, 200);
const QColor kGreen(40, 170, 60);

// A test of two questions, a landscape blue picture and an upright green one, begun
// on a screen of the logical size; says which picture the second question shows.
struct TwoPictures
{
    std::string next;
    QColor nextColour;
    std::string first;
    QColor firstColour;
};

TwoPictures StartTwoPictures(PictureFixture& fixture, QSize logical)
{
    const std::string blue = fixture.addPicture(Plain({1600, 900}, kBlue), "png");
    const std::string green = fixture.addPicture(Plain({900, 1400}, kGreen), "png");
    fixture.writeBank(
        {PictureLine(ShortQuestion(), ShortAnswers(), blue), PictureLine(LongQuestion(), LongAnswers(), green)});
    fixture.startTest(logical, "[system]\ntestcount=2\n");
    // The right window waits for its tap: the read-ahead has the window's time.
    fixture.rightWindow->Timer1->setInterval(3600 * 1000);
    if (Near(ShownColour(*fixture.main), kBlue))
        return {green, kGreen, blue, kBlue};
    return {blue, kBlue, green, kGreen};
}

} // namespace

class TestPictureQuestion final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutes(); }

    void pictureIsDrawnWhereTheLayoutPlacesIt_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("logical"); // as the zoom the quiz picks for the screen lays it out
        const struct
        {
            const char* name;
            QSize logical;
        } screens[] = {{"1024x720", {1024, 720}}, {"1280x800", {1280, 800}}, {"3840x2160", {1280, 720}}};
        for (const auto& screen : screens) {
            QTest::addRow("landscape-%s", screen.name)
                << ShortQuestion() << ShortAnswers() << QSize(1600, 1000) << QStringLiteral("jpg") << screen.logical;
            QTest::addRow("portrait-%s", screen.name)
                << ShortQuestion() << ShortAnswers() << QSize(900, 1400) << QStringLiteral("png") << screen.logical;
            QTest::addRow("long-question-%s", screen.name)
                << LongQuestion() << LongAnswers() << QSize(1600, 1000) << QStringLiteral("jpg") << screen.logical;
        }
    }

    void pictureIsDrawnWhereTheLayoutPlacesIt()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, answers);
        QFETCH(QSize, picture);
        QFETCH(QString, format);
        QFETCH(QSize, logical);
        PictureFixture fixture;
        const std::string name = fixture.addScene(picture, qPrintable(format));
        fixture.writeBank({PictureLine(question, answers, name)});
        fixture.startTest(logical);
        TfrmMAIN& window = *fixture.main;
        QCOMPARE(window.lblQuestion->text(), question);

        // Where the one layout routine puts it, at most twice its pixels.
        const muhe::layout::QuestionScreen expected =
            Expected(window, muhe::layout::PictureLimit(picture.width(), picture.height(), 1.0));
        PictureBox& shown = *window.imgQuestionPicture;
        QVERIFY(shown.isVisible());
        QCOMPARE(shown.geometry(), Box(expected.picture));
        QCOMPARE(window.lblQuestion->geometry(), Box(expected.question.area));
        for (int n = 1; n <= 4; ++n) {
            QCOMPARE(Answer(window, n)->geometry(), Box(expected.answers[static_cast<std::size_t>(n - 1)].area));
            QVERIFY(Answer(window, n)->geometry().right() + design::kPictureGap < shown.x());
        }
        QVERIFY(window.shpQuestionBorder->geometry().right() < shown.x());
        // Decoded at the size it is drawn, its aspect kept; never below the texts' floor.
        QCOMPARE(shown.picture().size(), shown.size());
        QVERIFY(std::abs(shown.width() * picture.height() - shown.height() * picture.width()) <=
                std::max(picture.width(), picture.height()));
        QVERIFY(window.lblQuestion->lines().font.pixelSize() >= design::kFloorPixels);
        QVERIFY(window.spbtnAnswer1->lines().font.pixelSize() >= design::kFloorPixels);
        if (question == ShortQuestion()) {
            QVERIFY(window.lblQuestion->lines().font.pixelSize() >= design::kPictureTextPixels);
            QVERIFY(shown.height() >= 300);
        }

        const QImage shot = window.grab().toImage();
        QVERIFY(Near(shot.pixelColor(shown.geometry().center()), kSceneMiddle));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(shot.save(ScreenshotPath(QStringLiteral("picture-question-") + tag + QStringLiteral(".png"))));
        // The picture over the whole screen, for the landscape and the portrait one.
        if (!tag.startsWith(QLatin1String("long"))) {
            TapAt(window, shown.geometry().center());
            QVERIFY(window.isPictureFullScreen());
            QVERIFY(window.grab().save(
                ScreenshotPath(QStringLiteral("picture-full-screen-") + tag + QStringLiteral(".png"))));
        }
        window.hide();
    }

    // The picture fills the screen at a tap, aspect kept and black around, takes no
    // answer while it is up, and goes at the next tap; then the question answers as before.
    void fullScreenUntilTheNextTap_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("barsAbove"); // black above and below, else left and right
        QTest::newRow("landscape") << QSize(1600, 1000) << true;
        QTest::newRow("portrait") << QSize(900, 1400) << false;
    }

    void fullScreenUntilTheNextTap()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, barsAbove);
        PictureFixture fixture;
        const std::string name = fixture.addScene(picture, "jpg");
        fixture.writeBank(
            {PictureLine(ShortQuestion(), ShortAnswers(), name), PictureLine(LongQuestion(), LongAnswers(), name)});
        fixture.startTest({1024, 720}, "[system]\ntestcount=2\n");
        TfrmMAIN& window = *fixture.main;
        QuizFlow& flow = *fixture.flow;

        TapAt(window, window.imgQuestionPicture->geometry().center());
        QCOMPARE(flow.state(), QuizFlow::State::Picture);
        FullPictureView& view = *window.fullPicture;
        QVERIFY(view.isVisible());
        QCOMPARE(view.geometry(), window.rect());
        const QRect drawn = view.pictureRect();
        QCOMPARE(drawn.center(), window.rect().center());
        QVERIFY(barsAbove ? drawn.width() == window.width() : drawn.height() == window.height());
        QVERIFY(std::abs(drawn.width() * picture.height() - drawn.height() * picture.width()) <=
                std::max(picture.width(), picture.height()));
        QCOMPARE(view.picture().size(), drawn.size());
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(window.width() - 3, window.height() - 3), QColor(Qt::black));
        QVERIFY(Near(shot.pixelColor(drawn.center()), kSceneMiddle));

        // Keys and the operator's Ctrl+S do nothing; an answer line's place is the picture's.
        for (const Qt::Key key : {Qt::Key_1, Qt::Key_A, Qt::Key_4, Qt::Key_Return, Qt::Key_Space})
            QTest::keyClick(&window, key);
        QVERIFY(window.shpSelectAQuestion->isHidden());
        QCOMPARE(flow.state(), QuizFlow::State::Picture);
        QCOMPARE(window.lblRightCount->caption(), std::string("0"));
        QCOMPARE(window.lblErrorCount->caption(), std::string("0"));
        TapAt(window, window.spbtnAnswer1->geometry().center());
        QVERIFY(!window.isPictureFullScreen());
        QCOMPARE(flow.state(), QuizFlow::State::Answering);
        QCOMPARE(window.lblRightCount->caption(), std::string("0"));
        QVERIFY(window.shpSelectAQuestion->isHidden());

        // The answer path as before: the right answer counts, the next question comes.
        TapAt(window, Choose(window, true)->geometry().center());
        QVERIFY(fixture.settled());
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        QVERIFY(window.imgQuestionPicture->isVisible());
        window.hide();
    }

    // The idle countdown shows over the full picture, and its end takes the kiosk to the
    // start screen from there.
    void idleReturnsFromTheFullPicture()
    {
        PictureFixture fixture;
        const std::string name = fixture.addScene({1600, 1000}, "jpg");
        fixture.writeBank(
            {PictureLine(ShortQuestion(), ShortAnswers(), name), PictureLine(LongQuestion(), LongAnswers(), name)});
        fixture.startTest({1024, 720}, "[system]\ntestcount=1\nidle=30\n");
        TfrmMAIN& window = *fixture.main;
        TapAt(window, window.imgQuestionPicture->geometry().center());
        QCOMPARE(fixture.flow->state(), QuizFlow::State::Picture);

        fixture.passTime(25000);
        QVERIFY(window.lblCountdown->isVisible());
        QWidget* onTop = window.childAt(window.lblCountdown->geometry().center());
        QVERIFY(onTop == window.lblCountdown || window.lblCountdown->isAncestorOf(onTop));
        QVERIFY(window.isPictureFullScreen());
        QVERIFY(window.grab().save(ScreenshotPath(QStringLiteral("picture-full-screen-countdown-1024x720.png"))));
        fixture.passTime(6000);
        QTRY_COMPARE(fixture.flow->state(), QuizFlow::State::Start);
        QVERIFY(!window.isOnQuizScreen());
        QVERIFY(!window.isPictureFullScreen());
        QVERIFY(window.imgQuestionPicture->isHidden());
        QVERIFY(window.btnStart->isVisible());

        // The next test starts as any does, and its picture comes up again.
        window.btnStart->click();
        QVERIFY(window.imgQuestionPicture->isVisible());
        window.hide();
    }

    // A picture is read when its question comes up: one put in place after the start
    // is shown.
    void pictureIsReadWhenItsQuestionIsShown()
    {
        PictureFixture fixture;
        const QByteArray bytes = Encoded(Scene({800, 600}), "jpg");
        const std::string name = PictureName(bytes, "jpg");
        fixture.writeBank(
            {PictureLine(ShortQuestion(), ShortAnswers(), name), PictureLine(LongQuestion(), LongAnswers(), name)});
        fixture.startTest({1024, 720});
        TfrmMAIN& window = *fixture.main;
        QVERIFY(window.imgQuestionPicture->isHidden());
        QVERIFY(fixture.fakes.log.has("picture " + name + " not shown: pictures/ missing"));

        fixture.addPicture(bytes, "jpg");
        window.btnRestart->click();
        window.btnStart->click();
        QVERIFY(window.imgQuestionPicture->isVisible());
        QCOMPARE(window.imgQuestionPicture->picture().size(), window.imgQuestionPicture->size());
        window.hide();
    }

    // Missing, damaged, too large or reached through a link: the question is shown
    // without it, as laid out for no picture, one log line says why, and the test goes on.
    void pictureThatCannotBeShownIsLeftOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("logged"); // the reason, after "not shown: "
        QTest::newRow("missing") << "missing"
                                 << "the file missing";
        QTest::newRow("damaged") << "damaged"
                                 << "damaged: its bytes do not match its name";
        QTest::newRow("cut short, renamed to match") << "cut"
                                                     << "damaged: it does not decode";
        QTest::newRow("not a picture") << "noise"
                                       << "damaged: not a JPEG";
        QTest::newRow("too large") << "large"
                                   << "too large: 4000 x 100";
        QTest::newRow("link in pictures/") << "link"
                                           << "the file is a symbolic link";
        QTest::newRow("pictures/ a link") << "folder-link"
                                          << "pictures/ is a symbolic link or no folder";
        QTest::newRow("a FIFO") << "fifo"
                                << "not a regular file";
    }

    void pictureThatCannotBeShownIsLeftOut()
    {
        QFETCH(QString, kind);
        QFETCH(QString, logged);
        PictureFixture fixture;
        const QByteArray good = Encoded(Scene({800, 600}), "jpg");
        std::string name = PictureName(good, "jpg");
        const QString pictures = fixture.appPath(QStringLiteral("data/pictures/"));
        const QString elsewhere = fixture.appPath(QStringLiteral("elsewhere/"));
        if (kind == QLatin1String("missing")) {
            QDir().mkpath(pictures);
        } else if (kind == QLatin1String("damaged")) {
            QByteArray bytes = good;
            bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
            QVERIFY(WriteBytes(pictures + QString::fromStdString(name), bytes));
        } else if (kind == QLatin1String("cut")) {
            // The name matches the bytes: only the decoder can tell.
            name = fixture.addPicture(Encoded(Scene({800, 600}), "png").left(3000), "png");
        } else if (kind == QLatin1String("noise")) {
            name = fixture.addPicture(QByteArray(5000, 'x'), "jpg");
        } else if (kind == QLatin1String("large")) {
            name = fixture.addPicture(Encoded(Scene({4000, 100}), "png"), "png");
        } else if (kind == QLatin1String("link")) {
            QVERIFY(WriteBytes(elsewhere + QString::fromStdString(name), good));
            QDir().mkpath(pictures);
            QVERIFY(QFile::link(elsewhere + QString::fromStdString(name), pictures + QString::fromStdString(name)));
        } else if (kind == QLatin1String("folder-link")) {
            QVERIFY(WriteBytes(elsewhere + QString::fromStdString(name), good));
            QDir().mkpath(fixture.appPath(QStringLiteral("data")));
            QVERIFY(QFile::link(fixture.appPath(QStringLiteral("elsewhere")),
                                fixture.appPath(QStringLiteral("data/pictures"))));
        } else if (kind == QLatin1String("fifo")) {
            QDir().mkpath(pictures);
            QCOMPARE(::mkfifo(QFile::encodeName(pictures + QString::fromStdString(name)).constData(), 0600), 0);
        }
        // Two questions name it: both are shown without it, the log says it once.
        fixture.writeBank(
            {PictureLine(ShortQuestion(), ShortAnswers(), name), PictureLine(LongQuestion(), LongAnswers(), name)});
        fixture.startTest({1024, 720}, "[system]\ntestcount=2\n");
        TfrmMAIN& window = *fixture.main;
        for (int position = 1; position <= 2; ++position) {
            QVERIFY(window.isOnQuizScreen());
            QVERIFY(window.imgQuestionPicture->isHidden());
            const muhe::layout::QuestionScreen plain = Expected(window, {});
            QCOMPARE(window.lblQuestion->geometry(), Box(plain.question.area));
            for (int n = 1; n <= 4; ++n)
                QCOMPARE(Answer(window, n)->geometry(), Box(plain.answers[static_cast<std::size_t>(n - 1)].area));
            if (position == 2)
                fixture.whileModal(fixture.totalMark.get(), [&] { fixture.totalMark->btnQuitClick(); });
            fixture.tap(Choose(window, true));
        }
        QCOMPARE(window.lblRightCount->caption(), std::string("2"));
        int lines = 0;
        for (const std::string& line : fixture.fakes.log.lines) {
            if (line.rfind("picture ", 0) == 0) {
                ++lines;
                QCOMPARE(QString::fromStdString(line).section(QStringLiteral(" not shown: "), 1).left(logged.size()),
                         logged);
            }
        }
        QCOMPARE(lines, 1);
        window.hide();
    }

    // While the feedback window is up, the next question's picture is read and decoded
    // off the window's thread, for the place it gets: the question shows that picture,
    // though its file went away meanwhile, and nothing is logged.
    void nextPictureIsReadAhead_data()
    {
        QTest::addColumn<QSize>("logical");
        QTest::newRow("1024x720") << QSize(1024, 720);
        QTest::newRow("3840x2160") << QSize(1280, 720);
    }

    void nextPictureIsReadAhead()
    {
        QFETCH(QSize, logical);
        PictureFixture fixture;
        const TwoPictures pictures = StartTwoPictures(fixture, logical);
        TfrmMAIN& window = *fixture.main;
        QVERIFY(window.imgQuestionPicture->isVisible());
        QVERIFY(Near(ShownColour(window), pictures.firstColour));
        bool readAhead = false;
        fixture.whileModal(fixture.rightWindow.get(), [&] {
            readAhead = QTest::qWaitFor([&] { return window.picturePreload().ready(); }, 5000);
            QFile::remove(fixture.picturePath(pictures.next));
            fixture.rightWindow->Image1Click();
        });
        fixture.tap(Choose(window, true));
        QVERIFY(readAhead);
        QCOMPARE(window.lblCurrentPos->caption(), std::string("2"));
        const PictureBox& shown = *window.imgQuestionPicture;
        QVERIFY(shown.isVisible());
        QVERIFY(Near(ShownColour(window), pictures.nextColour));
        QCOMPARE(shown.picture().size(), shown.size());
        // Its place is the one the layout gives the question shown.
        const QSize stored = pictures.nextColour == kBlue ? QSize(1600, 900) : QSize(900, 1400);
        QCOMPARE(shown.geometry(),
                 Box(Expected(window, muhe::layout::PictureLimit(stored.width(), stored.height(), 1.0)).picture));
        QCOMPARE(PictureLines(fixture.fakes.log), 0);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(
            window.grab().save(ScreenshotPath(QStringLiteral("picture-read-ahead-") + tag + QStringLiteral(".png"))));
        // Over the whole screen from the same file.
        TapAt(window, shown.geometry().center());
        QVERIFY(window.isPictureFullScreen());
        window.hide();
    }

    // A picture read ahead for a test that was left (the idle return, an error) is
    // dropped: the next test reads its pictures afresh, and one damaged meanwhile is
    // refused as it would be without the read-ahead.
    void readAheadOfALeftTestIsDropped_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("idle") << static_cast<int>(QuizFlow::Leave::Idle);
        QTest::newRow("error") << static_cast<int>(QuizFlow::Leave::Error);
    }

    void readAheadOfALeftTestIsDropped()
    {
        QFETCH(int, reason);
        PictureFixture fixture;
        const TwoPictures pictures = StartTwoPictures(fixture, {1024, 720});
        TfrmMAIN& window = *fixture.main;
        bool readAhead = false;
        fixture.whileModal(fixture.rightWindow.get(), [&] {
            readAhead = QTest::qWaitFor([&] { return window.picturePreload().ready(); }, 5000);
            fixture.flow->leave(static_cast<QuizFlow::Leave>(reason));
            if (fixture.rightWindow->isVisible())
                fixture.rightWindow->Image1Click();
        });
        fixture.tap(Choose(window, true));
        QVERIFY(readAhead);
        QVERIFY(!window.isOnQuizScreen());
        QVERIFY(!window.picturePreload().ready());

        QByteArray damaged =
            Plain(pictures.nextColour == kBlue ? QSize(1600, 900) : QSize(900, 1400), pictures.nextColour);
        damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
        QVERIFY(WriteBytes(fixture.picturePath(pictures.next), damaged));
        window.btnStart->click();
        int shown = 0;
        for (int position = 1; position <= 2; ++position) {
            if (window.imgQuestionPicture->isVisible()) {
                ++shown;
                QVERIFY(Near(ShownColour(window), pictures.firstColour));
            }
            fixture.whileModal(fixture.rightWindow.get(), [&] { fixture.rightWindow->Image1Click(); });
            if (position == 2)
                fixture.whileModal(fixture.totalMark.get(), [&] { fixture.totalMark->btnQuitClick(); });
            fixture.tap(Choose(window, true));
        }
        QCOMPARE(shown, 1);
        QVERIFY(fixture.fakes.log.has("picture " + pictures.next + " not shown: damaged: its bytes do not match"));
        QCOMPARE(PictureLines(fixture.fakes.log), 1);
        window.hide();
    }

    // A read-ahead that fails (the file decodes to nothing) is dropped without a word:
    // the question reads its picture as it would without one, which leaves it out and
    // logs it once.
    void failedReadAheadFallsBackToTheQuestionsOwnRead()
    {
        PictureFixture fixture;
        const std::string cut = fixture.addPicture(Encoded(Scene({800, 600}), "png").left(3000), "png");
        const std::string good = fixture.addPicture(Plain({1600, 900}, kBlue), "png");
        fixture.writeBank(
            {PictureLine(ShortQuestion(), ShortAnswers(), cut), PictureLine(LongQuestion(), LongAnswers(), good)});
        fixture.startTest({1024, 720}, "[system]\ntestcount=2\n");
        fixture.rightWindow->Timer1->setInterval(3600 * 1000);
        TfrmMAIN& window = *fixture.main;
        const bool cutFirst = window.imgQuestionPicture->isHidden();
        QSignalSpy over(&window.picturePreload(), &PicturePreload::finished);
        fixture.whileModal(fixture.rightWindow.get(), [&] {
            QVERIFY(QTest::qWaitFor([&] { return !over.isEmpty(); }, 5000));
            fixture.rightWindow->Image1Click();
        });
        fixture.tap(Choose(window, true));
        QCOMPARE(over.size(), 1);
        // The cut picture's read-ahead failed; the good one's was used.
        QCOMPARE(over.at(0).at(0).toBool(), cutFirst);
        QCOMPARE(window.imgQuestionPicture->isVisible(), cutFirst);
        QCOMPARE(PictureLines(fixture.fakes.log), 1);
        QVERIFY(fixture.fakes.log.has("picture " + cut + " not shown: damaged: it does not decode"));
        window.hide();
    }
};

MUHE_GUI_TEST_MAIN(TestPictureQuestion)
#include "tst_picturequestion.moc"

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The whole program at a zoom: run as "tst_zoom WIDTHxHEIGHT", it takes the factor the
// auto zoom chooses for such a screen, sets it the way the program does before the
// application object exists, and plays a test by clicks at logical places.
#include "Look.h"
#include "MainWindowFixture.h"
#include "PictureBank.h"
#include "ScreenLayout.h"
#include "platform/Fonts.h"
#include "platform/Zoom.h"
#include "quiz/Judging.h"
#include "settings/OperatorSettings.h"
#include "settings/Zoom.h"
#include "widgets/ByteLabel.h"
#include "widgets/DrawingFontWidths.h"
#include "widgets/FullPictureView.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"
#include "widgets/ShapeFrame.h"

#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

QRect Placed(QRect designBox, unsigned anchors, QSize client)
{
    return AnchorLayout::place(designBox, anchors, TfrmMAIN::kDesignClientSize, client);
}

// A click where a player's finger would land: through the window system at a place in
// the window, in logical pixels, so that Qt finds the control under it.
void ClickAt(QWidget& window, QPoint place)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, place);
}

// Factors that the run before the application object found, for the record.
double gProbedAutoFactor = 0;
double gFixedFactor = 0;
bool gFixedLowered = false;

} // namespace

class TestZoom final : public QObject
{
    Q_OBJECT

public:
    TestZoom(QSize screen, double factor) : m_screen(screen), m_factor(factor) {}

private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutes(); }

    void readsTheSettingBeforeTheApplicationExists()
    {
        // The offscreen display is 800 x 800 device pixels: auto asked it and chose 1,
        // and 250 % was lowered to 1, since that screen holds no zoom at all (the
        // window then refuses it).
        QCOMPARE(gProbedAutoFactor, 1.0);
        QCOMPARE(gFixedFactor, 1.0);
        QVERIFY(gFixedLowered);
        // The application object made after the question takes the factor set for it.
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), m_factor);
    }

    void picksTheNearestPicture()
    {
        QCOMPARE(PictureScaleFor(1.0), 1);
        QCOMPARE(PictureScaleFor(1.25), 1);
        QCOMPARE(PictureScaleFor(1.5), 2);
        QCOMPARE(PictureScaleFor(2.0), 2);
        QCOMPARE(PictureScaleFor(2.5), 3);
        QCOMPARE(PictureScaleFor(4.0), 3);
        const QPixmap banner = BuiltInPicture(QStringLiteral("banner"));
        QCOMPARE(banner.devicePixelRatio(), qreal(PictureScaleFor(m_factor)));
        QCOMPARE(banner.size(), QSize(500, 132) * PictureScaleFor(m_factor));
        QCOMPARE(banner.deviceIndependentSize().toSize(), QSize(500, 132));
    }

    void playsATestByClicksAtLogicalPlaces()
    {
        const QSize logical(qRound(m_screen.width() / m_factor), qRound(m_screen.height() / m_factor));
        MainWindowFixture fixture;
        fixture.fakes.screen.screenSize = logical;
        fixture.writeBank(Bank(20));
        fixture.writeSettings("[system]\ntestcount=3\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(logical);
        QTRY_COMPARE(window.size(), logical);

        // Laid out as the design lays itself out for a screen of the logical size.
        QCOMPARE(window.spbtnAnswer1->geometry(),
                 Placed(QRect(216, 314, 763, 70), AnchorLeft | AnchorTop | AnchorRight, logical));
        QCOMPARE(window.btnRestart->geometry(), Placed(QRect(818, 617, 161, 57), AnchorRight | AnchorBottom, logical));

        ClickAt(window, Placed(QRect(666, 497, 297, 153), AnchorRight | AnchorBottom, logical).center());
        QCOMPARE(window.lblTestCount->caption(), std::string("3"));

        bool resultShown = false;
        for (int position = 1; position <= 3; ++position) {
            const bool answerRight = position != 2;
            int chosen = 0;
            for (int n = 1; n <= 4 && chosen == 0; ++n) {
                const auto* line = window.findChild<ByteLabel*>(QStringLiteral("spbtnAnswer%1").arg(n));
                if (muhe::IsRightAnswer(line->caption(), window.lblRightAnswer->caption()) == answerRight)
                    chosen = n;
            }
            QVERIFY(chosen > 0);
            const QRect designLines[] = {
                {216, 314, 763, 70}, {216, 395, 763, 70}, {214, 472, 765, 70}, {214, 552, 765, 70}};
            const QRect line = Placed(designLines[chosen - 1], AnchorLeft | AnchorTop | AnchorRight, logical);
            if (position == 3) {
                fixture.whileModal(fixture.totalMark.get(), [&] {
                    resultShown = true;
                    QCOMPARE(fixture.totalMark->lblTotalMark2->caption(), std::string("66"));
                    // The result window is zoomed too: its logical size is the design's.
                    QCOMPARE(fixture.totalMark->size(), QSize(473, 290));
                    QCOMPARE(fixture.totalMark->grab().size(), QSize(473, 290) * m_factor);
                    ClickAt(*fixture.totalMark, QPoint(100, 150));
                });
            }
            // Near the right end of the line, where a long line's text would end.
            ClickAt(window, QPoint(line.right() - 20, line.center().y()));
            QVERIFY(fixture.settled());
            if (position < 3) {
                QCOMPARE(window.lblCurrentPos->caption(), std::to_string(position + 1));
                // The hand stays at the clicked line's place only while judging; the next question clears it.
            }
        }
        QVERIFY(resultShown);
        QCOMPARE(window.lblRightCount->caption(), std::string("2"));
        QCOMPARE(window.lblErrorCount->caption(), std::string("1"));
        QVERIFY(!window.btnStart->isHidden());
        window.hide();
    }

    void writesQuizScreenshot()
    {
        const QSize logical(qRound(m_screen.width() / m_factor), qRound(m_screen.height() / m_factor));
        MainWindowFixture fixture;
        fixture.fakes.screen.screenSize = logical;
        fixture.writeBank({Gb("下列哪一项是我国古代四大发明之一？■Ａ.活字印刷术||Ｂ.蒸汽机||Ｃ.电话||Ｄ."
                              "望远镜■活字印刷术")});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(logical);
        window.btnStart->click();
        window.showHand(1);
        const QPixmap shot = window.grab();
        // Every device pixel of the screen, not a small picture blown up.
        QCOMPARE(shot.size(), m_screen);
        const QString name = QStringLiteral("quiz-screen-zoom-%1x%2.png").arg(m_screen.width()).arg(m_screen.height());
        QVERIFY(shot.save(ScreenshotPath(name)));
        window.hide();
    }

    // A picture under the zoom: where the layout puts it for the zoom, at most twice its
    // pixels, decoded at the device pixels it covers; over the whole screen at a tap.
    void drawsAPictureAtTheDevicePixels()
    {
        const QSize logical(qRound(m_screen.width() / m_factor), qRound(m_screen.height() / m_factor));
        MainWindowFixture fixture;
        fixture.fakes.screen.screenSize = logical;
        const QSize stored(480, 360);
        const QByteArray bytes = Encoded(Scene(stored), "jpg");
        const std::string name = PictureName(bytes, "jpg");
        QVERIFY(WriteBytes(fixture.appPath(QStringLiteral("data/pictures/") + QString::fromStdString(name)), bytes));
        const QString question = QString::fromUtf8("图中红色圆形标志出现在哪一类道路上？");
        const QStringList answers{QString::fromUtf8("城市快速路"), QString::fromUtf8("乡村公路"),
                                  QString::fromUtf8("高速公路"), QString::fromUtf8("步行街")};
        fixture.writeBank({PictureLine(question, answers, name)});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(logical);
        QTRY_COMPARE(window.size(), logical);
        window.btnStart->click();

        std::vector<std::u32string> texts;
        for (int n = 1; n <= 4; ++n) {
            const QList<uint> ucs4 =
                window.findChild<ByteLabel*>(QStringLiteral("spbtnAnswer%1").arg(n))->text().toUcs4();
            texts.emplace_back(ucs4.begin(), ucs4.end());
        }
        const QList<uint> asked = window.lblQuestion->text().toUcs4();
        const DrawingFontWidths widths;
        const muhe::layout::QuestionScreen expected = muhe::layout::LayOutQuestionScreen(
            std::u32string(asked.begin(), asked.end()), texts, widths, {logical.width(), logical.height()},
            muhe::layout::PictureLimit(stored.width(), stored.height(), m_factor));
        const PictureBox& shown = *window.imgQuestionPicture;
        QCOMPARE(shown.geometry(),
                 QRect(expected.picture.x, expected.picture.y, expected.picture.width, expected.picture.height));
        QCOMPARE(shown.picture().devicePixelRatio(), m_factor);
        QCOMPARE(shown.picture().size(), (QSizeF(shown.size()) * m_factor).toSize());
        QVERIFY(shown.picture().width() <= 2 * stored.width());
        QVERIFY(shown.picture().height() <= 2 * stored.height());
        const QPixmap shot = window.grab();
        QCOMPARE(shot.size(), m_screen);
        QVERIFY(shot.save(ScreenshotPath(
            QStringLiteral("picture-question-zoom-%1x%2.png").arg(m_screen.width()).arg(m_screen.height()))));

        ClickAt(window, shown.geometry().center());
        QVERIFY(window.isPictureFullScreen());
        // Every device pixel of the screen's height, 4:3, black left and right.
        QCOMPARE(window.fullPicture->picture().size(), QSize(m_screen.height() * 4 / 3, m_screen.height()));
        QVERIFY(window.grab().save(ScreenshotPath(
            QStringLiteral("picture-full-screen-zoom-%1x%2.png").arg(m_screen.width()).arg(m_screen.height()))));
        ClickAt(window, QPoint(5, 5));
        QVERIFY(!window.isPictureFullScreen());
        window.hide();
    }

    // The question's frame under the zoom: all four sides drawn, and the text clear
    // of it, for a question at its design size and for one of 200 characters.
    void questionFrameIsWholeAndClearOfTheText_data()
    {
        QTest::addColumn<QString>("question");
        QTest::newRow("short") << QString::fromUtf8("下列哪一项是我国古代四大发明之一？");
        QString material = QString::fromUtf8(
            "阅读材料：1992年，朱镕基主持推进分税制改革的准备工作，中央与地方的财政关系由此理顺；经济学家王旻、"
            "李喆在一份WTO研究报告中写道：“开放是当代中国的鲜明标识。”此后十年间，我国对外贸易总额年均增长约"
            "15.3%，外商直接投资累计超过4000亿美元。");
        while (material.size() < 185)
            material += QString::fromUtf8("改革开放是决定当代中国命运的关键一招。");
        QTest::newRow("200") << material.left(185) + QString::fromUtf8("下列理解正确的是（　　）");
    }

    void questionFrameIsWholeAndClearOfTheText()
    {
        QFETCH(QString, question);
        const QSize logical(qRound(m_screen.width() / m_factor), qRound(m_screen.height() / m_factor));
        MainWindowFixture fixture;
        fixture.fakes.screen.screenSize = logical;
        fixture.writeBank(
            {ToGb(question + QString::fromUtf8("■Ａ.活字印刷术||Ｂ.蒸汽机||Ｃ.电话||Ｄ.望远镜■活字印刷术"))});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(logical);
        QTRY_COMPARE(window.size(), logical);
        window.btnStart->click();
        const QRect frame = window.shpQuestionBorder->geometry();
        const QRect text = window.lblQuestion->geometry();
        const QImage shot = window.grab().toImage();
        const QString name = QStringLiteral("question-frame-%1-zoom-%2x%3.png")
                                 .arg(QString::fromLatin1(QTest::currentDataTag()))
                                 .arg(m_screen.width())
                                 .arg(m_screen.height());
        QVERIFY(shot.save(ScreenshotPath(name)));

        const QColor pen = window.shpQuestionBorder->penColor();
        // A side is drawn where some device pixel of its logical pixel has the pen's colour.
        const auto drawnAt = [&](QPoint logicalPixel) {
            const QRect device(
                QPoint(static_cast<int>(logicalPixel.x() * m_factor), static_cast<int>(logicalPixel.y() * m_factor)),
                QSize(static_cast<int>(std::ceil(m_factor)), static_cast<int>(std::ceil(m_factor))));
            for (int y = device.top(); y <= device.bottom(); ++y) {
                for (int x = device.left(); x <= device.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (std::abs(c.red() - pen.red()) + std::abs(c.green() - pen.green()) +
                            std::abs(c.blue() - pen.blue()) <
                        40)
                        return true;
                }
            }
            return false;
        };
        for (const int x : {frame.left() + 20, frame.center().x(), frame.right() - 20}) {
            QVERIFY2(drawnAt({x, frame.top()}), "top side");
            QVERIFY2(drawnAt({x, frame.bottom()}), "bottom side");
        }
        for (const int y : {frame.top() + 10, frame.center().y(), frame.bottom() - 10}) {
            QVERIFY2(drawnAt({frame.left(), y}), "left side");
            QVERIFY2(drawnAt({frame.right(), y}), "right side");
        }
        QVERIFY(frame.contains(text));
        QVERIFY2(text.left() - frame.left() >= 6 && frame.right() - text.right() >= 6,
                 qPrintable(QStringLiteral("text %1..%2 in frame %3..%4")
                                .arg(text.left())
                                .arg(text.right())
                                .arg(frame.left())
                                .arg(frame.right())));
        window.hide();
    }

    // A material question of 1,300 characters under the zoom: drawn at no less than
    // 16 px before the zoom, and its end reachable with the wheel.
    void longQuestionScrollsToItsEnd()
    {
        const QSize logical(qRound(m_screen.width() / m_factor), qRound(m_screen.height() / m_factor));
        MainWindowFixture fixture;
        fixture.fakes.screen.screenSize = logical;
        const QString sentence =
            QString::fromUtf8("1978年12月，十一届三中全会作出了实行改革开放的历史性决策，朱镕基等人推进了"
                              "分税制改革（详见https://www.example.org/report.html）。");
        QString question = QString::fromUtf8("阅读下面的材料：");
        while (question.size() < 1280)
            question += sentence;
        question += QString::fromUtf8("下列选项对这段文字理解正确的是");
        fixture.writeBank({ToGb(question + QString::fromUtf8("■Ａ.改革开放||Ｂ.分税制||Ｃ.家庭联产承包||Ｄ."
                                                             "经济特区■改革开放"))});
        fixture.writeSettings("[system]\ntestcount=1\n");
        fixture.start();
        TfrmMAIN& window = *fixture.main;
        window.resize(logical);
        QTRY_COMPARE(window.size(), logical);
        window.btnStart->click();
        ByteLabel& label = *window.lblQuestion;
        QVERIFY(label.lines().font.pixelSize() >= 16);
        QVERIFY(label.scrollRange() > 0);
        for (int turn = 0; turn < 200 && label.scrollOffset() < label.scrollRange(); ++turn) {
            const QPointF at(label.width() / 2.0, label.height() / 2.0);
            QWheelEvent wheel(at, label.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&label, &wheel);
        }
        QVERIFY(label.rect().contains(label.lineRect(label.lines().lines.size() - 1)));
        QVERIFY(label.lines().lines.back().endsWith(QString::fromUtf8("正确的是")));
        const QString name =
            QStringLiteral("long-question-zoom-%1x%2-end.png").arg(m_screen.width()).arg(m_screen.height());
        QVERIFY(window.grab().save(ScreenshotPath(name)));
        window.hide();
    }

private:
    QSize m_screen;
    double m_factor;
};

int main(int argc, char** argv)
{
    // The screen this run stands for, as the first argument.
    int width = 0;
    int height = 0;
    if (argc < 2 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: tst_zoom WIDTHxHEIGHT [test options]\n");
        return 2;
    }
    argv[1] = argv[0];
    --argc;
    ++argv;

    QTemporaryDir folder;
    const std::string settings = QDir(folder.path()).filePath(QStringLiteral("ThSysOption.dat")).toStdString();
    QFile file(QString::fromStdString(settings));
    if (!file.open(QIODevice::WriteOnly) || file.write("[system]\nzoom=auto\n") < 0)
        return 2;
    file.close();
    gProbedAutoFactor = ZoomForThisRun(argc, argv, muhe::LoadOperatorSettings(settings).values.zoom).factor;
    if (!file.open(QIODevice::WriteOnly) || file.write("[system]\nzoom=250\n") < 0)
        return 2;
    file.close();
    const muhe::ZoomChoice fixed = ZoomForThisRun(argc, argv, muhe::LoadOperatorSettings(settings).values.zoom);
    gFixedFactor = fixed.factor;
    gFixedLowered = fixed.lowered;

    const double factor = muhe::ChooseZoomFactor(muhe::ParseZoom("auto"), width, height);
    SetZoomFactor(factor);
    QApplication application(argc, argv);
    TestZoom test(QSize(width, height), factor);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zoom.moc"

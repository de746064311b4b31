// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The quiz and the bank tool lay a text out alike: the quiz with the widths of
// its drawing fonts, the tool with those of the same font files read through
// fontconfig and FreeType. For a bank of generated questions of every length and
// mix, every verdict (fits, scrolls, the sizes, the lines) is the same.
#include "FontFileWidths.h"
#include "ScreenLayout.h"
#include "platform/Fonts.h"
#include "widgets/DrawingFontWidths.h"

#include <QTest>
#include <random>

using namespace muhe;
using muhe::app::DrawingFontWidths;

namespace {

// Real-looking pieces: exam prose, names with characters GBK has and GB2312
// lacks, numbers, percentages, Latin words, a URL, brackets and statements.
const char* const kPieces[] = {
    "阅读下面的材料，完成下列各题。",
    "北宋毕昇发明了活字印刷术，东汉蔡伦改进了造纸术，",
    "朱镕基、李旻、王珣与阇梨昉都出现在这段史料中，",
    "1949年10月1日，",
    "约占全国人口的36.5%，比上年提高了2.3个百分点；",
    "DNA双螺旋结构由Watson和Crick于1953年提出，",
    "详见https://www.example.org/exam/2023/paper-01.html。",
    "（节选自《史记·项羽本纪》）",
    "①材料强调了实践的作用②材料说明了意识的能动性③",
    "“一带一路”倡议提出十年来，",
    "下列选项对这段文字理解正确的是（　　）",
    "A. the  Tab\tand blanks ",
    "WTO、APEC and G20 ",
    "3.1415926535",
    "——",
};

std::u32string Generated(std::mt19937& random, std::size_t length)
{
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::u32string text;
    while (text.size() < length)
        text += layout::CodePoints(kPieces[piece(random)]);
    text.resize(length);
    return text;
}

void CompareText(const layout::PlacedText& quiz, const layout::PlacedText& tool, const QByteArray& what)
{
    const auto message = [&](const char* difference) { return QByteArray(what + difference); };
    QVERIFY2(quiz.area.x == tool.area.x && quiz.area.y == tool.area.y && quiz.area.width == tool.area.width &&
                 quiz.area.height == tool.area.height,
             message(" is placed differently").constData());
    QVERIFY2(quiz.text.pixels == tool.text.pixels, message(" is drawn at another size").constData());
    QVERIFY2(quiz.text.fits == tool.text.fits, message(" fits for one and not the other").constData());
    QVERIFY2(quiz.text.lineStarts == tool.text.lineStarts, message(" is broken into other lines").constData());
}

} // namespace

class TestLayoutAgreement final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        app::InstallFontSubstitutes();
        // Both must find the faces the quiz is built for; elsewhere there is nothing to compare.
        const layout::Face question{layout::design::kQuestionFamily, true};
        const std::string file = m_tool.fileFor(question, U'下').first;
        if (file.find("NotoSansCJK") == std::string::npos)
            QSKIP("Noto Sans CJK (fonts-noto-cjk) is not installed");
    }

    // 镕 and 旻 are in GBK, not in GB2312: the faces that draw the rest draw them too.
    void drawsCharactersBeyondGb2312WithTheSameFace_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("drawnBy");
        QTest::addColumn<QString>("file");
        QTest::newRow("question") << QString::fromUtf8(layout::design::kQuestionFamily)
                                  << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("NotoSansCJK-Bold.ttc");
        QTest::newRow("answers") << QString::fromUtf8(layout::design::kAnswerFamily) << QStringLiteral("AR PL UKai CN")
                                 << QStringLiteral("ukai.ttc");
    }

    void drawsCharactersBeyondGb2312WithTheSameFace()
    {
        QFETCH(QString, family);
        QFETCH(QString, drawnBy);
        QFETCH(QString, file);
        const layout::Face face{family.toStdString(), true};
        for (const char32_t codePoint : {U'下', U'镕', U'旻', U'珣', U'1'}) {
            // Qt names the face that drew a glyph in lower case.
            QCOMPARE(QString::fromStdString(DrawingFontWidths::familyFor(face, codePoint)), drawnBy.toLower());
            QVERIFY(QString::fromStdString(m_tool.fileFor(face, codePoint).first).endsWith(file));
        }
    }

    void quizAndToolReachTheSameVerdicts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("someScroll");
        QTest::newRow("1024x720") << 1024 << 720 << true;
        QTest::newRow("1280x800") << 1280 << 800 << true;
        QTest::newRow("3840x2160 at 300%") << 1280 << 720 << true;
        // The bank's longest questions fit a full HD screen's grown area.
        QTest::newRow("1920x1080") << 1920 << 1080 << false;
    }

    void quizAndToolReachTheSameVerdicts()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, someScroll);
        const layout::ScreenSize screen{width, height};
        std::mt19937 random(20261213);
        std::uniform_int_distribution<std::size_t> questionLength(8, 1400);
        std::uniform_int_distribution<std::size_t> answerLength(2, 90);
        int scrolled = 0;
        int shrunk = 0;
        int grownWindows = 0;
        for (int n = 0; n < 300; ++n) {
            const std::u32string question = Generated(random, questionLength(random));
            std::vector<std::u32string> answers;
            for (int a = 0; a < 4; ++a)
                answers.push_back(Generated(random, answerLength(random)));
            const layout::QuestionScreen quiz = layout::LayOutQuestionScreen(question, answers, m_quiz, screen);
            const layout::QuestionScreen tool = layout::LayOutQuestionScreen(question, answers, m_tool, screen);
            const QByteArray which = "question " + QByteArray::number(n) + " (" +
                                     QByteArray::number(static_cast<int>(question.size())) + " characters)";
            CompareText(quiz.question, tool.question, which);
            QCOMPARE(quiz.questionGrown, tool.questionGrown);
            QCOMPARE(quiz.answerPixels, tool.answerPixels);
            QCOMPARE(quiz.answerOwnPixels, tool.answerOwnPixels);
            QCOMPARE(quiz.answerFits, tool.answerFits);
            for (std::size_t a = 0; a < answers.size(); ++a) {
                CompareText(quiz.answers[a], tool.answers[a], which + " answer " + QByteArray::number(int(a) + 1));
                // As the wrong window is handed it: "Ｃ．" and the text.
                const std::u32string lettered = std::u32string{static_cast<char32_t>(U'Ａ' + a), U'．'} + answers[a];
                const layout::FeedbackScreen quizWindow = layout::LayOutRightAnswer(lettered, m_quiz, screen);
                const layout::FeedbackScreen toolWindow = layout::LayOutRightAnswer(lettered, m_tool, screen);
                QCOMPARE(quizWindow.grown, toolWindow.grown);
                QCOMPARE(quizWindow.windowWidth, toolWindow.windowWidth);
                QCOMPARE(quizWindow.windowHeight, toolWindow.windowHeight);
                CompareText(quizWindow.rightAnswer, toolWindow.rightAnswer, which + " right answer");
                grownWindows += quizWindow.grown ? 1 : 0;
            }
            scrolled += quiz.question.text.fits ? 0 : 1;
            shrunk += quiz.answerPixels < layout::design::kAnswerPixels ? 1 : 0;
        }
        // The bank holds every case: questions that scroll, answers below their size, grown windows.
        QCOMPARE(scrolled > 0, someScroll);
        QVERIFY(scrolled < 300);
        QVERIFY(shrunk > 0);
        QVERIFY(grownWindows > 0);
    }

    // A question with a picture: both ask PictureLimit for the largest it may be drawn
    // and lay the picture and the texts beside it out alike.
    void quizAndToolPlaceAPictureAlike_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("someCrowded"); // some texts beside the smallest picture, below 24 px
        QTest::newRow("1024x720") << 1024 << 720 << 1.0 << true;
        QTest::newRow("1280x800") << 1280 << 800 << 1.0 << false;
        QTest::newRow("3840x2160 at 300%") << 1280 << 720 << 3.0 << true;
    }

    void quizAndToolPlaceAPictureAlike()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, zoom);
        QFETCH(bool, someCrowded);
        const layout::ScreenSize screen{width, height};
        // Stored sizes as a pack leaves them: photos fitted into 3840 x 2160, a phone's
        // upright photo, a small road sign.
        const QSize stored[] = {{3840, 2160}, {1600, 1000}, {1080, 1920}, {240, 180}};
        std::mt19937 random(20261214);
        std::uniform_int_distribution<std::size_t> questionLength(8, 400);
        std::uniform_int_distribution<std::size_t> answerLength(2, 40);
        int belowTextSize = 0;
        for (int n = 0; n < 120; ++n) {
            const std::u32string question = Generated(random, questionLength(random));
            std::vector<std::u32string> answers;
            for (int a = 0; a < 4; ++a)
                answers.push_back(Generated(random, answerLength(random)));
            const QSize picture = stored[n % std::size(stored)];
            const layout::PictureSize limit = layout::PictureLimit(picture.width(), picture.height(), zoom);
            const layout::QuestionScreen quiz = layout::LayOutQuestionScreen(question, answers, m_quiz, screen, limit);
            const layout::QuestionScreen tool = layout::LayOutQuestionScreen(question, answers, m_tool, screen, limit);
            const QByteArray which = "question " + QByteArray::number(n) + " (" +
                                     QByteArray::number(static_cast<int>(question.size())) + " characters)";
            QVERIFY2(quiz.picture.x == tool.picture.x && quiz.picture.y == tool.picture.y &&
                         quiz.picture.width == tool.picture.width && quiz.picture.height == tool.picture.height,
                     QByteArray(which + " has its picture placed differently").constData());
            QVERIFY(quiz.picture.height > 0 && quiz.picture.height <= limit.height);
            CompareText(quiz.question, tool.question, which);
            QCOMPARE(quiz.answerPixels, tool.answerPixels);
            for (std::size_t a = 0; a < answers.size(); ++a)
                CompareText(quiz.answers[a], tool.answers[a], which + " answer " + QByteArray::number(int(a) + 1));
            belowTextSize += quiz.question.text.pixels < layout::design::kPictureTextPixels ? 1 : 0;
        }
        // Pictures beside texts at their size, and on the smaller screens the smallest picture beside long ones.
        QCOMPARE(belowTextSize > 0, someCrowded);
        QVERIFY(belowTextSize < 120);
    }

private:
    DrawingFontWidths m_quiz;
    layout::FontFileWidths m_tool;
};

QTEST_MAIN(TestLayoutAgreement)
#include "tst_layoutagreement.moc"

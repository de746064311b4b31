// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Look.h"
#include "common/Gb2312.h"
#include "platform/Fonts.h"
#include "widgets/ByteLabel.h"
#include "widgets/PngButton.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

using namespace muhe::app;

namespace {

// Every double-byte code the bank can hold, by the bank tool's own rule.
std::string BankCodes()
{
    std::string codes;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            try {
                muhe::CheckGbk(code);
                codes += code;
            } catch (const muhe::EncodingError&) {
            }
        }
    }
    return codes;
}

// The glyph runs of text in font, on one line.
QList<QGlyphRun> GlyphRuns(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(static_cast<int>(text.size()));
    layout.endLayout();
    return layout.glyphRuns();
}

QPixmap Filled(QSize size, Qt::GlobalColor colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

class TestWidgets final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallFontSubstitutes(); }

    void pngButtonSlidesWhileHeld_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("canSlide");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("image above") << int(PngButton::Layout::ImageAbove) << true << QPoint(2, 2);
        QTest::newRow("image left") << int(PngButton::Layout::ImageLeft) << true << QPoint(0, 2);
        QTest::newRow("no sliding") << int(PngButton::Layout::ImageAbove) << false << QPoint(0, 0);
    }

    void pngButtonSlidesWhileHeld()
    {
        QFETCH(int, layout);
        QFETCH(bool, canSlide);
        QFETCH(QPoint, offset);
        PngButton button;
        button.resize(100, 60);
        const QPixmap normal = Filled(QSize(40, 20), Qt::red);
        const QPixmap pressed = Filled(QSize(40, 20), Qt::blue);
        button.setPictures(normal, pressed);
        button.setLayout(static_cast<PngButton::Layout>(layout));
        button.setCanSlide(canSlide);
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);

        const QRect atRest = button.pictureRect();
        QCOMPARE(button.currentPicture().cacheKey(), normal.cacheKey());
        button.setDown(true);
        QCOMPARE(button.pictureRect(), atRest.translated(offset));
        QCOMPARE(button.currentPicture().cacheKey(), pressed.cacheKey());
        button.setDown(false);
        QCOMPARE(button.pictureRect(), atRest);
    }

    void pngButtonWithoutPressedPictureKeepsItsPicture()
    {
        PngButton button;
        const QPixmap normal = Filled(QSize(32, 32), Qt::red);
        button.setPictures(normal);
        button.setDown(true);
        QCOMPARE(button.currentPicture().cacheKey(), normal.cacheKey());
    }

    void pngButtonClicks()
    {
        PngButton button;
        button.resize(60, 40);
        button.setPictures(Filled(QSize(32, 32), Qt::red));
        QSignalSpy clicked(&button, &PngButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    // Captions are the bytes that were set, even those no codec can read, so the
    // counters read back from them lose nothing.
    void byteLabelKeepsItsBytes()
    {
        ByteLabel label;
        const std::string bytes("\xB1\xB1\xBE\xA9 \xFF\x80 12\0x", 11);
        label.setCaption(bytes);
        QCOMPARE(label.caption(), bytes);
        QVERIFY(label.text().startsWith(QString::fromUtf8("北京")));
    }

    // The bank holds every character of GBK. Each reads on screen as the bank tool
    // wrote it, and the faces of the questions and the answers (or the face the
    // text engine falls back on) have a glyph for it: names such as 朱镕基, 旻, 珣,
    // 阇 and 昉, which GB2312 lacks, are drawn by the label's own face.
    void byteLabelDrawsEveryBankCharacter_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("drawnBy");
        QTest::newRow("question") << QString::fromUtf8("黑体") << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("answer") << QString::fromUtf8("仿宋_GB2312") << QStringLiteral("AR PL UKai CN");
    }

    void byteLabelDrawsEveryBankCharacter()
    {
        QFETCH(QString, face);
        QFETCH(QString, drawnBy);
        const std::string codes = BankCodes();
        ByteLabel label;
        label.setFont(PixelFont(face, 37, true));
        label.setCaption(codes);
        QCOMPARE(label.text(), QString::fromStdString(muhe::Gb2312ToUtf8(codes)));
        for (const QGlyphRun& run : GlyphRuns(label.text(), label.font())) {
            const QList<quint32> glyphs = run.glyphIndexes();
            QVERIFY2(!glyphs.contains(0u), qPrintable(run.rawFont().familyName()));
        }

        // 朱镕基 旻 珣 阇 昉 in the bank's bytes.
        label.setCaption("\xD6\xEC\xE9\x46\xBB\xF9 \x95\x46 \xAB\x91 \xEA\x5E \x95\x50");
        QCOMPARE(label.text(), QString::fromUtf8("朱镕基 旻 珣 阇 昉"));
        for (const QGlyphRun& run : GlyphRuns(label.text(), label.font()))
            QCOMPARE(run.rawFont().familyName().toLower(), drawnBy.toLower());
    }

    void byteLabelClicksOnlyWhenReleasedOverIt()
    {
        ByteLabel label;
        label.resize(100, 30);
        QSignalSpy clicked(&label, &ByteLabel::clicked);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(150, 10));
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"

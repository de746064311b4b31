// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/ByteLabel.h"
#include "widgets/PngButton.h"

#include <QSignalSpy>
#include <QTest>

using namespace muhe::app;

namespace {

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

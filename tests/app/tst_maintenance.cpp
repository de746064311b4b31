// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The kiosk session's maintenance screen: the picture whole, at the sharpness the
// screen holds, in the middle of any screen the quiz takes, and the rest of the
// screen in the picture's plain edge colour.
#include "MaintenanceScreen.h"

#include <QDir>
#include <QTest>

using namespace muhe::app;

class TestMaintenance final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsThePictureOverTheWholeScreen_data()
    {
        QTest::addColumn<QSize>("screenSize");
        QTest::addColumn<QString>("picture");
        QTest::newRow("1024x720") << QSize(1024, 720) << QStringLiteral(":/pictures/maintenance.png");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QStringLiteral(":/pictures/maintenance.png");
        QTest::newRow("2560x1600") << QSize(2560, 1600) << QStringLiteral(":/pictures/maintenance@2x.png");
        QTest::newRow("3840x2160") << QSize(3840, 2160) << QStringLiteral(":/pictures/maintenance@3x.png");
    }

    void showsThePictureOverTheWholeScreen()
    {
        QFETCH(QSize, screenSize);
        QFETCH(QString, picture);
        MaintenanceScreen screen;
        screen.resize(screenSize);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const QImage shot = screen.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QDir().mkpath(QStringLiteral(MUHE_SCREENSHOT_DIR));
        shot.save(QStringLiteral(MUHE_SCREENSHOT_DIR "/maintenance-%1x%2.png")
                      .arg(screenSize.width())
                      .arg(screenSize.height()));

        // Read as Qt reads it, for a screen of that many device pixels per layout pixel;
        // the offscreen screen has one, and so must the picture to compare with.
        QImage expected(picture);
        QVERIFY(!expected.isNull());
        expected.setDevicePixelRatio(1);
        const QRect place(
            QPoint((screenSize.width() - expected.width()) / 2, (screenSize.height() - expected.height()) / 2),
            expected.size());
        QCOMPARE(shot.copy(place), expected.convertToFormat(QImage::Format_RGB32));
        const QColor edge = expected.pixelColor(0, 0);
        for (const QPoint corner : {QPoint(0, 0), QPoint(screenSize.width() - 1, screenSize.height() - 1)})
            QCOMPARE(shot.pixelColor(corner), edge);
    }
};

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The pictures are linked in as resources: every one must load with the size the window layouts assume,
// and the places where labels are printed onto them must keep the labels readable.
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

// Builds a path under the ":/pictures/" resource prefix; a missing resource gives a null image,
// which the tests check for themselves.
QImage Load(const QString& name)
{
    return QImage(QStringLiteral(":/pictures/") + name);
}

// qGray weights red, green and blue as 11, 16 and 5 out of 32, giving 0 for black up to 255 for
// white.
int Lightness(QRgb pixel)
{
    return qGray(pixel);
}

// The lightest and darkest pixel inside `box`, to tell a calm area from a busy one.
std::pair<int, int> LightnessRange(const QImage& image, const QRect& box)
{
    // The starting values are the opposite extremes, so the first pixel sets both; an empty box
    // returns darkest 255 above lightest 0. The loops include the right and bottom edges, as
    // QRect's bottom() and right() do.
    int lightest = 0;
    int darkest = 255;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const int value = Lightness(image.pixel(x, y));
            lightest = std::max(lightest, value);
            darkest = std::min(darkest, value);
        }
    }
    // Darkest comes first; callers unpack the pair as [darkest, lightest].
    return {darkest, lightest};
}

// Each pixel counts in proportion to its alpha, so transparent areas do not pull the mean. For
// example, an opaque pixel of lightness 200 next to a fully clear black one gives 200, not 100. A
// fully clear image gives 0.
double MeanLightness(const QImage& image)
{
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            sum += Lightness(pixel) * qAlpha(pixel);
            weight += qAlpha(pixel);
        }
    }
    return weight > 0 ? sum / weight : 0;
}

} // namespace

// Each test slot with a matching _data slot runs once per row of that table, fetching the row's
// columns by name.
class TestPictures final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsWithItsSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        // One row per picture: its expected size in pixels and whether it must carry an alpha
        // channel.
        const struct
        {
            const char* name;
            int width;
            int height;
            bool alpha;
        } pictures[] = {
            {"background.png", 1422, 685, false},
            {"pointer.png", 64, 64, true},
            {"banner.png", 500, 132, true},
            {"start.png", 245, 140, true},
            {"start-pressed.png", 246, 140, true},
            {"restart.png", 133, 42, true},
            {"restart-pressed.png", 133, 42, true},
            {"question-emblem.png", 80, 80, true},
            {"score-panel.png", 500, 86, true},
            {"progress-panel.png", 301, 57, true},
            {"quit.png", 32, 32, true},
            {"right.png", 473, 290, false},
            {"wrong.png", 473, 290, false},
            {"result.png", 473, 290, false},
            {"password.png", 81, 81, true},
            {"ok.png", 16, 16, true},
            {"icon-16.png", 16, 16, true},
            {"icon-24.png", 24, 24, true},
            {"icon-32.png", 32, 32, true},
            {"icon-48.png", 48, 48, true},
            {"icon-64.png", 64, 64, true},
            {"icon-128.png", 128, 128, true},
            {"icon-256.png", 256, 256, true},
        };
        // The file name doubles as the row tag, so a failure names the picture.
        for (const auto& picture : pictures) {
            QTest::newRow(picture.name) << QString::fromLatin1(picture.name) << QSize(picture.width, picture.height)
                                        << picture.alpha;
        }
    }

    void loadsWithItsSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        // A null image means the name is not in the linked resources, and the size check after it
        // would be meaningless.
        const QImage image = Load(name);
        QVERIFY2(!image.isNull(), qPrintable(name + QStringLiteral(" is not among the linked resources")));
        QCOMPARE(image.size(), size);
        QCOMPARE(image.hasAlphaChannel(), alpha);
        if (alpha) {
            // A picture with alpha that is blank or a solid block means the painting went wrong.
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            // Counts fully transparent and fully opaque pixels; partly transparent edge pixels
            // count as neither.
            int clear = 0;
            int solid = 0;
            for (int y = 0; y < argb.height(); ++y) {
                for (int x = 0; x < argb.width(); ++x) {
                    const int a = qAlpha(argb.pixel(x, y));
                    clear += a == 0 ? 1 : 0;
                    solid += a == 255 ? 1 : 0;
                }
            }
            QVERIFY2(clear > 0, "nothing shows through");
            // More than a twentieth of the pixels must be fully opaque. For the 64 x 64 pointer
            // that is 4096 / 20 = 204, so at least 205 pixels.
            QVERIFY2(solid > argb.width() * argb.height() / 20, "almost nothing is painted");
        }
    }

    // Reuses the size table, so every picture listed there must also be linked as @2x and @3x
    // copies.
    void sharperCopiesShowTheSamePicture_data() { loadsWithItsSize_data(); }

    // name@2x.png and name@3x.png serve screens with more device pixels: twice and three times the
    // size, and, brought down to the plain size, the same picture (nothing drawn in device pixels
    // where layout pixels were meant, such as a shadow or an outline of half the width).
    void sharperCopiesShowTheSamePicture()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        // Both this and the reduced copy are brought to the same premultiplied format, so their
        // pixels compare channel for channel alike.
        const QImage plain = Load(name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int scale : {2, 3}) {
            const QString scaledName =
                QString(name).replace(QStringLiteral(".png"), QStringLiteral("@%1x.png").arg(scale));
            const QImage image = Load(scaledName);
            QVERIFY2(!image.isNull(), qPrintable(scaledName + QStringLiteral(" is not among the linked resources")));
            QCOMPARE(image.size(), size * scale);
            QCOMPARE(image.hasAlphaChannel(), alpha);
            // Smooth scaling averages the device pixels back onto the plain grid, so only drawing
            // that differs at layout size shows up.
            const QImage reduced = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            double difference = 0;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb a = plain.pixel(x, y);
                    const QRgb b = reduced.pixel(x, y);
                    difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                  std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
                }
            }
            // The mean difference per channel on a 0..255 scale. For the 500 x 86 score panel the
            // summed difference must stay under 3 x 4 x 43000 = 516000.
            const double mean = difference / (4.0 * size.width() * size.height());
            QVERIFY2(mean < 3,
                     qPrintable(QStringLiteral("%1 differs from %2 by %3 on average").arg(scaledName, name).arg(mean)));
        }
    }

    void iconFileHoldsEverySize()
    {
        // The .ico holds several images; the reader walks them in file order.
        QImageReader reader(QStringLiteral(":/pictures/app-icon.ico"));
        QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
        QList<int> edges;
        // The loop reads before it jumps, so a file holding a single image is read once and then
        // stops.
        do {
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(image.width(), image.height());
            edges << image.width();
        } while (reader.jumpToNextImage());
        // Sorted because the order inside the file is not part of the check; a repeated size or a
        // missing one makes the lists differ.
        std::sort(edges.begin(), edges.end());
        QCOMPARE(edges, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
    }

    void iconFromResourcesOffersEverySize()
    {
        const QIcon icon(QStringLiteral(":/pictures/app-icon.ico"));
        QVERIFY(!icon.isNull());
        for (int edge : {16, 24, 32, 48, 64, 128, 256}) {
            // QIcon::pixmap does not return a pixmap larger than asked for, so equality requires
            // the icon to hold each size, or one it can bring down to it.
            QCOMPARE(icon.pixmap(QSize(edge, edge)).size(), QSize(edge, edge));
        }
    }

    // Labels print their text straight onto these pictures. Points are in picture pixels;
    // `pale` is for dark text on a light ground, otherwise the ground must be dark for white or yellow text.
    void labelGroundIsReadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<bool>("pale");
        // The score panel sits at (512, 49) in the window; its counters at (620, 79), (784, 80), (952, 80).
        QTest::newRow("right count on its bar") << "score-panel.png" << QRect(112, 34, 41, 25) << true;
        // Each box must stay inside the picture, which the test checks before reading any pixel.
        QTest::newRow("wrong count on its bar") << "score-panel.png" << QRect(276, 35, 41, 25) << true;
        QTest::newRow("points on their bar") << "score-panel.png" << QRect(444, 35, 50, 25) << true;
        // The progress panel sits at (40, 618); its counters at (130, 636) and (253, 636).
        QTest::newRow("current position") << "progress-panel.png" << QRect(92, 20, 39, 23) << true;
        QTest::newRow("test length") << "progress-panel.png" << QRect(215, 20, 39, 21) << true;
        // The right, wrong and result pictures have no alpha channel, and their boxes must be dark
        // enough for white or yellow text.
        QTest::newRow("right answer caption") << "wrong.png" << QRect(20, 236, 153, 36) << false;
        QTest::newRow("right answer") << "wrong.png" << QRect(188, 236, 273, 36) << false;
        QTest::newRow("right items") << "result.png" << QRect(249, 94, 37, 23) << false;
        QTest::newRow("wrong items") << "result.png" << QRect(372, 91, 37, 23) << false;
        QTest::newRow("score") << "result.png" << QRect(201, 145, 206, 86) << false;
        QTest::newRow("comment") << "result.png" << QRect(24, 244, 425, 34) << false;
    }

    void labelGroundIsReadable()
    {
        QFETCH(QString, name);
        QFETCH(QRect, box);
        QFETCH(bool, pale);
        const QImage image = Load(name).convertToFormat(QImage::Format_ARGB32);
        // Without this check the pixel loops below could read outside the image.
        QVERIFY(image.rect().contains(box));
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                // Every pixel under the text must be fully opaque, so nothing behind the picture
                // shows through the lettering.
                QCOMPARE(qAlpha(image.pixel(x, y)), 255);
            }
        }
        const auto [darkest, lightest] = LightnessRange(image, box);
        if (pale) {
            // Dark text needs a ground no darker than 200; light text needs one no lighter than
            // 90.
            QVERIFY2(darkest >= 200, qPrintable(QStringLiteral("darkest %1").arg(darkest)));
        } else {
            QVERIFY2(lightest <= 90, qPrintable(QStringLiteral("lightest %1").arg(lightest)));
        }
        // Nothing drawn under the text: the ground stays even.
        QVERIFY2(lightest - darkest <= 40, qPrintable(QStringLiteral("range %1..%2").arg(darkest).arg(lightest)));
    }

    // The background is stretched over the window; white captions sit at its top and bottom,
    // dark and blue text in its middle. Boxes are in the 1024 x 690 design, scaled onto the picture.
    void backgroundContrast_data()
    {
        QTest::addColumn<QRect>("designBox");
        QTest::addColumn<bool>("pale");
        QTest::newRow("contact caption") << QRect(874, 8, 89, 17) << false;
        QTest::newRow("bank size") << QRect(333, 640, 148, 20) << false;
        QTest::newRow("question") << QRect(120, 177, 883, 128) << true;
        QTest::newRow("answers") << QRect(214, 314, 765, 230) << true;
    }

    void backgroundContrast()
    {
        QFETCH(QRect, designBox);
        QFETCH(bool, pale);
        // The background carries no alpha channel, so its pixels are read without conversion.
        const QImage image = Load(QStringLiteral("background.png"));
        // Scales the design box onto the picture with integer division, which truncates. For the
        // 1422 x 685 background, the question box (120, 177, 883, 128) becomes (166, 175, 1226,
        // 127).
        const QRect box(designBox.x() * image.width() / 1024, designBox.y() * image.height() / 690,
                        designBox.width() * image.width() / 1024, designBox.height() * image.height() / 690);
        const auto [darkest, lightest] = LightnessRange(image, box);
        if (pale) {
            // These limits are looser than for the labels: 150 and 130 instead of 200 and 90, with
            // no limit on the spread, since the background may vary under its text.
            QVERIFY2(darkest >= 150, qPrintable(QStringLiteral("darkest %1").arg(darkest)));
        } else {
            QVERIFY2(lightest <= 130, qPrintable(QStringLiteral("lightest %1").arg(lightest)));
        }
    }

    void pressedImagesDiffer_data()
    {
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("pressed");
        // When darker is set, the pressed picture must also be darker on the whole, not just
        // different.
        QTest::addColumn<bool>("darker");
        QTest::newRow("start") << "start.png"
                               << "start-pressed.png" << false;
        QTest::newRow("restart") << "restart.png"
                                 << "restart-pressed.png" << true;
    }

    void pressedImagesDiffer()
    {
        QFETCH(QString, normal);
        QFETCH(QString, pressed);
        QFETCH(bool, darker);
        const QImage up = Load(normal).convertToFormat(QImage::Format_ARGB32);
        const QImage down = Load(pressed).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!up.isNull() && !down.isNull());
        // The two pictures may differ in size (start is 245 wide, its pressed copy 246). Only the
        // shared area from the top-left corner is compared.
        const QRect common = up.rect().intersected(down.rect());
        int changed = 0;
        for (int y = 0; y < common.height(); ++y) {
            for (int x = 0; x < common.width(); ++x) {
                changed += up.pixel(x, y) != down.pixel(x, y) ? 1 : 0;
            }
        }
        // More than a fiftieth of the shared pixels must change; for start's 245 x 140 area that
        // means at least 687 pixels.
        QVERIFY2(changed > common.width() * common.height() / 50, "the pressed image looks the same");
        if (darker) {
            // The pressed picture's alpha-weighted mean lightness must be more than 15 levels
            // below the normal one.
            QVERIFY(MeanLightness(down) + 15 < MeanLightness(up));
        }
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"

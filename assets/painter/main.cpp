// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// Paints the application's pictures and icon at build time: muhe_paint_assets OUTDIR FILE...
// FILE lists the names the build expects; the run fails when they differ from what is painted here,
// so that the build's resource list and this program cannot drift apart.
// muhe_paint_assets --bank-pictures OUTDIR FILE... paints the sample bank's pictures the same way.
#include "BankPictures.h"
#include "Canvas.h"
#include "IconFile.h"
#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>
#include <QStringList>
#include <cstdio>

namespace {

const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// Screens with 1, 2 and 3 device pixels per layout pixel; the program picks the nearest.
const int kScales[] = {1, 2, 3};

// Qt's naming for a picture made for a device pixel ratio: "name@2x.png".
QString ScaledName(const QString& name, int scale)
{
    return scale == 1 ? name + QStringLiteral(".png") : QStringLiteral("%1@%2x.png").arg(name).arg(scale);
}

void Complain(const QString& message)
{
    std::fprintf(stderr, "muhe_paint_assets: %s\n", qPrintable(message));
}

// Without the faces the text would silently fall back to another font and the pictures would change.
bool HaveFonts()
{
    const QStringList families = QFontDatabase::families();
    bool complete = true;
    for (const char* needed : {"Noto Sans CJK SC", "AR PL UKai CN", "DejaVu Sans"}) {
        if (!families.contains(QString::fromLatin1(needed))) {
            Complain(QStringLiteral("font \"%1\" is not installed (Debian: fonts-noto-cjk, fonts-arphic-ukai, "
                                    "fonts-dejavu-core)")
                         .arg(QString::fromLatin1(needed)));
            complete = false;
        }
    }
    return complete;
}

QStringList FilesPainted()
{
    QStringList files;
    for (int scale : kScales) {
        for (const muhe::art::Picture& picture : muhe::art::AllPictures()) {
            files << ScaledName(picture.name, scale);
        }
        for (int size : kIconSizes) {
            files << ScaledName(QStringLiteral("icon-%1").arg(size), scale);
        }
    }
    files << QStringLiteral("app-icon.ico");
    return files;
}

bool Save(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG")) {
        Complain(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

// Whether the names the build expects are those painted; each difference is said.
bool SameNames(const QStringList& expectedNames, const QStringList& painted)
{
    const QSet<QString> expected(expectedNames.begin(), expectedNames.end());
    const QSet<QString> paintedSet(painted.begin(), painted.end());
    for (const QString& name : paintedSet - expected) {
        Complain(QStringLiteral("%1 is painted but not listed by the build").arg(name));
    }
    for (const QString& name : expected - paintedSet) {
        Complain(QStringLiteral("%1 is listed by the build but not painted").arg(name));
    }
    return expected == paintedSet;
}

// The sample bank's pictures, once each at their own size: a bank stores a picture
// as it is given, and the quiz scales it to the screen.
int PaintBankPictures(const QString& outDir, const QStringList& expected)
{
    QStringList painted;
    for (const muhe::art::Picture& picture : muhe::art::BankPictures()) {
        painted << ScaledName(picture.name, 1);
    }
    if (!SameNames(expected, painted) || !HaveFonts()) {
        return 1;
    }
    const QDir out(outDir);
    if (!out.mkpath(QStringLiteral("."))) {
        Complain(QStringLiteral("cannot create %1").arg(out.path()));
        return 1;
    }
    muhe::art::SetPaintScale(1);
    for (const muhe::art::Picture& picture : muhe::art::BankPictures()) {
        const QImage image = picture.paint();
        if (image.size() != QSize(picture.width, picture.height) || image.hasAlphaChannel() == picture.opaque) {
            Complain(QStringLiteral("%1 came out %2 x %3").arg(picture.name).arg(image.width()).arg(image.height()));
            return 1;
        }
        if (!Save(image, out.filePath(ScaledName(picture.name, 1)))) {
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--bank-pictures")) {
        return PaintBankPictures(arguments.at(2), arguments.mid(3));
    }
    if (arguments.size() < 2) {
        Complain(QStringLiteral("usage: muhe_paint_assets OUTDIR FILE... | --bank-pictures OUTDIR FILE..."));
        return 2;
    }
    if (!SameNames(arguments.mid(2), FilesPainted()) || !HaveFonts()) {
        return 1;
    }
    const QDir out(arguments.at(1));
    if (!out.mkpath(QStringLiteral("."))) {
        Complain(QStringLiteral("cannot create %1").arg(out.path()));
        return 1;
    }

    QList<QImage> icons;
    for (int scale : kScales) {
        muhe::art::SetPaintScale(scale);
        for (const muhe::art::Picture& picture : muhe::art::AllPictures()) {
            QImage image = picture.paint();
            if (image.size() != QSize(picture.width, picture.height) * scale ||
                image.hasAlphaChannel() == picture.opaque) {
                Complain(
                    QStringLiteral("%1 came out %2 x %3").arg(picture.name).arg(image.width()).arg(image.height()));
                return 1;
            }
            if (!Save(image, out.filePath(ScaledName(picture.name, scale)))) {
                return 1;
            }
        }
        for (int size : kIconSizes) {
            const QImage icon = muhe::art::PaintAppIcon(size);
            if (!Save(icon, out.filePath(ScaledName(QStringLiteral("icon-%1").arg(size), scale)))) {
                return 1;
            }
            // The icon file holds each size once, drawn for its own pixel grid.
            if (scale == 1) {
                icons << icon;
            }
        }
    }
    const QByteArray iconFile = muhe::art::EncodeIconFile(icons);
    QFile ico(out.filePath(QStringLiteral("app-icon.ico")));
    if (iconFile.isEmpty() || !ico.open(QIODevice::WriteOnly) || ico.write(iconFile) != iconFile.size()) {
        Complain(QStringLiteral("cannot write %1").arg(ico.fileName()));
        return 1;
    }
    return 0;
}

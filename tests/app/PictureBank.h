// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Pictures for the GUI tests, as a pack stores them: encoded bytes under the hex
// SHA-256 of those bytes in the bank folder's pictures/, and bank lines that name
// them in their fifth field.

#include "platform/TextCodec.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <QStringList>
#include <string>

namespace muhe::app::test {

// The colour in the middle of every scene, to find it on the screen by.
inline const QColor kSceneMiddle(210, 30, 40);

// A landscape of sky, hills and a sun with a red disc in the middle, or, upright, a
// tower; photo-like enough for JPEG to store it as it stores photos.
inline QImage Scene(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(40, 100, 190));
    sky.setColorAt(1, QColor(210, 230, 250));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    const int w = size.width();
    const int h = size.height();
    painter.setBrush(QColor(250, 220, 90));
    painter.drawEllipse(QPoint(w * 4 / 5, h / 5), w / 14 + 4, w / 14 + 4);
    painter.setBrush(QColor(50, 130, 60));
    painter.drawPolygon(
        QPolygon({QPoint(0, h), QPoint(0, h * 3 / 4), QPoint(w / 4, h * 3 / 5), QPoint(w / 2, h * 4 / 5),
                  QPoint(w * 3 / 4, h * 11 / 20), QPoint(w, h * 7 / 10), QPoint(w, h)}));
    if (h > w) {
        painter.setBrush(QColor(120, 110, 100));
        painter.drawRect(w * 2 / 5, h / 6, w / 5, h * 2 / 3);
    }
    painter.setBrush(kSceneMiddle);
    const int radius = std::min(w, h) / 8;
    painter.drawEllipse(QPoint(w / 2, h / 2), radius, radius);
    return image;
}

inline QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 88);
    return bytes;
}

// The name a pack stores bytes under: hex SHA-256, a dot, "jpg" or "png".
inline std::string PictureName(const QByteArray& bytes, const char* extension)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString() + "." + extension;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// question■Ａ.…||Ｂ.…||Ｃ.…||Ｄ.…■right■■picture, in GBK; the first answer is right.
inline std::string PictureLine(const QString& question, const QStringList& answers, const std::string& picture)
{
    QStringList lettered;
    const char* const kLetters[] = {"Ａ.", "Ｂ.", "Ｃ.", "Ｄ."};
    for (int i = 0; i < answers.size(); ++i)
        lettered.push_back(QString::fromUtf8(kLetters[i]) + answers[i]);
    return ToGb(question + QString::fromUtf8("■") + lettered.join(QStringLiteral("||")) + QString::fromUtf8("■") +
                answers.first() + QString::fromUtf8("■■")) +
           picture;
}

} // namespace muhe::app::test

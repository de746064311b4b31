// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "IconFile.h"

#include <QBuffer>

namespace muhe::art {

namespace {

// The lowest byte is written first, and only `bytes` bytes are kept.
void AppendLittleEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

// Every image is PNG-encoded before anything is written. If any image is wider or taller than 256,
// or fails to encode, an empty array comes back.
QByteArray EncodeIconFile(const QList<QImage>& images)
{
    QList<QByteArray> encoded;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (image.width() > 256 || image.height() > 256 || !image.save(&buffer, "PNG")) {
            return {};
        }
        encoded.append(png);
    }
    constexpr int kHeaderSize = 6;
    constexpr int kEntrySize = 16;
    QByteArray out;
    AppendLittleEndian(out, 0, 2); // reserved
    AppendLittleEndian(out, 1, 2); // type: icon
    AppendLittleEndian(out, static_cast<quint32>(images.size()), 2);
    // The first image's data starts right after the 6-byte header and one 16-byte entry per image.
    // With 3 images that is 6 + 48 = 54, and each later offset adds the size of the PNG before it.
    quint32 offset = kHeaderSize + kEntrySize * static_cast<quint32>(images.size());
    for (int i = 0; i < images.size(); ++i) {
        // An edge of 256 is written as 0, the format's way of saying 256.
        out.append(static_cast<char>(images[i].width() & 0xFF));
        out.append(static_cast<char>(images[i].height() & 0xFF));
        out.append('\0');               // no palette
        out.append('\0');               // reserved
        AppendLittleEndian(out, 1, 2);  // colour planes
        AppendLittleEndian(out, 32, 2); // bits per pixel
        AppendLittleEndian(out, static_cast<quint32>(encoded[i].size()), 4);
        AppendLittleEndian(out, offset, 4);
        offset += static_cast<quint32>(encoded[i].size());
    }
    // The PNG blocks follow in the same order as the entries, which is what the offsets assume.
    for (const QByteArray& png : encoded) {
        out.append(png);
    }
    return out;
}

} // namespace muhe::art

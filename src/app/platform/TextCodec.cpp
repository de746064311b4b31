// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace muhe::app {

// GB18030 is a superset of GB2312 and GBK, so every byte the bank may hold decodes.
static constexpr char kCodecName[] = "GB18030";

QString FromGb(std::string_view bytes)
{
    QStringDecoder decoder(kCodecName);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToGb(const QString& text)
{
    QStringEncoder encoder(kCodecName);
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace muhe::app

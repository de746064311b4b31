// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace muhe::art {

// A Windows icon file holding every image, each stored as PNG data (readable since Windows Vista).
// Qt's own icon writer stores one image only, hence this small writer.
QByteArray EncodeIconFile(const QList<QImage>& images);

} // namespace muhe::art

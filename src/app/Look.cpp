// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Look.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace muhe::app {

QFont PixelFont(const QString& face, int pixelSize, bool bold)
{
    QFont font(face);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void SetTextColour(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

int PictureScaleFor(qreal devicePixelRatio)
{
    return std::clamp(static_cast<int>(std::floor(devicePixelRatio + 0.5)), 1, 3);
}

QPixmap BuiltInPicture(const QString& name)
{
    const int scale = PictureScaleFor(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@%1x.png").arg(scale);
    QPixmap picture(QStringLiteral(":/pictures/") + name + suffix);
    // Drawn at its size in layout pixels, whatever its size in device pixels.
    picture.setDevicePixelRatio(scale);
    return picture;
}

} // namespace muhe::app

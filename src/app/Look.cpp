// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Look.h"

#include <QPalette>
#include <QWidget>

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

QPixmap BuiltInPicture(const QString& name)
{
    return QPixmap(QStringLiteral(":/pictures/") + name + QStringLiteral(".png"));
}

} // namespace muhe::app

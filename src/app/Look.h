// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// How the windows dress their controls: classic face names at character heights
// in pixels, text colours, and the pictures built into the program.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QWidget;

namespace muhe::app {

// A face at a character height in pixels; the face name is UTF-8 ("黑体").
QFont PixelFont(const QString& face, int pixelSize, bool bold = false);
void SetTextColour(QWidget& widget, const QColor& colour);
// One of the pictures built into the program, by file name without ".png";
// a null picture when the name is unknown. Each is built in at 1x, 2x and 3x;
// the one nearest the screen's device pixel ratio is taken.
QPixmap BuiltInPicture(const QString& name);
// 1, 2 or 3: the painted scale nearest a device pixel ratio, the sharper one at a tie.
int PictureScaleFor(qreal devicePixelRatio);

} // namespace muhe::app

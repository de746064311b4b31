// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace muhe::art {

struct Picture final
{
    QString name; // file name without ".png"
    int width;
    int height;
    bool opaque; // saved without an alpha channel
    QImage (*paint)();
};

// Every picture the application shows, with the size its window layout expects.
const std::vector<Picture>& AllPictures();

// The application icon painted for one edge length; small sizes are drawn simpler, not scaled down.
QImage PaintAppIcon(int size);

} // namespace muhe::art

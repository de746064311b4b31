// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/Fonts.h"

#include <QFont>
#include <QStringList>
#include <utility>

namespace muhe::app {

namespace {

struct Substitute
{
    const char* classicFace; // UTF-8
    const char* faces;       // first choice first, comma-separated
};

// Heiti is a sans face, Songti a serif one; FangSong has no free twin on Debian,
// and the calligraphic Kai face of AR PL comes closest to its brush strokes.
constexpr Substitute kSubstitutes[] = {
    {"黑体", "Noto Sans CJK SC,WenQuanYi Zen Hei,DejaVu Sans"},
    {"宋体", "Noto Serif CJK SC,AR PL UMing CN,DejaVu Serif"},
    {"仿宋_GB2312", "AR PL UKai CN,Noto Serif CJK SC"},
    {"Arial Black", "DejaVu Sans,Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans,DejaVu Sans,Noto Sans CJK SC"},
};

} // namespace

void InstallFontSubstitutes()
{
    for (const Substitute& substitute : kSubstitutes) {
        QFont::insertSubstitutions(QString::fromUtf8(substitute.classicFace),
                                   QString::fromUtf8(substitute.faces).split(QLatin1Char(',')));
    }
}

} // namespace muhe::app

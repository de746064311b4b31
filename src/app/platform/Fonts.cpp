// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/Fonts.h"

#include "FaceSubstitutes.h"

#include <QFont>
#include <QStringList>

namespace muhe::app {

void InstallFontSubstitutes()
{
    // The bank tool measures with the same table (FontFileWidths).
    for (const layout::FaceSubstitute& substitute : layout::kFaceSubstitutes) {
        QFont::insertSubstitutions(QString::fromUtf8(substitute.classicFace),
                                   QString::fromUtf8(substitute.faces).split(QLatin1Char(',')));
    }
}

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/DrawnLines.h"

#include "ScreenDesign.h"
#include "ScreenLayout.h"

namespace muhe::app {

DrawnLines DrawnLines::from(const std::u32string& text, const layout::PlacedText& placed, const QFont& designFont)
{
    DrawnLines drawn;
    drawn.asDesigned = placed.text.fits && placed.text.pixels == designFont.pixelSize();
    drawn.font = designFont;
    drawn.font.setPixelSize(placed.text.pixels > 0 ? placed.text.pixels : designFont.pixelSize());
    // The line height the layout gave the text (an underlined one takes more).
    layout::TextBox box;
    box.lineHeightEm = layout::design::kLineHeightEm;
    const std::size_t lineCount = placed.text.lineCount();
    drawn.lineHeight = lineCount > 0 ? static_cast<int>(placed.text.height) / static_cast<int>(lineCount)
                                     : layout::LineHeight(box, drawn.font.pixelSize());
    const std::vector<std::size_t>& starts = placed.text.lineStarts;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        // Blanks and breaks at a line's end take no room and are not drawn.
        QString line = QString::fromUcs4(text.data() + starts[i], static_cast<qsizetype>(end - starts[i]));
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        // A control character (a tab) is drawn as the blank the layout measured.
        for (QChar& c : line) {
            if (c.category() == QChar::Other_Control)
                c = QLatin1Char(' ');
        }
        drawn.lines.push_back(line);
    }
    return drawn;
}

} // namespace muhe::app

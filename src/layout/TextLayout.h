// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// How a text is laid out in a box: at which pixel size, broken into which lines,
// and whether it fits or has to scroll. The glyph widths come from outside (the
// font files for the bank tool, the drawing fonts for the quiz), so that both
// reach the same verdict for the same text.

#include <cstddef>
#include <string>
#include <vector>

namespace muhe::layout {

// A face as the quiz asks for it: the family name and whether it is bold.
struct Face
{
    std::string family;
    bool bold = false;
};

// The advance of single characters, the only measure the layout needs.
class WidthSource
{
public:
    virtual ~WidthSource() = default;
    // The advance of the code point drawn in the face at the pixel size, in pixels.
    // The layout measures control characters as a blank and default-ignorable ones
    // as nothing itself, without asking.
    virtual double advance(const Face& face, char32_t codePoint, int pixels) const = 0;
};

// Where a text goes and the sizes it may take, in logical pixels.
struct TextBox
{
    double width = 0;
    double height = 0;
    Face face;
    double lineHeightEm = 1.2; // a line's height is ceil(lineHeightEm * pixels)
    int designPixels = 0;      // the size the text is drawn at when it fits
    int floorPixels = 0;       // never drawn smaller
    int maxLines = 0;          // 0: as many as the height holds
};

int LineHeight(const TextBox& box, int pixels);

struct LaidOutText
{
    int pixels = 0;
    // The first code point of each line; a line ends where the next starts (blanks
    // at its end are not drawn). Empty for an empty text.
    std::vector<std::size_t> lineStarts;
    bool fits = true;  // false: drawn at the floor size, and it scrolls
    double height = 0; // of all its lines

    std::size_t lineCount() const { return lineStarts.size(); }
};

// Breaks the text into lines no wider than width at the pixel size: at the
// places Unicode's line-breaking rules allow (no line starts with "，" or "）",
// none ends with "（", numbers and Latin words stay whole), and between
// characters only when one word is wider than the line.
std::vector<std::size_t> BreakLines(const std::u32string& text, const WidthSource& widths, const Face& face, int pixels,
                                    double width);

// The largest size from the design size down to the floor at which the text
// fits the box; failing that, the floor size with every line it needs.
LaidOutText LayOut(const std::u32string& text, const WidthSource& widths, const TextBox& box);

// Code points of UTF-8 text; bytes that are not UTF-8 become U+FFFD.
std::u32string CodePoints(const std::string& utf8);

} // namespace muhe::layout

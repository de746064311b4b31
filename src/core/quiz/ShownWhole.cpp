// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "ShownWhole.h"

#include "common/Text.h"

#include <cmath>

namespace muhe {

namespace {

// Walks the text character by character: a lead byte with a byte after it is
// one double-byte character.
template <typename Visit> void ForEachCharacterWidth(std::string_view text, Visit visit)
{
    // A lead byte in the last position has no second byte, so it counts as a half-em single byte
    // and the walk never reads past the end.
    for (std::size_t at = 0; at < text.size();) {
        if (IsGbLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size()) {
            visit(1.0);
            at += 2;
        } else {
            visit(0.5);
            at += 1;
        }
    }
}

} // namespace

double EstimatedWidthEm(std::string_view text)
{
    double width = 0;
    ForEachCharacterWidth(text, [&](double em) { width += em; });
    return width;
}

int EstimatedLines(std::string_view text, const TextBoxDesign& box, int pixels)
{
    if (text.empty())
        return 0;
    // Ems per line at this height; at the question box's floor, 883 / 18 gives about 49 em.
    const double lineEm = static_cast<double>(box.width) / pixels;
    int lines = 1;
    double used = 0;
    ForEachCharacterWidth(text, [&](double em) {
        // The used > 0 test lets a character wider than the whole line sit alone on one line
        // instead of opening empty ones.
        if (used + em > lineEm && used > 0) {
            ++lines;
            used = 0;
        }
        used += em;
    });
    return lines;
}

bool FitsWholeAtFloor(std::string_view text, const TextBoxDesign& box)
{
    const int pixels = FloorPixels(box);
    // Line height is rounded up to whole pixels: 1.45 × 18 = 26.1 becomes 27, so 128 / 27 holds 4
    // lines.
    const int lineHeight = static_cast<int>(std::ceil(box.lineHeightEm * pixels));
    int lines = box.height / lineHeight;
    // The answer box holds 70 / 21 = 3 lines at its floor, but maxLines caps that at 2.
    if (box.maxLines > 0 && box.maxLines < lines)
        lines = box.maxLines;
    return EstimatedLines(text, box, pixels) <= lines;
}

} // namespace muhe

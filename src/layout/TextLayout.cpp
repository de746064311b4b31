// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TextLayout.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace muhe::layout {

namespace {

// Widths are sums of fractions; a line exactly as wide as the box still fits it.
constexpr double kTolerance = 1e-6;

// A stretch of text between two places where a line may break.
struct Segment
{
    std::size_t begin;
    std::size_t end;
    bool hardBreakAfter; // a line break in the text itself
};

icu::BreakIterator* MadeLineBreaker()
{
    UErrorCode status = U_ZERO_ERROR;
    icu::BreakIterator* made = icu::BreakIterator::createLineInstance(icu::Locale::getSimplifiedChinese(), status);
    if (U_SUCCESS(status) && made)
        return made;
    delete made;
    throw std::runtime_error(std::string("ICU's line breaker is not available: ") + u_errorName(status));
}

// ICU's line breaker is costly to make; each thread keeps one.
struct ThreadLineBreaker
{
    std::unique_ptr<icu::BreakIterator> breaker{MadeLineBreaker()};
};

icu::BreakIterator& LineBreaker()
{
    thread_local ThreadLineBreaker kept;
    return *kept.breaker;
}

std::vector<Segment> SegmentsOf(const std::u32string& text)
{
    const icu::UnicodeString utf16 =
        icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
    // ICU counts in UTF-16 units, the layout in code points.
    std::vector<std::size_t> codePointAt(static_cast<std::size_t>(utf16.length()) + 1, 0);
    for (std::size_t index = 0, unit = 0; index < text.size(); ++index) {
        unit += text[index] > 0xFFFF ? 2 : 1;
        codePointAt[unit] = index + 1;
    }
    icu::BreakIterator& breaker = LineBreaker();
    breaker.setText(utf16);
    std::vector<Segment> segments;
    std::size_t begin = 0;
    for (int32_t at = breaker.next(); at != icu::BreakIterator::DONE; at = breaker.next()) {
        const std::size_t end = codePointAt[static_cast<std::size_t>(at)];
        const bool hard = breaker.getRuleStatus() >= UBRK_LINE_HARD && breaker.getRuleStatus() < UBRK_LINE_HARD_LIMIT;
        segments.push_back({begin, end, hard && end < text.size()});
        begin = end;
    }
    return segments;
}

// Blanks and line breaks at the end of a line take no room.
bool Hangs(char32_t codePoint)
{
    return u_isUWhiteSpace(static_cast<UChar32>(codePoint)) != 0;
}

// Characters no font draws: a control character (a tab) is drawn as a blank and a
// default-ignorable one (a zero-width space) not at all. Measured so here, they
// take the same room whichever source gives the widths.
double AdvanceOf(const WidthSource& widths, const Face& face, char32_t codePoint, int pixels)
{
    const auto c = static_cast<UChar32>(codePoint);
    if (u_charType(c) == U_CONTROL_CHAR)
        return widths.advance(face, U' ', pixels);
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return 0;
    return widths.advance(face, codePoint, pixels);
}

class LineFiller final
{
public:
    LineFiller(const std::u32string& text, const WidthSource& widths, const Face& face, int pixels, double width)
        : m_text(text), m_width(width)
    {
        m_advances.reserve(text.size());
        for (const char32_t codePoint : text)
            m_advances.push_back(AdvanceOf(widths, face, codePoint, pixels));
    }

    std::vector<std::size_t> fill(const std::vector<Segment>& segments)
    {
        if (m_text.empty())
            return {};
        m_starts.push_back(0);
        for (const Segment& segment : segments) {
            place(segment);
            if (segment.hardBreakAfter)
                startLine(segment.end);
        }
        return std::move(m_starts);
    }

private:
    void startLine(std::size_t at)
    {
        m_starts.push_back(at);
        m_used = 0;
    }

    bool lineIsEmpty(std::size_t at) const { return m_starts.back() == at; }

    void place(const Segment& segment)
    {
        std::size_t visibleEnd = segment.end;
        while (visibleEnd > segment.begin && Hangs(m_text[visibleEnd - 1]))
            --visibleEnd;
        const double visible = sum(segment.begin, visibleEnd);
        const double full = visible + sum(visibleEnd, segment.end);
        if (m_used + visible <= m_width + kTolerance) {
            m_used += full;
            return;
        }
        if (!lineIsEmpty(segment.begin))
            startLine(segment.begin);
        if (visible <= m_width + kTolerance) {
            m_used = full;
            return;
        }
        // One word wider than the line: broken between characters, the last resort.
        for (std::size_t at = segment.begin; at < segment.end; ++at) {
            const double advance = m_advances[at];
            if (at < visibleEnd && m_used + advance > m_width + kTolerance && !lineIsEmpty(at))
                startLine(at);
            m_used += advance;
        }
    }

    double sum(std::size_t from, std::size_t to) const
    {
        double total = 0;
        for (std::size_t at = from; at < to; ++at)
            total += m_advances[at];
        return total;
    }

    const std::u32string& m_text;
    double m_width;
    std::vector<double> m_advances;
    std::vector<std::size_t> m_starts;
    double m_used = 0;
};

bool Fits(const std::vector<std::size_t>& lines, const TextBox& box, int pixels)
{
    if (box.maxLines > 0 && lines.size() > static_cast<std::size_t>(box.maxLines))
        return false;
    return static_cast<double>(lines.size()) * LineHeight(box, pixels) <= box.height + kTolerance;
}

LaidOutText Result(std::vector<std::size_t> lines, const TextBox& box, int pixels, bool fits)
{
    LaidOutText laidOut;
    laidOut.pixels = pixels;
    laidOut.height = static_cast<double>(lines.size()) * LineHeight(box, pixels);
    laidOut.lineStarts = std::move(lines);
    laidOut.fits = fits;
    return laidOut;
}

} // namespace

int LineHeight(const TextBox& box, int pixels)
{
    // Rounded up as the drawing fonts round their ascent and descent.
    return static_cast<int>(std::ceil(box.lineHeightEm * pixels - kTolerance));
}

std::vector<std::size_t> BreakLines(const std::u32string& text, const WidthSource& widths, const Face& face, int pixels,
                                    double width)
{
    return LineFiller(text, widths, face, pixels, width).fill(SegmentsOf(text));
}

LaidOutText LayOut(const std::u32string& text, const WidthSource& widths, const TextBox& box)
{
    const std::vector<Segment> segments = SegmentsOf(text);
    const auto linesAt = [&](int pixels) {
        return LineFiller(text, widths, box.face, pixels, box.width).fill(segments);
    };
    const int floor = std::max(1, box.floorPixels);
    const int design = std::max(floor, box.designPixels);

    std::vector<std::size_t> lines = linesAt(design);
    if (Fits(lines, box, design))
        return Result(std::move(lines), box, design, true);
    lines = linesAt(floor);
    if (!Fits(lines, box, floor))
        return Result(std::move(lines), box, floor, false);
    // A smaller size never needs more lines, so the largest size that fits is
    // found by halving: below `fitting` it fits, at `tooLarge` it does not.
    int fitting = floor;
    int tooLarge = design;
    while (tooLarge - fitting > 1) {
        const int middle = fitting + (tooLarge - fitting) / 2;
        std::vector<std::size_t> tried = linesAt(middle);
        if (Fits(tried, box, middle)) {
            fitting = middle;
            lines = std::move(tried);
        } else {
            tooLarge = middle;
        }
    }
    return Result(std::move(lines), box, fitting, true);
}

std::u32string CodePoints(const std::string& utf8)
{
    std::u32string codePoints;
    codePoints.reserve(utf8.size());
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1))
        codePoints.push_back(static_cast<char32_t>(text.char32At(at)));
    return codePoints;
}

} // namespace muhe::layout

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Canvas.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <vector>

namespace muhe::art {

namespace {

// Read by NewCanvas each time a canvas is made, so a change here affects only canvases made after
// it; images made earlier keep the ratio they were given.
int gPaintScale = 1;

} // namespace

// The value is stored as given, with no check; callers are expected to pass 1, 2 or 3.
void SetPaintScale(int scale)
{
    gPaintScale = scale;
}

int PaintScale()
{
    return gPaintScale;
}

// Size in device pixels is the layout size times the scale. For example, 100 x 50 at scale 2 gives
// a 200 x 100 image with ratio 2, and painting code still draws in 0..100 by 0..50. RGB32 has no
// alpha, so opaque canvases start black and each painter covers them with its own background.
QImage NewCanvas(int width, int height, bool opaque)
{
    QImage image(width * gPaintScale, height * gPaintScale,
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(gPaintScale);
    image.fill(opaque ? Qt::black : Qt::transparent);
    return image;
}

// The pen is cleared so that later fills and ellipses get no outline; code that wants a pen sets
// one and restores the painter afterwards.
void PrepareForDrawing(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
}

namespace {

// Hinting is turned off so that glyph outlines are not snapped to the pixel grid.
QFont MakeFont(const QString& family, int pixelSize, int weight)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// One horizontal pass of a box blur over the four premultiplied channels.
void BoxBlurRows(std::vector<int>& pixels, int width, int height, int radius)
{
    // Results go to a separate row buffer and are copied back only after all four channels of the
    // line are done, because the running sum still reads the original values of the line.
    std::vector<int> row(static_cast<size_t>(width) * 4);
    const int span = 2 * radius + 1;
    for (int y = 0; y < height; ++y) {
        int* line = pixels.data() + static_cast<size_t>(y) * width * 4;
        for (int c = 0; c < 4; ++c) {
            // The window sum for x = 0 is seeded with indices clamped at the left edge. For radius
            // 2 it sums pixels 0, 0, 0, 1, 2, so the edge pixel is repeated rather than black
            // being blended in.
            int sum = 0;
            for (int x = -radius; x <= radius; ++x) {
                sum += line[std::clamp(x, 0, width - 1) * 4 + c];
            }
            // This is a sliding window: each step writes the mean, then adds the pixel entering on
            // the right and drops the one leaving on the left, both clamped. Each pixel therefore
            // costs the same at any radius. Integer division truncates, so values can only lose a
            // little brightness, never overflow 255.
            for (int x = 0; x < width; ++x) {
                row[static_cast<size_t>(x) * 4 + c] = sum / span;
                sum += line[std::min(x + radius + 1, width - 1) * 4 + c];
                sum -= line[std::max(x - radius, 0) * 4 + c];
            }
        }
        std::copy(row.begin(), row.end(), line);
    }
}

// Swapping rows and columns lets the row pass also blur the columns. The output has height columns
// and width rows, so callers swap the two sizes for the next call.
std::vector<int> Transposed(const std::vector<int>& pixels, int width, int height)
{
    std::vector<int> out(pixels.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                out[(static_cast<size_t>(x) * height + y) * 4 + c] =
                    pixels[(static_cast<size_t>(y) * width + x) * 4 + c];
            }
        }
    }
    return out;
}

} // namespace

QFont HeadingFont(int pixelSize)
{
    return MakeFont(QStringLiteral("Noto Sans CJK SC"), pixelSize, QFont::Bold);
}

QFont BrushFont(int pixelSize)
{
    return MakeFont(QStringLiteral("AR PL UKai CN"), pixelSize, QFont::Normal);
}

QFont LatinFont(int pixelSize)
{
    return MakeFont(QStringLiteral("DejaVu Sans"), pixelSize, QFont::Bold);
}

// Pixels are unpacked into alpha, red, green, blue ints and blurred three times across, then
// transposed, blurred three times down and transposed back. Blurring premultiplied values keeps
// transparent pixels from darkening the edges. The radius is scaled by the device ratio first, and
// if it rounds below 1 the converted copy comes back unblurred.
QImage Blurred(const QImage& image, int radius)
{
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    radius = qRound(radius * source.devicePixelRatio());
    if (radius < 1) {
        return source;
    }
    const int width = source.width();
    const int height = source.height();
    std::vector<int> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            pixels[at] = qAlpha(line[x]);
            pixels[at + 1] = qRed(line[x]);
            pixels[at + 2] = qGreen(line[x]);
            pixels[at + 3] = qBlue(line[x]);
        }
    }
    for (int pass = 0; pass < 3; ++pass) {
        BoxBlurRows(pixels, width, height, radius);
    }
    pixels = Transposed(pixels, width, height);
    for (int pass = 0; pass < 3; ++pass) {
        BoxBlurRows(pixels, height, width, radius);
    }
    pixels = Transposed(pixels, height, width);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            line[x] = qRgba(pixels[at + 1], pixels[at + 2], pixels[at + 3], pixels[at]);
        }
    }
    return source;
}

// The shape is drawn in device coordinates into a transparent layer sized to its mapped bounds
// plus a margin of three radii and 2 pixels, so the blur's tail is not cut off. The blurred layer
// is then drawn with the painter's transform reset, so `offset` is in the painter's untransformed
// units. The painter's state comes back unchanged through save and restore.
void DrawShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, qreal radius, const QColor& colour)
{
    const int margin = qCeil(radius * 3) + 2;
    const QRect bounds =
        painter.transform().map(shape).boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    // The layer has the canvas's pixel density, so that the shadow is as fine as what casts it.
    const qreal ratio = painter.device()->devicePixelRatio();
    QImage layer(bounds.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        PrepareForDrawing(layerPainter);
        layerPainter.translate(-bounds.topLeft());
        layerPainter.setTransform(painter.transform(), true);
        layerPainter.fillPath(shape, colour);
    }
    // Three box passes spread a shape about 1.7 times their half-width, so scale to reach about `radius`.
    const QImage soft = Blurred(layer, qMax(1, qRound(radius / 1.7)));
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(bounds.topLeft()) + offset, soft);
    painter.restore();
}

// addText puts the baseline at y = 0, so the glyphs sit mostly above the origin. The path's
// bounding rect covers the ink rather than the advance width, so centring is on the visible
// strokes whatever the font's spacing.
QPainterPath TextShape(const QString& text, const QFont& font, QPointF centre)
{
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    const QRectF ink = path.boundingRect();
    path.translate(centre - ink.center());
    return path;
}

// Only the horizontal centring uses the ink. Vertically the path is moved by the baseline alone,
// so strings with different glyph heights share one baseline.
QPainterPath TextShapeOnBaseline(const QString& text, const QFont& font, qreal centreX, qreal baseline)
{
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    path.translate(centreX - path.boundingRect().center().x(), baseline);
    return path;
}

// simplified() merges the stroke into one outline without overlapping subpaths, so unions,
// intersections and further strokes of the result behave as one area.
QPainterPath Stroked(const QPainterPath& line, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line).simplified();
}

// The tick starts at 56% of the height on the left, turns at 37% of the width on the bottom, and
// ends at the top right. Insetting by half the thickness keeps the round caps inside `box`.
QPainterPath TickShape(const QRectF& box, qreal thickness)
{
    const qreal inset = thickness / 2;
    const QRectF r = box.adjusted(inset, inset, -inset, -inset);
    QPainterPath line;
    line.moveTo(r.left(), r.top() + r.height() * 0.56);
    line.lineTo(r.left() + r.width() * 0.37, r.bottom());
    line.lineTo(r.right(), r.top());
    return Stroked(line, thickness);
}

QPainterPath CrossShape(const QRectF& box, qreal thickness)
{
    const qreal inset = thickness / 2;
    const QRectF r = box.adjusted(inset, inset, -inset, -inset);
    QPainterPath lines;
    lines.moveTo(r.topLeft());
    lines.lineTo(r.bottomRight());
    lines.moveTo(r.topRight());
    lines.lineTo(r.bottomLeft());
    return Stroked(lines, thickness);
}

// There are twice as many corners as points, pi / points apart, starting straight up; even corners
// are on the outer ellipse and odd ones at innerRatio of it. For 5 points that gives 10 corners 36
// degrees apart.
QPainterPath StarBurst(QPointF centre, qreal radiusX, qreal radiusY, qreal innerRatio, int points)
{
    QPainterPath path;
    const int corners = points * 2;
    for (int i = 0; i < corners; ++i) {
        const qreal angle = -M_PI / 2 + M_PI * i / points;
        const qreal scale = (i % 2 == 0) ? 1.0 : innerRatio;
        const QPointF corner(centre.x() + radiusX * scale * qCos(angle), centre.y() + radiusY * scale * qSin(angle));
        if (i == 0) {
            path.moveTo(corner);
        } else {
            path.lineTo(corner);
        }
    }
    path.closeSubpath();
    return path;
}

QPainterPath Circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// A radius of 0 gives a plain rectangle.
QPainterPath RoundedBox(const QRectF& box, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

// The gradient runs over the shape's own bounding box, so `top` and `bottom` land on the shape's
// edges wherever it sits.
void FillVertical(QPainter& painter, const QPainterPath& shape, const QColor& top, const QColor& bottom)
{
    const QRectF bounds = shape.boundingRect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillPath(shape, gradient);
}

// The ellipse reaches 10% past each side and from 55% above the top down to half the height, so
// only the upper half of the shape is washed. Alpha goes from 200 x strength at the top to 30 x
// strength at the middle.
void DrawGloss(QPainter& painter, const QPainterPath& shape, qreal strength)
{
    const QRectF bounds = shape.boundingRect();
    QPainterPath upper;
    upper.addEllipse(QRectF(bounds.left() - bounds.width() * 0.1, bounds.top() - bounds.height() * 0.55,
                            bounds.width() * 1.2, bounds.height() * 1.05));
    QLinearGradient gradient(bounds.topLeft(), QPointF(bounds.left(), bounds.top() + bounds.height() * 0.5));
    gradient.setColorAt(0, QColor(255, 255, 255, qRound(200 * strength)));
    gradient.setColorAt(1, QColor(255, 255, 255, qRound(30 * strength)));
    painter.fillPath(shape.intersected(upper), gradient);
}

// The focal point sits up and left of the centre, by 35% and 45% of the radius. Beyond 85% of the
// radius the colour darkens further to give a rim.
void DrawDisc(QPainter& painter, QPointF centre, qreal radius, const QColor& light, const QColor& dark)
{
    QRadialGradient gradient(centre, radius, centre - QPointF(radius * 0.35, radius * 0.45));
    gradient.setColorAt(0, light);
    gradient.setColorAt(0.85, dark);
    gradient.setColorAt(1, dark.darker(125));
    painter.fillPath(Circle(centre, radius), gradient);
}

// The outline is a stroke centred on the glyph edges, and the fill then covers its inner half, so
// only outlineWidth / 2 shows outside the glyphs.
void DrawText(QPainter& painter, const QPainterPath& text, const QBrush& fill, const QColor& outline,
              qreal outlineWidth)
{
    if (outline.alpha() > 0 && outlineWidth > 0) {
        painter.fillPath(Stroked(text, outlineWidth), outline);
    }
    painter.fillPath(text, fill);
}

// The low 8 bits of the state are dropped, and the remaining 24 bits are divided by 2^24, which
// gives a fraction in [0, 1) before scaling to the range.
qreal Scatter::Next(qreal low, qreal high)
{
    // Numerical Recipes' LCG: plenty for placing confetti.
    state_ = state_ * 1664525u + 1013904223u;
    return low + (high - low) * (static_cast<qreal>(state_ >> 8) / static_cast<qreal>(1u << 24));
}

} // namespace muhe::art

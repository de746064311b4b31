// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace muhe::art {

// The one warm palette every picture draws from.
namespace palette {
inline const QColor kCream{255, 248, 232};
inline const QColor kSand{250, 222, 170};
inline const QColor kApricot{252, 184, 92};
inline const QColor kOrange{244, 140, 30};
inline const QColor kDeepOrange{222, 96, 16};
inline const QColor kBrown{128, 62, 22};
inline const QColor kDarkBrown{74, 34, 12};
inline const QColor kGold{255, 210, 70};
inline const QColor kLightGreen{132, 214, 84};
inline const QColor kGreen{52, 160, 56};
inline const QColor kDarkGreen{26, 104, 34};
inline const QColor kLightRed{246, 104, 84};
inline const QColor kRed{214, 44, 36};
inline const QColor kDarkRed{140, 20, 18};
inline const QColor kLightBlue{112, 190, 246};
inline const QColor kBlue{34, 124, 214};
inline const QColor kDarkBlue{16, 70, 150};
} // namespace palette

// Pictures are painted for screens of 1, 2 or 3 device pixels per layout pixel. Painting code
// works in layout pixels throughout; the canvas carries the ratio, so the same strokes come
// out sharp at every scale.
void SetPaintScale(int scale);
int PaintScale();

// An empty picture of width x height layout pixels at the paint scale: transparent, or opaque
// black for pictures without alpha.
QImage NewCanvas(int width, int height, bool opaque);
// Anti-aliasing everywhere; the pictures are judged by eye at their own size.
void PrepareForDrawing(QPainter& painter);

QFont HeadingFont(int pixelSize);
QFont BrushFont(int pixelSize);
QFont LatinFont(int pixelSize);

// Box blur of a premultiplied picture, three passes, which comes close to a Gaussian. The radius
// is in layout pixels; the picture's device pixel ratio turns it into device pixels.
QImage Blurred(const QImage& image, int radius);
// A soft shadow of `shape`, moved by `offset`, painted below what comes next.
void DrawShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, qreal radius, const QColor& colour);
// Text as a path whose ink is centred on `centre`, so that gradients and outlines can be applied to it.
QPainterPath TextShape(const QString& text, const QFont& font, QPointF centre);
// Ink centred horizontally on `centreX`, with the font's baseline at `baseline`.
QPainterPath TextShapeOnBaseline(const QString& text, const QFont& font, qreal centreX, qreal baseline);
// The area covered by a pen of `width` that follows `line`, with round caps and joins.
QPainterPath Stroked(const QPainterPath& line, qreal width);

QPainterPath TickShape(const QRectF& box, qreal thickness);
QPainterPath CrossShape(const QRectF& box, qreal thickness);
QPainterPath StarBurst(QPointF centre, qreal radiusX, qreal radiusY, qreal innerRatio, int points);
QPainterPath Circle(QPointF centre, qreal radius);
QPainterPath RoundedBox(const QRectF& box, qreal radius);

// Fills `shape` with a top-to-bottom gradient.
void FillVertical(QPainter& painter, const QPainterPath& shape, const QColor& top, const QColor& bottom);
// The shine on glossy surfaces: a white wash over the upper part of `shape`.
void DrawGloss(QPainter& painter, const QPainterPath& shape, qreal strength);
// A disc lit from the upper left, with a darker rim.
void DrawDisc(QPainter& painter, QPointF centre, qreal radius, const QColor& light, const QColor& dark);
// Outlined text: a wide outer pen, then the fill; `outline` may be transparent.
void DrawText(QPainter& painter, const QPainterPath& text, const QBrush& fill, const QColor& outline,
              qreal outlineWidth);

// Repeatable pseudo-random numbers, so that every build paints the same confetti.
class Scatter final
{
public:
    explicit Scatter(quint32 seed) : state_(seed) {}
    // Uniform in [low, high).
    qreal Next(qreal low, qreal high);

private:
    quint32 state_;
};

} // namespace muhe::art

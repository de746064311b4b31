// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Pictures.h"

#include "Canvas.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>
#include <QtMath>

namespace muhe::art {

namespace {

using namespace palette;

// The maintenance screen's plain edge: the colour the program fills the rest of the screen with.
const QColor kMaintenanceEdge{96, 40, 12};

// The colour is taken by value, so the caller's colour stays unchanged.
QColor WithAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The gradient spans `box` rather than the filled path. Fills wider than the box, such as a tick's
// outline, reuse the same colour range.
QLinearGradient VerticalGradient(const QRectF& box, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// A rounded outline grown by `radius` around a sharp one: soft corners for arrows and stars.
QPainterPath Rounded(const QPainterPath& sharp, qreal radius)
{
    return sharp.united(Stroked(sharp, radius * 2)).simplified();
}

// A sprouting grain leaf, pointing up from its base at (0, 0), `length` long.
QPainterPath Leaf(qreal length)
{
    // The leaf is two cubic curves mirrored about the y axis, bulging to 42% of the length on each
    // side, with its tip at (0, -length).
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    leaf.cubicTo(QPointF(length * 0.42, -length * 0.18), QPointF(length * 0.42, -length * 0.72), QPointF(0, -length));
    leaf.cubicTo(QPointF(-length * 0.42, -length * 0.72), QPointF(-length * 0.42, -length * 0.18), QPointF(0, 0));
    leaf.closeSubpath();
    return leaf;
}

// The transform turns the leaf about its base. In y-down coordinates a positive angle turns it
// clockwise. The dark stroke, 8% of the length but at least 1 pixel, is painted first, and the
// fill covers its inner half, leaving a rim. The vein is stroked in the leaf's own coordinates and
// then mapped, so it turns with the leaf.
void DrawLeaf(QPainter& painter, QPointF base, qreal length, qreal angleDegrees)
{
    QTransform place;
    place.translate(base.x(), base.y());
    place.rotate(angleDegrees);
    const QPainterPath leaf = place.map(Leaf(length));
    const QRectF box = leaf.boundingRect();
    QLinearGradient gradient(box.topRight(), box.bottomLeft());
    gradient.setColorAt(0, kLightGreen);
    gradient.setColorAt(1, kGreen);
    painter.fillPath(Stroked(leaf, qMax(1.0, length * 0.08)), kDarkGreen);
    painter.fillPath(leaf, gradient);
    QPainterPath vein;
    vein.moveTo(0, -length * 0.1);
    vein.quadTo(QPointF(length * 0.05, -length * 0.5), QPointF(0, -length * 0.85));
    painter.fillPath(place.map(Stroked(vein, qMax(0.8, length * 0.05))), WithAlpha(kCream, 150));
}

// The brand mark: an orange disc with the character 问, crowned by two grain leaves when there is room.
void DrawEmblem(QPainter& painter, QPointF centre, qreal radius, bool detailed)
{
    // When detailed, the orange disc shrinks to 0.9 of the radius inside a cream border and a thin
    // gold ring. The simple version fills the whole radius and uses a larger glyph (1.3 rather
    // than 1.05 of the radius) and a thicker outline, which suit small icons. The leaves come last
    // so they sit over the gloss.
    if (detailed) {
        DrawShadow(painter, Circle(centre, radius), QPointF(0, radius * 0.05), radius * 0.08, QColor(60, 24, 0, 130));
        painter.fillPath(Circle(centre, radius), kCream);
        DrawDisc(painter, centre, radius * 0.9, kApricot.lighter(108), kDeepOrange);
        QPainterPath ring = Circle(centre, radius * 0.8).subtracted(Circle(centre, radius * 0.76));
        painter.fillPath(ring, WithAlpha(kGold, 170));
    } else {
        DrawDisc(painter, centre, radius, kApricot, kDeepOrange);
    }
    // The glyph is moved down by 4% of the radius from the disc's centre.
    const QPainterPath glyph = TextShape(QStringLiteral("问"), HeadingFont(qRound(radius * (detailed ? 1.05 : 1.3))),
                                         centre + QPointF(0, radius * 0.04));
    if (detailed) {
        DrawShadow(painter, glyph, QPointF(radius * 0.03, radius * 0.05), radius * 0.05, QColor(90, 30, 0, 160));
    }
    DrawText(painter, glyph, kCream, WithAlpha(kBrown, detailed ? 255 : 200), detailed ? radius * 0.07 : radius * 0.1);
    DrawGloss(painter, Circle(centre, radius * (detailed ? 0.9 : 1.0)), detailed ? 0.45 : 0.3);
    if (detailed) {
        DrawLeaf(painter, centre + QPointF(radius * 0.52, -radius * 0.62), radius * 0.48, 38);
        DrawLeaf(painter, centre + QPointF(radius * 0.56, -radius * 0.58), radius * 0.36, 78);
    }
}

// A cream bar sunk into the surface, on which a counter label is printed.
void DrawPaleBar(QPainter& painter, const QRectF& box)
{
    // The corner radius is 12, or half the height if that is smaller. The 40-high bars get 12, and
    // a bar under 24 high would become a pill.
    const QPainterPath bar = RoundedBox(box, qMin(12.0, box.height() / 2));
    DrawShadow(painter, bar, QPointF(0, 2), 3, QColor(70, 30, 0, 110));
    // The brown stroke is painted before the fill, so only its outer 1.5 pixels stay visible as an
    // edge.
    painter.fillPath(Stroked(bar, 3), kBrown);
    FillVertical(painter, bar, QColor(246, 230, 200), QColor(255, 252, 242));
    // The inner shadow along the top edge makes the bar read as a slot.
    QLinearGradient inner(box.topLeft(), box.topLeft() + QPointF(0, 9));
    inner.setColorAt(0, QColor(120, 60, 20, 90));
    inner.setColorAt(1, QColor(120, 60, 20, 0));
    painter.fillPath(bar, inner);
}

void DrawTick(QPainter& painter, const QRectF& box, qreal thickness, bool shadow)
{
    const QPainterPath tick = TickShape(box, thickness);
    if (shadow) {
        DrawShadow(painter, tick, QPointF(1, 2), thickness * 0.25, QColor(0, 40, 0, 120));
    }
    // A stroke of 0.3 of the thickness, under the tick's fill, leaves a dark edge 0.15 of the
    // thickness wide.
    painter.fillPath(Stroked(tick, thickness * 0.3), kDarkGreen);
    painter.fillPath(tick, VerticalGradient(box, kLightGreen, kGreen));
}

void DrawCross(QPainter& painter, const QRectF& box, qreal thickness, bool shadow)
{
    const QPainterPath cross = CrossShape(box, thickness);
    if (shadow) {
        DrawShadow(painter, cross, QPointF(1, 2), thickness * 0.25, QColor(60, 0, 0, 120));
    }
    painter.fillPath(Stroked(cross, thickness * 0.3), kDarkRed);
    painter.fillPath(cross, VerticalGradient(box, kLightRed, kRed));
}

// One coin seen from slightly above: a gold face on a darker rim.
void DrawCoin(QPainter& painter, QPointF centre, qreal radiusX, qreal radiusY, qreal thickness)
{
    // The side is the face's ellipse moved down by `thickness`, joined to the band between the two
    // ellipses. This gives the coin's edge, and the face drawn afterwards covers its top.
    QPainterPath side;
    side.addEllipse(centre + QPointF(0, thickness), radiusX, radiusY);
    side.addRect(QRectF(centre.x() - radiusX, centre.y(), radiusX * 2, thickness));
    side = side.simplified();
    painter.fillPath(Stroked(side, 1.6), QColor(120, 70, 0));
    painter.fillPath(side, QColor(214, 140, 20));
    QPainterPath face;
    face.addEllipse(centre, radiusX, radiusY);
    QRadialGradient shine(centre - QPointF(radiusX * 0.3, radiusY * 0.4), radiusX * 1.2);
    shine.setColorAt(0, QColor(255, 246, 170));
    shine.setColorAt(0.6, kGold);
    shine.setColorAt(1, QColor(236, 168, 30));
    painter.fillPath(face, shine);
    QPainterPath hole;
    // The hole is a diamond, squashed vertically by radiusY / radiusX so that it tilts with the
    // face.
    const qreal half = radiusX * 0.24;
    hole.moveTo(centre + QPointF(-half, 0));
    hole.lineTo(centre + QPointF(0, -half * radiusY / radiusX));
    hole.lineTo(centre + QPointF(half, 0));
    hole.lineTo(centre + QPointF(0, half * radiusY / radiusX));
    hole.closeSubpath();
    QPainterPath rim;
    rim.addEllipse(centre, radiusX * 0.78, radiusY * 0.78);
    painter.fillPath(Stroked(rim, 1.2), QColor(200, 130, 20, 200));
    painter.fillPath(hole, QColor(170, 100, 10));
}

// The card shared by the three small windows: a dark frame around a rounded face.
QPainterPath DrawWindowCard(QPainter& painter, const QBrush& face)
{
    // The size is fixed at 473 x 290, the same as the canvases of the three windows that call it,
    // with a 3-pixel frame. The rounded face is returned so that callers can clip to it and
    // intersect with it.
    painter.fillRect(QRect(0, 0, 473, 290), kDarkBrown);
    const QPainterPath card = RoundedBox(QRectF(3, 3, 467, 284), 14);
    painter.fillPath(card, face);
    return card;
}

void DrawCardTrim(QPainter& painter, const QColor& colour)
{
    // The trim sits 5.5 pixels inside the card's edge. Save and restore put back the cleared pen
    // and brush that later drawing relies on.
    QPainterPath trim = RoundedBox(QRectF(8.5, 8.5, 456, 273), 10);
    painter.save();
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(trim);
    painter.restore();
}

// Each ray is a wedge covering half of its angular slot, so rays and gaps are equal. For 18 rays
// that means 20-degree slots with 10-degree wedges, starting from the positive x axis. Each wedge
// fades to transparent at `length`.
void DrawRays(QPainter& painter, QPointF centre, qreal length, int count, const QColor& colour)
{
    for (int i = 0; i < count; ++i) {
        const qreal from = 2 * M_PI * i / count;
        const qreal to = from + M_PI / count;
        QPainterPath ray;
        ray.moveTo(centre);
        ray.lineTo(centre + QPointF(qCos(from), qSin(from)) * length);
        ray.lineTo(centre + QPointF(qCos(to), qSin(to)) * length);
        ray.closeSubpath();
        QRadialGradient fade(centre, length);
        fade.setColorAt(0, colour);
        fade.setColorAt(1, WithAlpha(colour, 0));
        painter.fillPath(ray, fade);
    }
}

// The star has an inner ratio of 0.45, corners rounded by 8% of the radius, and a brown edge 15%
// of the radius wide, at least 1 pixel.
void DrawStar(QPainter& painter, QPointF centre, qreal radius, const QColor& colour)
{
    const QPainterPath star = Rounded(StarBurst(centre, radius, radius, 0.45, 5), radius * 0.08);
    painter.fillPath(Stroked(star, qMax(1.0, radius * 0.15)), WithAlpha(kBrown, 200));
    painter.fillPath(star, colour);
}

// All three random values are drawn before the keep-clear test, so a skipped piece does not shift
// the positions of the pieces after it. The seed alone fixes where each index lands.
void DrawConfetti(QPainter& painter, const QRectF& area, const QPainterPath& keepClear, int count, quint32 seed)
{
    const QColor colours[] = {kRed, kGold, kGreen, kBlue, kDeepOrange, QColor(200, 80, 200)};
    Scatter scatter(seed);
    for (int i = 0; i < count; ++i) {
        const QPointF at(scatter.Next(area.left(), area.right()), scatter.Next(area.top(), area.bottom()));
        const qreal angle = scatter.Next(0, 180);
        const qreal length = scatter.Next(6, 12);
        // Colours cycle by index, and every third index is a dot rather than a strip.
        const QColor colour = colours[i % 6];
        if (keepClear.contains(at)) {
            continue;
        }
        painter.save();
        painter.translate(at);
        painter.rotate(angle);
        if (i % 3 == 0) {
            // The brush set here is undone by the restore below.
            painter.setBrush(WithAlpha(colour, 210));
            painter.drawEllipse(QPointF(0, 0), length * 0.3, length * 0.3);
        } else {
            painter.fillRect(QRectF(-length / 2, -length * 0.18, length, length * 0.36), WithAlpha(colour, 210));
        }
        painter.restore();
    }
}

// The right, wrong and result windows share a look: a big symbol in a white badge.
void DrawBadge(QPainter& painter, QPointF centre, qreal radius, const QColor& ring)
{
    // Only the band between 0.88 of the radius and the full radius keeps the `ring` colour.
    DrawShadow(painter, Circle(centre, radius), QPointF(0, 4), 6, QColor(70, 30, 0, 120));
    painter.fillPath(Circle(centre, radius), ring);
    QRadialGradient face(centre - QPointF(radius * 0.3, radius * 0.4), radius);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(248, 238, 222));
    painter.fillPath(Circle(centre, radius * 0.88), face);
}

// A heading in the pictures' style: a soft shadow, a dark brown outline, a cream
// rim inside it (none when rim is 0) and a top-to-bottom gradient fill.
struct HeadingStyle
{
    // Width of the dark stroke around the glyphs; half of it shows outside them.
    qreal outline;
    // Width of the cream stroke painted over the dark one. It must be narrower than `outline`, or
    // the dark band disappears.
    qreal rim;
    QPointF shadowOffset;
    qreal shadowBlur;
    QColor shadow;
};

// The layers go from widest to narrowest: shadow, dark stroke, cream stroke, then the gradient
// glyphs. Each covers the inner part of the one before. With outline 10 and rim 4, the glyphs get
// a cream band 2 pixels wide and a dark band 3 pixels wide outside that.
void DrawHeading(QPainter& painter, const QPainterPath& title, const HeadingStyle& style, const QGradientStops& stops)
{
    DrawShadow(painter, Stroked(title, style.outline), style.shadowOffset, style.shadowBlur, style.shadow);
    painter.fillPath(Stroked(title, style.outline), kDarkBrown);
    if (style.rim > 0)
        painter.fillPath(Stroked(title, style.rim), kCream);
    // The gradient runs vertically over the title's ink box, so the first stop lands on the top of
    // the glyphs and the last on their bottom.
    QLinearGradient fill(0, title.boundingRect().top(), 0, title.boundingRect().bottom());
    fill.setStops(stops);
    painter.fillPath(title, fill);
}

// The headings of the right and wrong windows.
const HeadingStyle kWindowHeading{10, 4, QPointF(2, 3), 3, QColor(60, 20, 0, 150)};

QImage PaintBackground()
{
    QImage image = NewCanvas(1422, 685, true);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    // Dark at the top and bottom where white captions sit, light in the middle under the question and answers.
    QLinearGradient base(0, 0, 0, 685);
    base.setColorAt(0.00, QColor(104, 42, 10));
    base.setColorAt(0.14, QColor(152, 66, 18));
    base.setColorAt(0.20, QColor(206, 112, 40));
    base.setColorAt(0.27, QColor(244, 170, 90));
    base.setColorAt(0.52, QColor(253, 216, 156));
    base.setColorAt(0.79, QColor(248, 186, 108));
    base.setColorAt(0.86, QColor(206, 112, 42));
    base.setColorAt(0.92, QColor(150, 64, 18));
    base.setColorAt(1.00, QColor(100, 40, 10));
    painter.fillRect(image.rect(), base);

    // A faint light spot centred a little left of the middle, fading out over 560 pixels.
    QRadialGradient glow(QPointF(660, 370), 560);
    glow.setColorAt(0, QColor(255, 244, 220, 110));
    glow.setColorAt(1, QColor(255, 244, 220, 0));
    painter.fillRect(image.rect(), glow);

    // The circles go on a transparent layer of their own, so they can be blurred and multiplied
    // onto the background in one step.
    QImage circles = NewCanvas(1422, 685, false);
    {
        QPainter layer(&circles);
        PrepareForDrawing(layer);
        struct Ring
        {
            qreal x, y, radius, width; // width 0: a filled disc
            int alpha;
        };
        // Some centres lie on or past the edge, for example y = 705 on a canvas 685 high, so only
        // arcs of those circles show.
        const Ring rings[] = {
            {1330, 20, 230, 0, 36}, {1330, 20, 290, 10, 30}, {1390, 610, 170, 0, 40}, {60, 650, 230, 0, 44},
            {60, 650, 288, 8, 30},  {200, 20, 110, 0, 40},   {830, 705, 150, 0, 36},  {1030, 170, 64, 0, 24},
            {1150, 430, 42, 0, 22}, {450, 620, 58, 0, 30},   {580, 70, 34, 0, 34},    {30, 300, 80, 6, 20},
            {960, 620, 30, 0, 30},  {720, 40, 60, 6, 28},    {350, 250, 24, 0, 14},   {1330, 360, 34, 0, 24},
        };
        for (const Ring& ring : rings) {
            // Multiplied onto the gradient below, so the circles deepen its own orange instead of greying it.
            const QColor colour(214, 120, 50, qMin(255, ring.alpha * 2));
            if (ring.width == 0) {
                QRadialGradient fill(QPointF(ring.x, ring.y), ring.radius);
                // A disc is half as strong at its centre, reaches full strength at 92% of its
                // radius, and has a slightly stronger rim.
                fill.setColorAt(0, WithAlpha(colour, colour.alpha() / 2));
                fill.setColorAt(0.92, colour);
                fill.setColorAt(1, WithAlpha(colour, qMin(255, colour.alpha() + 30)));
                layer.fillPath(Circle(QPointF(ring.x, ring.y), ring.radius), fill);
            } else {
                layer.fillPath(Stroked(Circle(QPointF(ring.x, ring.y), ring.radius), ring.width), colour);
            }
        }
    }
    // Multiply can only darken, and the layer's transparent pixels leave the background unchanged.
    // This is the painter's last step, so the mode affects nothing else.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(0, 0, Blurred(circles, 2));
    return image;
}

QImage PaintPointer()
{
    QImage image = NewCanvas(64, 64, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    // The sharp outline is an arrow pointing right, with a shaft from x 8 to 32 and its head tip
    // at x 55.
    QPainterPath sharp;
    sharp.moveTo(8, 24);
    sharp.lineTo(32, 24);
    sharp.lineTo(32, 12);
    sharp.lineTo(55, 32);
    sharp.lineTo(32, 52);
    sharp.lineTo(32, 40);
    sharp.lineTo(8, 40);
    sharp.closeSubpath();
    const QPainterPath arrow = Rounded(sharp, 3);
    DrawShadow(painter, arrow, QPointF(2, 3), 3, QColor(0, 40, 0, 130));
    painter.fillPath(Stroked(arrow, 3), kDarkGreen);
    painter.fillPath(arrow, VerticalGradient(arrow.boundingRect(), kLightGreen, kGreen.darker(110)));
    DrawGloss(painter, arrow, 0.6);
    return image;
}

QImage PaintBanner()
{
    QImage image = NewCanvas(500, 132, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    DrawEmblem(painter, QPointF(66, 68), 54, true);

    // The title and subtitle are centred on x 296, the middle of the space right of the emblem.
    const QPainterPath title = TextShape(QStringLiteral("沐禾问答"), HeadingFont(66), QPointF(296, 56));
    DrawHeading(painter, title, {12, 5, QPointF(2, 4), 4, QColor(50, 18, 0, 170)},
                {{0, QColor(255, 236, 120)}, {0.5, kGold}, {1, kOrange}});

    const QPainterPath subtitle = TextShape(QStringLiteral("知识问答 · 快乐挑战"), BrushFont(24), QPointF(296, 112));
    painter.fillPath(Stroked(subtitle, 4), WithAlpha(kDarkBrown, 200));
    painter.fillPath(subtitle, kCream);
    return image;
}

QImage PaintStartButton(bool pressed)
{
    // The pressed canvas is one pixel wider; its entry in the picture list carries the same 246.
    // The centre is unchanged, so the burst does not move.
    QImage image = NewCanvas(pressed ? 246 : 245, 140, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    const QPointF centre(122, 66);
    const QPainterPath star = Rounded(StarBurst(centre, 112, 58, 0.86, 22), 3.5);
    DrawShadow(painter, star, QPointF(0, 4), 4, QColor(70, 26, 0, 150));
    painter.fillPath(Stroked(star, 6), kCream);
    painter.fillPath(Stroked(star, 2), WithAlpha(kBrown, 160));
    // An elliptic glow that follows the burst's wide shape.
    QRadialGradient glow(QPointF(0, 0), 112);
    glow.setColorAt(0, QColor(255, 228, 96));
    glow.setColorAt(0.55, kOrange);
    glow.setColorAt(1, kDeepOrange);
    QBrush fill(glow);
    // The gradient is built around the origin. The brush transform moves it to the centre and
    // squashes it vertically by 58/112, about 0.52, so the radius-112 circle becomes the 112 x 58
    // ellipse of the burst.
    fill.setTransform(QTransform().translate(centre.x(), centre.y()).scale(1, 58.0 / 112.0));
    painter.fillPath(star, fill);
    const QPainterPath inner = Rounded(StarBurst(centre, 92, 45, 0.9, 22), 2);
    painter.fillPath(Stroked(inner, 1.5), WithAlpha(QColor(255, 240, 180), 150));
    DrawGloss(painter, star, 0.35);

    const QPainterPath words = TextShape(QStringLiteral("我要玩一下"), HeadingFont(33), centre + QPointF(0, 1));
    DrawShadow(painter, Stroked(words, 7), QPointF(1, 2), 2, QColor(60, 20, 0, 160));
    // Only the colour of the words differs between the two states.
    DrawText(painter, words, pressed ? QColor(255, 236, 80) : QColor(Qt::white), kBrown, 7);
    return image;
}

QImage PaintRestartButton(bool pressed)
{
    QImage image = NewCanvas(133, 42, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    // The box is inset from the 133 x 42 canvas to leave room for the edge stroke and the shadow.
    // Its radius of 18 on a height of 36 makes the ends fully round.
    const QRectF box(2.5, 1.5, 128, 36);
    const QPainterPath button = RoundedBox(box, 18);
    DrawShadow(painter, button, QPointF(0, 2), 1.5, QColor(20, 20, 60, 140));
    painter.fillPath(Stroked(button, 2), pressed ? kDarkBlue.darker(130) : kDarkBlue);
    if (pressed) {
        FillVertical(painter, button, kBlue.darker(125), kDarkBlue.darker(115));
        DrawGloss(painter, button, 0.25);
    } else {
        FillVertical(painter, button, kLightBlue, kBlue);
        DrawGloss(painter, button, 0.75);
    }
    const QPainterPath words = TextShape(QStringLiteral("重新开始"), HeadingFont(19), box.center());
    DrawText(painter, words, pressed ? QColor(225, 235, 250) : QColor(Qt::white), WithAlpha(kDarkBlue.darker(130), 220),
             3.5);
    return image;
}

QImage PaintQuestionEmblem()
{
    QImage image = NewCanvas(80, 80, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    const QPointF centre(40, 39);
    // The shadow is cast by a disc slightly smaller than the cream one drawn over it.
    DrawShadow(painter, Circle(centre, 35), QPointF(0, 2), 3, QColor(70, 26, 0, 140));
    painter.fillPath(Circle(centre, 36), kCream);
    DrawDisc(painter, centre, 32, kApricot.lighter(110), kDeepOrange);
    const QPainterPath mark = TextShape(QStringLiteral("?"), LatinFont(50), centre + QPointF(0, 1));
    DrawShadow(painter, mark, QPointF(1, 2), 2, QColor(90, 30, 0, 170));
    DrawText(painter, mark, Qt::white, WithAlpha(kBrown, 200), 3);
    DrawGloss(painter, Circle(centre, 32), 0.4);
    return image;
}

// The counters of a test sit on the three bars; their label boxes fix where the bars go.
QImage PaintScorePanel()
{
    QImage image = NewCanvas(500, 86, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    DrawPaleBar(painter, QRectF(100, 26, 65, 40));
    DrawPaleBar(painter, QRectF(264, 26, 65, 40));
    DrawPaleBar(painter, QRectF(434, 26, 64, 40));

    DrawTick(painter, QRectF(52, 22, 42, 40), 11, true);
    DrawCross(painter, QRectF(222, 26, 34, 34), 10.5, true);

    QPainterPath ground;
    ground.addEllipse(QPointF(401, 72), 30, 5);
    DrawShadow(painter, ground, QPointF(0, 0), 3, QColor(70, 30, 0, 120));
    // The loops count down so that the lower coins are drawn first and each higher coin covers the
    // one below it. The two-coin stack comes last, in front.
    for (int i = 3; i >= 0; --i) {
        DrawCoin(painter, QPointF(390, 36 + i * 8), 15, 7, 4);
    }
    for (int i = 1; i >= 0; --i) {
        DrawCoin(painter, QPointF(414, 52 + i * 8), 14, 6.5, 4);
    }
    return image;
}

// The current position and the test's length are printed into the two empty slots.
QImage PaintProgressPanel()
{
    QImage image = NewCanvas(301, 57, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    // A corner radius of 22.5 on a height of 45 makes the bar a pill.
    const QPainterPath bar = RoundedBox(QRectF(2.5, 5.5, 296, 45), 22.5);
    DrawShadow(painter, bar, QPointF(0, 2), 2.5, QColor(70, 30, 0, 130));
    painter.fillPath(Stroked(bar, 3), kBrown);
    FillVertical(painter, bar, QColor(255, 250, 236), QColor(246, 226, 188));

    DrawDisc(painter, QPointF(27, 28), 16, kApricot.lighter(110), kDeepOrange);
    const QPainterPath mark = TextShape(QStringLiteral("?"), LatinFont(22), QPointF(27, 28.5));
    DrawText(painter, mark, Qt::white, WithAlpha(kBrown, 180), 2);

    const auto slot = [&painter](const QRectF& box) {
        const QPainterPath shape = RoundedBox(box, 6);
        painter.fillPath(Stroked(shape, 2), WithAlpha(kBrown, 150));
        painter.fillPath(shape, Qt::white);
        QLinearGradient inner(box.topLeft(), box.topLeft() + QPointF(0, 7));
        inner.setColorAt(0, QColor(120, 60, 20, 70));
        inner.setColorAt(1, QColor(120, 60, 20, 0));
        painter.fillPath(shape, inner);
    };
    // The two slots run from x 88 to 135 and from 211 to 258. The labels below are centred in the
    // gaps around them, all on baseline 37.
    slot(QRectF(88, 14, 47, 32));
    slot(QRectF(211, 14, 47, 32));

    const QFont font = HeadingFont(21);
    const QColor ink = kBrown;
    const qreal baseline = 37;
    painter.fillPath(TextShapeOnBaseline(QStringLiteral("第"), font, 67, baseline), ink);
    painter.fillPath(TextShapeOnBaseline(QStringLiteral("题"), font, 152, baseline), ink);
    painter.fillPath(TextShapeOnBaseline(QStringLiteral("/"), LatinFont(22), 172, baseline), WithAlpha(ink, 140));
    painter.fillPath(TextShapeOnBaseline(QStringLiteral("共"), font, 192, baseline), ink);
    painter.fillPath(TextShapeOnBaseline(QStringLiteral("题"), font, 275, baseline), ink);
    return image;
}

QImage PaintQuitButton()
{
    QImage image = NewCanvas(32, 32, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    const QPointF centre(16, 15.5);
    DrawShadow(painter, Circle(centre, 14), QPointF(0, 1), 1, QColor(40, 0, 0, 140));
    painter.fillPath(Circle(centre, 14.5), QColor(255, 236, 220));
    DrawDisc(painter, centre, 13, kLightRed, kRed);
    DrawGloss(painter, Circle(centre, 13), 0.4);
    // The cross is about 13 pixels square, centred on the disc.
    painter.fillPath(CrossShape(QRectF(9.5, 9, 13, 13), 3.6), Qt::white);
    return image;
}

QImage PaintRightWindow()
{
    QImage image = NewCanvas(473, 290, true);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    QRadialGradient face(QPointF(236, 130), 300);
    face.setColorAt(0, QColor(255, 250, 232));
    face.setColorAt(0.55, kSand);
    face.setColorAt(1, kApricot);
    const QPainterPath card = DrawWindowCard(painter, face);
    painter.save();
    // Clipping to the card keeps the rays and confetti off the dark frame; the restore lifts the
    // clip before the badge and heading.
    painter.setClipPath(card);
    DrawRays(painter, QPointF(118, 132), 420, 18, QColor(255, 255, 255, 120));
    // The keep-clear area covers the badge and the text area. The circle (reaching to x 210) and
    // the rectangle (from x 196) overlap. With winding fill, a point in both still counts as
    // inside, where odd-even fill would let confetti land in the overlap.
    QPainterPath keepClear = Circle(QPointF(118, 132), 92);
    keepClear.addRect(QRectF(196, 82, 268, 126));
    keepClear.setFillRule(Qt::WindingFill);
    // The confetti area is inset 9 pixels from the card's inner edge.
    DrawConfetti(painter, QRectF(12, 12, 449, 266), keepClear, 90, 20260101u);
    painter.restore();
    DrawCardTrim(painter, WithAlpha(kOrange, 200));

    DrawBadge(painter, QPointF(118, 132), 82, kGreen);
    // The tick box is centred on the badge at (118, 132).
    DrawTick(painter, QRectF(74, 92, 92, 80), 22, true);

    const QPainterPath title = TextShape(QStringLiteral("回答正确！"), HeadingFont(50), QPointF(330, 118));
    DrawHeading(painter, title, kWindowHeading, {{0, QColor(255, 226, 90)}, {1, kDeepOrange}});

    const QPainterPath praise = TextShape(QStringLiteral("真棒，继续加油！"), BrushFont(28), QPointF(330, 186));
    painter.fillPath(Stroked(praise, 5), WithAlpha(kCream, 230));
    painter.fillPath(praise, kBrown);

    DrawStar(painter, QPointF(214, 58), 13, kGold);
    DrawStar(painter, QPointF(440, 62), 9, kGold);
    DrawStar(painter, QPointF(432, 220), 12, kGold);
    DrawStar(painter, QPointF(214, 228), 8, kGold);
    return image;
}

QImage PaintWrongWindow()
{
    QImage image = NewCanvas(473, 290, true);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    QRadialGradient face(QPointF(236, 110), 300);
    face.setColorAt(0, QColor(252, 240, 222));
    face.setColorAt(0.6, QColor(238, 206, 166));
    face.setColorAt(1, QColor(214, 160, 108));
    const QPainterPath card = DrawWindowCard(painter, face);
    painter.save();
    painter.setClipPath(card);
    DrawRays(painter, QPointF(110, 110), 380, 14, QColor(255, 255, 255, 70));
    painter.restore();
    DrawCardTrim(painter, WithAlpha(kBrown, 120));

    DrawBadge(painter, QPointF(110, 110), 74, kRed);
    DrawCross(painter, QRectF(80, 80, 60, 60), 18, true);

    const QPainterPath title = TextShape(QStringLiteral("回答错误"), HeadingFont(52), QPointF(322, 92));
    DrawHeading(painter, title, kWindowHeading, {{0, QColor(255, 130, 100)}, {1, kDarkRed}});

    const QPainterPath comfort = TextShape(QStringLiteral("别灰心，记住正确答案"), BrushFont(25), QPointF(322, 160));
    painter.fillPath(Stroked(comfort, 5), WithAlpha(kCream, 220));
    painter.fillPath(comfort, kBrown);

    // The band under the right answer: dark enough for the yellow and white captions on it.
    QPainterPath footer;
    footer.addRect(QRectF(0, 224, 473, 66));
    // Intersecting with the card makes the band follow the card's rounded bottom corners.
    const QPainterPath band = card.intersected(footer);
    // The negative offset casts the band's shadow upward onto the face above it.
    DrawShadow(painter, band, QPointF(0, -2), 3, QColor(60, 20, 0, 110));
    FillVertical(painter, band, QColor(104, 50, 18), QColor(62, 26, 8));
    // A thin gold line along the band's top edge, spanning the card's inner width.
    painter.fillRect(QRectF(3, 224, 467, 1.5), WithAlpha(kGold, 150));
    return image;
}

QImage PaintResultWindow()
{
    QImage image = NewCanvas(473, 290, true);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    QRadialGradient face(QPointF(236, 150), 290);
    face.setColorAt(0, QColor(170, 78, 24));
    face.setColorAt(0.6, QColor(120, 50, 16));
    face.setColorAt(1, QColor(72, 30, 10));
    const QPainterPath card = DrawWindowCard(painter, face);
    painter.save();
    painter.setClipPath(card);
    // The rays spread from near the top centre, behind the title.
    DrawRays(painter, QPointF(236, 60), 380, 20, QColor(255, 200, 90, 40));
    painter.restore();
    DrawCardTrim(painter, WithAlpha(kGold, 150));

    const QPainterPath title = TextShape(QStringLiteral("本次成绩"), HeadingFont(40), QPointF(236, 46));
    DrawHeading(painter, title, {8, 0, QPointF(2, 3), 3, QColor(20, 6, 0, 180)},
                {{0, QColor(255, 244, 160)}, {1, kOrange}});
    DrawStar(painter, QPointF(130, 46), 11, kGold);
    DrawStar(painter, QPointF(342, 46), 11, kGold);

    // Unlike the progress panel's white slots, these slots are dark and rimmed in gold, to suit
    // the dark face.
    const auto slot = [&painter](const QRectF& box) {
        const QPainterPath shape = RoundedBox(box, 6);
        painter.fillPath(shape, QColor(36, 14, 4, 200));
        painter.fillPath(Stroked(shape, 1.4), WithAlpha(kGold, 170));
    };
    const QFont words = HeadingFont(21);
    DrawText(painter, TextShape(QStringLiteral("答对"), words, QPointF(216, 106)), QColor(160, 236, 120), kDarkBrown,
             4);
    slot(QRectF(243, 88, 49, 35));
    DrawText(painter, TextShape(QStringLiteral("答错"), words, QPointF(339, 103)), QColor(255, 150, 128), kDarkBrown,
             4);
    slot(QRectF(366, 85, 49, 35));

    // Calm places for the score and the comment.
    const QPainterPath scoreBox = RoundedBox(QRectF(190, 134, 228, 100), 12);
    painter.fillPath(scoreBox, QColor(40, 14, 4, 150));
    painter.fillPath(Stroked(scoreBox, 1.4), WithAlpha(kGold, 150));
    const QPainterPath commentBox = RoundedBox(QRectF(18, 240, 437, 42), 8);
    painter.fillPath(commentBox, QColor(40, 14, 4, 130));

    // A medal left of the score.
    const QPointF medal(88, 184);
    QPainterPath ribbon;
    ribbon.moveTo(medal + QPointF(-24, 0));
    ribbon.lineTo(medal + QPointF(-36, 48));
    ribbon.lineTo(medal + QPointF(-24, 42));
    ribbon.lineTo(medal + QPointF(-16, 52));
    ribbon.lineTo(medal + QPointF(-6, 6));
    ribbon.closeSubpath();
    // The transform maps x to 2 x 88 - x, mirroring the ribbon about the medal's centre line, so
    // the two tails are symmetric.
    const QPainterPath ribbons = ribbon.united(QTransform().translate(medal.x() * 2, 0).scale(-1, 1).map(ribbon));
    // The ribbons are drawn before the medal, so the disc covers their upper ends.
    painter.fillPath(Stroked(ribbons, 2), kDarkBrown);
    painter.fillPath(ribbons, VerticalGradient(ribbons.boundingRect(), kLightRed, kRed));
    DrawShadow(painter, Circle(medal, 36), QPointF(0, 3), 4, QColor(20, 6, 0, 170));
    painter.fillPath(Circle(medal, 36), QColor(200, 130, 20));
    DrawDisc(painter, medal, 32, QColor(255, 244, 170), QColor(232, 160, 30));
    DrawStar(painter, medal, 19, QColor(255, 252, 220));
    DrawGloss(painter, Circle(medal, 32), 0.35);
    painter.fillPath(TextShape(QStringLiteral("得分"), words, QPointF(158, 184)), kCream);
    return image;
}

QImage PaintPasswordIcon()
{
    QImage image = NewCanvas(81, 81, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    // The path goes up the left side, over the top along a half circle centred at y 26 (from 180
    // degrees sweeping -180), and down to y 40 on the right. Stroked 9 wide, it forms the shackle.
    QPainterPath arc;
    arc.moveTo(25, 40);
    arc.lineTo(25, 26);
    arc.arcTo(QRectF(25, 11, 31, 30), 180, -180);
    arc.lineTo(56, 40);
    const QPainterPath shackle = Stroked(arc, 9);
    const QRectF bodyBox(13, 36, 55, 38);
    const QPainterPath body = RoundedBox(bodyBox, 9);
    DrawShadow(painter, shackle.united(body), QPointF(1, 3), 3, QColor(60, 24, 0, 140));
    painter.fillPath(Stroked(shackle, 2), QColor(80, 80, 90));
    // The steel gradient runs across the shackle's width, from x 25 to 56, with its bright band
    // left of centre.
    QLinearGradient steel(25, 0, 56, 0);
    steel.setColorAt(0, QColor(150, 154, 166));
    steel.setColorAt(0.35, QColor(240, 242, 248));
    steel.setColorAt(1, QColor(130, 134, 146));
    painter.fillPath(shackle, steel);
    painter.fillPath(Stroked(body, 2.5), kBrown);
    QLinearGradient gold(bodyBox.topLeft(), bodyBox.bottomLeft());
    gold.setColorAt(0, QColor(255, 226, 110));
    gold.setColorAt(0.5, kOrange);
    gold.setColorAt(1, kDeepOrange);
    // The body is drawn after the shackle and starts at y 36, so it covers the shackle's ends,
    // which reach y 40.
    painter.fillPath(body, gold);
    DrawGloss(painter, body, 0.55);
    QPainterPath keyhole = Circle(QPointF(40.5, 51), 6);
    QPainterPath slit;
    slit.moveTo(37.5, 53);
    slit.lineTo(43.5, 53);
    slit.lineTo(45, 65);
    slit.lineTo(36, 65);
    slit.closeSubpath();
    // The keyhole is the union of a round top and a widening slot below it, so both fill as one
    // shape.
    keyhole = keyhole.united(slit);
    painter.fillPath(Stroked(keyhole, 2), WithAlpha(QColor(255, 240, 200), 150));
    painter.fillPath(keyhole, kDarkBrown);
    return image;
}

QImage PaintOkMark()
{
    QImage image = NewCanvas(16, 16, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    const QPainterPath tick = TickShape(QRectF(1.5, 2.5, 13, 11), 3.4);
    painter.fillPath(Stroked(tick, 1.2), kDarkGreen);
    painter.fillPath(tick, VerticalGradient(tick.boundingRect(), kLightGreen, kGreen));
    return image;
}

// The kiosk session's screen while it waits to try again: calm, with nothing to tap. Its edges
// are one plain colour, which the program spreads over the rest of a larger screen.
QImage PaintMaintenanceScreen()
{
    QImage image = NewCanvas(1024, 720, true);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    painter.fillRect(image.rect(), kMaintenanceEdge);
    // A glow that fades to the edge colour well inside the picture, so that no seam shows.
    const QPointF centre(512, 360);
    // The glow has radius 340 around (512, 360), so it stays inside the 1024 x 720 canvas. Its
    // last stop is the edge colour itself, so the circle's border does not show.
    QRadialGradient glow(centre, 340);
    glow.setColorAt(0, QColor(252, 214, 150));
    glow.setColorAt(0.7, QColor(200, 120, 56));
    glow.setColorAt(1, kMaintenanceEdge);
    painter.fillPath(Circle(centre, 340), glow);

    DrawEmblem(painter, QPointF(512, 236), 82, true);
    const QPainterPath title = TextShape(QStringLiteral("维护中"), HeadingFont(88), QPointF(512, 412));
    DrawHeading(painter, title, {12, 5, QPointF(2, 4), 4, QColor(50, 18, 0, 170)},
                {{0, QColor(255, 236, 120)}, {0.5, kGold}, {1, kOrange}});
    const QPainterPath subtitle = TextShape(QStringLiteral("请稍候，马上就好"), BrushFont(34), QPointF(512, 498));
    painter.fillPath(Stroked(subtitle, 5), WithAlpha(kDarkBrown, 200));
    painter.fillPath(subtitle, kCream);
    // Three quiet dots, as for something under way.
    for (int dot = 0; dot < 3; ++dot) {
        // The dots sit at x 482, 512 and 542, centred under the title.
        DrawDisc(painter, QPointF(482 + dot * 30, 566), 7, kCream, kApricot);
    }
    return image;
}

} // namespace

QImage PaintAppIcon(int size)
{
    QImage image = NewCanvas(size, size, false);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    // Icons of 48 and up get the detailed emblem at 0.44 of the size, moved down to 0.52 so the
    // leaves fit above it. Smaller icons get the plain disc at 0.48, centred. For example, size
    // 256 gives radius 112.64 centred at (128, 133.12), and size 32 gives radius 15.36 at (16,
    // 16).
    const bool detailed = size >= 48;
    const qreal radius = detailed ? size * 0.44 : size * 0.48;
    const QPointF centre(size / 2.0, detailed ? size * 0.52 : size / 2.0);
    DrawEmblem(painter, centre, radius, detailed);
    return image;
}

const std::vector<Picture>& AllPictures()
{
    // This is built once on the first call and shared after that. In each entry, the size and flag
    // are the same ones that entry's painter passes to NewCanvas, so the two must be changed
    // together.
    static const std::vector<Picture> pictures = {
        {QStringLiteral("background"), 1422, 685, true, &PaintBackground},
        {QStringLiteral("pointer"), 64, 64, false, &PaintPointer},
        {QStringLiteral("banner"), 500, 132, false, &PaintBanner},
        {QStringLiteral("start"), 245, 140, false, [] { return PaintStartButton(false); }},
        {QStringLiteral("start-pressed"), 246, 140, false, [] { return PaintStartButton(true); }},
        {QStringLiteral("restart"), 133, 42, false, [] { return PaintRestartButton(false); }},
        {QStringLiteral("restart-pressed"), 133, 42, false, [] { return PaintRestartButton(true); }},
        {QStringLiteral("question-emblem"), 80, 80, false, &PaintQuestionEmblem},
        {QStringLiteral("score-panel"), 500, 86, false, &PaintScorePanel},
        {QStringLiteral("progress-panel"), 301, 57, false, &PaintProgressPanel},
        {QStringLiteral("quit"), 32, 32, false, &PaintQuitButton},
        {QStringLiteral("right"), 473, 290, true, &PaintRightWindow},
        {QStringLiteral("wrong"), 473, 290, true, &PaintWrongWindow},
        {QStringLiteral("result"), 473, 290, true, &PaintResultWindow},
        {QStringLiteral("password"), 81, 81, false, &PaintPasswordIcon},
        {QStringLiteral("ok"), 16, 16, false, &PaintOkMark},
        {QStringLiteral("maintenance"), 1024, 720, true, &PaintMaintenanceScreen},
    };
    return pictures;
}

} // namespace muhe::art

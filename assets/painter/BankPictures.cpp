// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankPictures.h"

#include "Canvas.h"

#include <QPolygonF>
#include <QtMath>

namespace muhe::art {

namespace {

const QColor kPaper{250, 250, 246};
const QColor kInk{30, 30, 30};
const QColor kSignRed{200, 24, 30};
const QColor kSignYellow{250, 200, 20};

QPainterPath RegularPolygon(QPointF centre, qreal radius, int corners, qreal firstAngleDegrees)
{
    QPolygonF polygon;
    for (int k = 0; k < corners; ++k) {
        const qreal angle = qDegreesToRadians(firstAngleDegrees + 360.0 * k / corners);
        polygon << QPointF(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// A shape with its corners rounded by radius.
QPainterPath Rounded(const QPainterPath& sharp, qreal radius)
{
    return sharp.united(Stroked(sharp, radius * 2)).simplified();
}

// A sign on its post before a pale sky, as a photograph of the roadside shows it.
void DrawRoadside(QPainter& painter, int width, int height, qreal postX, qreal postTop)
{
    FillVertical(painter, RoundedBox(QRectF(0, 0, width, height), 0), QColor(200, 226, 246), QColor(236, 244, 250));
    painter.fillRect(QRectF(0, height * 0.86, width, height * 0.14), QColor(150, 150, 146));
    painter.fillRect(QRectF(postX - 9, postTop, 18, height - postTop), QColor(120, 124, 128));
}

// 停车让行: a red octagon with a white rim and the character 停.
QImage PaintStopSign()
{
    QImage image = NewCanvas(480, 480, true);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    DrawRoadside(painter, 480, 480, 240, 240);
    const QPointF centre(240, 210);
    const QPainterPath outer = RegularPolygon(centre, 180, 8, 22.5);
    DrawShadow(painter, outer, QPointF(4, 6), 6, QColor(0, 0, 0, 90));
    painter.fillPath(outer, Qt::white);
    painter.fillPath(RegularPolygon(centre, 166, 8, 22.5), kSignRed);
    painter.fillPath(RegularPolygon(centre, 156, 8, 22.5).subtracted(RegularPolygon(centre, 150, 8, 22.5)),
                     QColor(255, 255, 255, 200));
    painter.fillPath(TextShape(QStringLiteral("停"), HeadingFont(190), centre), Qt::white);
    return image;
}

// 注意危险: a yellow triangle, point up, with a black rim and an exclamation mark.
QImage PaintWarningSign()
{
    QImage image = NewCanvas(480, 440, true);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    DrawRoadside(painter, 480, 440, 240, 300);
    const QPointF centre(240, 200);
    const QPainterPath outer = Rounded(RegularPolygon(centre, 170, 3, -90), 14);
    DrawShadow(painter, outer, QPointF(4, 6), 6, QColor(0, 0, 0, 90));
    painter.fillPath(outer, kInk);
    painter.fillPath(Rounded(RegularPolygon(centre, 134, 3, -90), 6), kSignYellow);
    QPainterPath bar;
    bar.moveTo(240, 128);
    bar.lineTo(240, 222);
    painter.fillPath(Stroked(bar, 26), kInk);
    painter.fillPath(Circle(QPointF(240, 258), 15), kInk);
    return image;
}

// A map for finding one's way: north up, the school in the middle, a home to its
// upper right, a park to its lower left and a river along the bottom.
QImage PaintMap()
{
    QImage image = NewCanvas(640, 480, true);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    painter.fillRect(QRectF(0, 0, 640, 480), QColor(242, 236, 214));
    // Streets on a grid.
    for (int x : {120, 320, 520})
        painter.fillRect(QRectF(x - 10, 0, 20, 480), Qt::white);
    for (int y : {110, 250})
        painter.fillRect(QRectF(0, y - 10, 640, 20), Qt::white);
    // The river.
    QPainterPath river;
    river.moveTo(-10, 420);
    river.cubicTo(QPointF(160, 370), QPointF(420, 470), QPointF(650, 400));
    painter.fillPath(Stroked(river, 34), palette::kLightBlue);
    // The park: trees.
    for (const QPointF tree : {QPointF(180, 320), QPointF(230, 340), QPointF(200, 368), QPointF(250, 300)}) {
        painter.fillRect(QRectF(tree.x() - 3, tree.y(), 6, 14), palette::kBrown);
        painter.fillPath(Circle(tree, 16), palette::kGreen);
    }
    // The school: a building with a flag.
    painter.fillRect(QRectF(280, 160, 80, 56), QColor(214, 120, 80));
    painter.fillRect(QRectF(312, 190, 16, 26), palette::kDarkBrown);
    for (int x : {288, 340})
        painter.fillRect(QRectF(x, 172, 12, 12), palette::kCream);
    painter.fillRect(QRectF(318, 128, 3, 32), kInk);
    painter.fillRect(QRectF(321, 128, 22, 14), kSignRed);
    // The home: a small house.
    QPainterPath roof;
    roof.moveTo(434, 52);
    roof.lineTo(474, 22);
    roof.lineTo(514, 52);
    roof.closeSubpath();
    painter.fillPath(roof, palette::kDeepOrange);
    painter.fillRect(QRectF(442, 52, 64, 40), palette::kSand);
    painter.fillRect(QRectF(466, 66, 16, 26), palette::kBrown);
    // Names beside them.
    const QFont labels = BrushFont(26);
    painter.fillPath(TextShape(QStringLiteral("学校"), labels, QPointF(320, 234)), kInk);
    painter.fillPath(TextShape(QStringLiteral("小明家"), labels, QPointF(576, 72)), kInk);
    painter.fillPath(TextShape(QStringLiteral("公园"), labels, QPointF(120, 330)), kInk);
    // The north arrow, top left.
    const QPointF compass(64, 70);
    painter.fillPath(Circle(compass, 40), QColor(255, 255, 255, 220));
    QPainterPath arrow;
    arrow.moveTo(compass + QPointF(0, -34));
    arrow.lineTo(compass + QPointF(14, 14));
    arrow.lineTo(compass + QPointF(0, 6));
    arrow.lineTo(compass + QPointF(-14, 14));
    arrow.closeSubpath();
    painter.fillPath(arrow, kSignRed);
    painter.fillPath(TextShape(QStringLiteral("北"), HeadingFont(22), compass + QPointF(0, 28)), kInk);
    painter.setPen(QPen(kInk, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1.5, 1.5, 637, 477));
    return image;
}

// A triangle with two of its angles written at their corners and the third asked for.
QImage PaintTriangle()
{
    QImage image = NewCanvas(560, 420, true);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    painter.fillRect(QRectF(0, 0, 560, 420), kPaper);
    // Corners chosen for 60 and 70 degrees at the base.
    // A base of 280 leaves the apex about 300 above it.
    const QPointF left(140, 362);
    const QPointF right(420, 362);
    const qreal base = right.x() - left.x();
    const qreal leftAngle = qDegreesToRadians(60.0);
    const qreal rightAngle = qDegreesToRadians(70.0);
    const qreal apexX = base * qTan(rightAngle) / (qTan(leftAngle) + qTan(rightAngle));
    const QPointF apex(left.x() + apexX, left.y() - apexX * qTan(leftAngle));
    QPainterPath triangle;
    triangle.moveTo(left);
    triangle.lineTo(right);
    triangle.lineTo(apex);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(255, 236, 200));
    painter.setPen(QPen(palette::kDarkBlue, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(triangle);
    // The arcs that mark the angles.
    painter.setPen(QPen(kSignRed, 3));
    painter.drawArc(QRectF(left - QPointF(46, 46), QSizeF(92, 92)), 0, 60 * 16);
    painter.drawArc(QRectF(right - QPointF(46, 46), QSizeF(92, 92)), 110 * 16, 70 * 16);
    painter.drawArc(QRectF(apex - QPointF(36, 36), QSizeF(72, 72)), 240 * 16, 50 * 16);
    painter.setPen(Qt::NoPen);
    const QFont numbers = LatinFont(30);
    painter.fillPath(TextShape(QStringLiteral("60°"), numbers, left + QPointF(80, -22)), kInk);
    painter.fillPath(TextShape(QStringLiteral("70°"), numbers, right + QPointF(-72, -22)), kInk);
    painter.fillPath(TextShape(QStringLiteral("?"), LatinFont(40), apex + QPointF(0, 66)), kSignRed);
    painter.fillPath(TextShape(QStringLiteral("A"), numbers, left + QPointF(-26, 20)), kInk);
    painter.fillPath(TextShape(QStringLiteral("B"), numbers, right + QPointF(26, 20)), kInk);
    painter.fillPath(TextShape(QStringLiteral("C"), numbers, apex + QPointF(0, -26)), kInk);
    return image;
}

// Five rings on a white flag, three above and two below, each passing over and
// under its neighbours.
QImage PaintRingsFlag()
{
    QImage image = NewCanvas(600, 400, true);
    QPainter painter(&image);
    PrepareForDrawing(painter);
    painter.fillRect(QRectF(0, 0, 600, 400), Qt::white);
    painter.setPen(QPen(QColor(210, 210, 210), 2));
    painter.drawRect(QRectF(1, 1, 598, 398));
    const qreal radius = 74;
    const qreal pen = 14;
    const qreal step = 2 * radius + 16;
    const QPointF topLeft(300 - step, 160);
    const QPointF bottomLeft(300 - step / 2, 160 + radius);
    const QColor top[] = {QColor(0, 129, 200), kInk, QColor(238, 51, 78)};
    const QColor bottom[] = {QColor(252, 177, 49), QColor(0, 166, 81)};
    const auto ring = [&](QPointF centre, const QColor& colour, int fromDegrees, int spanDegrees) {
        painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)), fromDegrees * 16,
                        spanDegrees * 16);
    };
    for (int k = 0; k < 3; ++k)
        ring(topLeft + QPointF(k * step, 0), top[k], 0, 360);
    for (int k = 0; k < 2; ++k)
        ring(bottomLeft + QPointF(k * step, 0), bottom[k], 0, 360);
    // Where a ring above crosses over the ring below at its lower right, it is drawn again.
    for (int k = 0; k < 3; ++k)
        ring(topLeft + QPointF(k * step, 0), top[k], -40, 30);
    return image;
}

} // namespace

const std::vector<Picture>& BankPictures()
{
    static const std::vector<Picture> pictures = {
        {QStringLiteral("stop-sign"), 480, 480, true, &PaintStopSign},
        {QStringLiteral("warning-sign"), 480, 440, true, &PaintWarningSign},
        {QStringLiteral("map"), 640, 480, true, &PaintMap},
        {QStringLiteral("triangle"), 560, 420, true, &PaintTriangle},
        {QStringLiteral("rings-flag"), 600, 400, true, &PaintRingsFlag},
    };
    return pictures;
}

} // namespace muhe::art

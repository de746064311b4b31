// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Look.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace muhe::app {

QFont PixelFont(const QString& face, int pixelSize, bool bold)
{
    QFont font(face);
    // Sized in pixels rather than points, so the character height stays the same whatever the
    // screen's DPI.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void SetTextColour(QWidget& widget, const QColor& colour)
{
    // Changes only WindowText on a copy of the widget's own palette, so its other colour roles
    // stay as they were.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

int PictureScaleFor(qreal devicePixelRatio)
{
    // Rounds half up, then clamps: 1.5 gives floor(2.0) = 2, 1.49 gives 1, 0.75 gives 1, and 4.0
    // is held to 3.
    return std::clamp(static_cast<int>(std::floor(devicePixelRatio + 0.5)), 1, 3);
}

QPixmap BuiltInPicture(const QString& name)
{
    // Without a QGuiApplication the ratio is taken as 1, so the plain 1x file is loaded.
    const int scale = PictureScaleFor(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@%1x.png").arg(scale);
    QPixmap picture(QStringLiteral(":/pictures/") + name + suffix);
    // Drawn at its size in layout pixels, whatever its size in device pixels.
    picture.setDevicePixelRatio(scale);
    return picture;
}

QPushButton* MakePanelButton(QWidget* parent, const char* name, const char* text, ButtonColours colours)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(46);
    // No focus, so a tap leaves no focus frame on the button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(PixelFont(QString::fromUtf8("黑体"), 18, true));
    // %1 and %2 are the gradient's top and bottom colours; a pressed button shows the bottom
    // colour alone.
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: 2px solid rgba(255,255,255,150);"
                                         " border-radius: 12px; padding: 4px 14px;"
                                         " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }"
                                         " QPushButton:pressed { background: %2; }"
                                         " QPushButton:disabled { color: rgba(255,255,255,140);"
                                         " border-color: rgba(255,255,255,60); background: rgba(120,110,100,150); }")
                              .arg(QLatin1String(colours.top), QLatin1String(colours.bottom)));
    return button;
}

QLabel* MakePanelLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text, so whatever the caller puts in is never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(PixelFont(QString::fromUtf8("黑体"), 16));
    label->setStyleSheet(QStringLiteral("QLabel { color: rgb(90,40,10); background: rgba(255,252,242,225);"
                                        " border-radius: 10px; padding: 8px 12px; }"));
    return label;
}

QLabel* MakePanelHeading(QWidget* parent, const char* text)
{
    auto* heading = new QLabel(QString::fromUtf8(text), parent);
    // Every heading gets the same object name, unlike buttons and labels, which take the caller's
    // name.
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setFont(PixelFont(QString::fromUtf8("黑体"), 30, true));
    SetTextColour(*heading, Qt::white);
    return heading;
}

void SetNoticeStyle(QLabel& label, bool isError)
{
    // Each call replaces the label's whole style sheet; the two looks differ only in their
    // background colour.
    label.setStyleSheet(isError ? QStringLiteral("QLabel { color: white; background: rgb(200,30,20);"
                                                 " border-radius: 10px; padding: 6px 12px; }")
                                : QStringLiteral("QLabel { color: white; background: rgb(0,128,0);"
                                                 " border-radius: 10px; padding: 6px 12px; }"));
}

void PaintPanelBackground(QWidget& widget)
{
    // The quiz's own warm background, darkened a little so the white heading reads.
    QPainter painter(&widget);
    // The picture is stretched to the widget's rectangle, whatever its own aspect ratio.
    painter.drawPixmap(widget.rect(), BuiltInPicture(QStringLiteral("background")));
    // A translucent brown wash (alpha 70 of 255) over the picture.
    painter.fillRect(widget.rect(), QColor(60, 20, 0, 70));
}

} // namespace muhe::app

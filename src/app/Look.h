// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// How the windows dress their controls: classic face names at character heights
// in pixels, text colours, the pictures built into the program, and the operator's
// windows' look: the quiz's warm background, rounded panels of text and buttons as
// big as a fingertip.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace muhe::app {

// A face at a character height in pixels; the face name is UTF-8 ("黑体").
QFont PixelFont(const QString& face, int pixelSize, bool bold = false);
void SetTextColour(QWidget& widget, const QColor& colour);
// One of the pictures built into the program, by file name without ".png";
// a null picture when the name is unknown. Each is built in at 1x, 2x and 3x;
// the one nearest the screen's device pixel ratio is taken.
QPixmap BuiltInPicture(const QString& name);
// 1, 2 or 3: the painted scale nearest a device pixel ratio, the sharper one at a tie.
int PictureScaleFor(qreal devicePixelRatio);

// Colours of the buttons, top and bottom of their gradient.
struct ButtonColours
{
    const char* top;
    const char* bottom;
};

inline constexpr ButtonColours kBlueButton{"rgb(90,170,240)", "rgb(20,90,190)"};
inline constexpr ButtonColours kOrangeButton{"rgb(250,170,60)", "rgb(210,100,20)"};
inline constexpr ButtonColours kRedButton{"rgb(240,90,70)", "rgb(170,20,20)"};
inline constexpr ButtonColours kGreenButton{"rgb(90,200,90)", "rgb(20,130,40)"};
inline constexpr ButtonColours kGreyButton{"rgb(150,150,150)", "rgb(90,90,90)"};

// No hover look that a tap would leave behind; a greyed button looks greyed.
QPushButton* MakePanelButton(QWidget* parent, const char* name, const char* text, ButtonColours colours);
// Plain text on a light rounded panel, wrapped.
QLabel* MakePanelLabel(QWidget* parent, const char* name);
// A white heading over the background.
QLabel* MakePanelHeading(QWidget* parent, const char* text);
// A line of white text on red (an error) or green (done).
void SetNoticeStyle(QLabel& label, bool isError);
// Paints the background over the whole of widget.
void PaintPanelBackground(QWidget& widget);

} // namespace muhe::app

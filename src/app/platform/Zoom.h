// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The operator's zoom scales the whole program through Qt's device-independent
// pixels: every window, font, picture and hit area is laid out in logical pixels,
// which Qt maps to the screen's pixels by one global factor. Qt reads that factor
// once, when the application object is made, so it is settled before.

#include "settings/Zoom.h"

namespace muhe::app {

// The zoom for this run from the operator's setting (ChooseZoom), on the primary
// screen's size in device pixels, which a short-lived QGuiApplication asks the
// display for. Must run before the application object exists.
muhe::ZoomChoice ZoomForThisRun(int argc, char** argv, const muhe::ZoomSetting& setting);

// Makes the application object created next lay itself out at `factor` device
// pixels per logical pixel, ignoring the desktop's own scaling.
void SetZoomFactor(double factor);

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The operator's zoom scales the whole program through Qt's device-independent
// pixels: every window, font, picture and hit area is laid out in logical pixels,
// which Qt maps to the screen's pixels by one global factor. Qt reads that factor
// once, when the application object is made, so it is settled before.

#include <string>

namespace muhe::app {

// The factor for this run, from the "zoom" key of the settings file (auto when the
// file or the key is missing). Auto needs the screen's size in device pixels
// first; a short-lived QGuiApplication asks the display for it. Must run before
// the application object exists.
double ZoomFactorForThisRun(int argc, char** argv, const std::string& settingsFile);

// Makes the application object created next lay itself out at `factor` device
// pixels per logical pixel, ignoring the desktop's own scaling.
void SetZoomFactor(double factor);

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The thin layer between the windows and the system: message boxes, folders,
// the screen, the tick counter, sound, the wall clock and the short log. The
// windows receive these services through their constructors, so tests can
// replace each one.

#include "common/Random.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <chrono>
#include <cstdint>
#include <string>

class QWidget;

namespace muhe::app {

enum class MessageKind {
    Info,
    Error,
};

class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    // Boxes are parented to (and so centred on) the main window once it exists.
    virtual void setParentWindow(QWidget* parent) = 0;
    // Modal boxes with the information or error icon and one OK button; text first, caption second.
    virtual void showInfo(const QString& text, const QString& caption) = 0;
    virtual void showError(const QString& text, const QString& caption) = 0;
    // The same box, which also closes by itself, as OK would, once closeAfter has
    // passed: on a kiosk nobody may come to touch it.
    virtual void showClosingAfter(MessageKind kind, const QString& text, const QString& caption,
                                  std::chrono::milliseconds closeAfter) = 0;
};

class Directories
{
public:
    virtual ~Directories() = default;
    // The running executable's folder, ending in the path separator.
    virtual std::string appPath() const = 0;
    // The system folder that holds the operator's settings file, without a
    // trailing separator; empty when the system cannot tell.
    virtual std::string windowsDir() const = 0;
};

class Screen
{
public:
    virtual ~Screen() = default;
    // Full size of the primary screen in pixels.
    virtual QSize size() const = 0;
    // The whole area of the screen that holds window, its origin included (a second
    // screen may start at x = 1920); the primary screen's for a window on none.
    virtual QRect geometryOf(const QWidget* window) const = 0;
};

class TickCounter
{
public:
    virtual ~TickCounter() = default;
    // Milliseconds since some fixed point; wraps around after about 49.7 days.
    virtual uint32_t tickCount() const = 0;
};

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Starts the WAV file at path and returns at once; a new sound cuts off one
    // still playing. A missing file or a missing sound device is silence.
    virtual void playAsync(const std::string& path) = 0;
};

// The short log an operator reads (journald keeps a service's standard error):
// start-up, tests, idle returns and errors, one line each.
class EventLog
{
public:
    virtual ~EventLog() = default;
    // One line of UTF-8 text, without its line end.
    virtual void write(const std::string& line) = 0;
};

class ErrorBoundary;

// Everything the windows need of the system, owned by the entry (or by a test).
struct Platform
{
    MessageBoxes& messageBoxes;
    Directories& directories;
    Screen& screen;
    TickCounter& ticks;
    SoundPlayer& sound;
    const UtcClock& clock;
    EventLog& log;
    // Where the windows' entry points from Qt hand an exception (platform/ErrorBoundary.h).
    ErrorBoundary& errors;
};

} // namespace muhe::app

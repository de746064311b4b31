// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Services that hold still for the GUI tests: message boxes that record instead
// of blocking, folders of the test's choosing, a screen of any size and place, a
// tick counter that only moves when slept on or told to, a silent sound player
// that records, and a log that keeps its lines. The tick counter and the sound
// player can be told to throw, as a failing system call would.

#include "platform/ErrorBoundary.h"
#include "platform/Platform.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace muhe::app::test {

class RecordingMessageBoxes final : public MessageBoxes
{
public:
    struct Shown
    {
        QString kind; // "info" or "error"
        QString text;
        QString caption;
        std::chrono::milliseconds closeAfter{0}; // 0: stays until OK
    };
    std::vector<Shown> shown;
    // Runs while a box is "up", as the nested loop of a real box would.
    std::function<void()> whileShown;
    QWidget* parentWindow = nullptr;

    void setParentWindow(QWidget* parent) override { parentWindow = parent; }
    void showInfo(const QString& text, const QString& caption) override
    {
        record(QStringLiteral("info"), text, caption);
    }
    void showError(const QString& text, const QString& caption) override
    {
        record(QStringLiteral("error"), text, caption);
    }
    void showClosingAfter(MessageKind kind, const QString& text, const QString& caption,
                          std::chrono::milliseconds closeAfter) override
    {
        record(kind == MessageKind::Info ? QStringLiteral("info") : QStringLiteral("error"), text, caption, closeAfter);
    }

private:
    void record(const QString& kind, const QString& text, const QString& caption,
                std::chrono::milliseconds closeAfter = std::chrono::milliseconds{0})
    {
        shown.push_back({kind, text, caption, closeAfter});
        if (whileShown)
            whileShown();
    }
};

class FixedDirectories final : public Directories
{
public:
    std::string app;     // ends in '/'
    std::string windows; // no trailing '/'
    std::string appPath() const override { return app; }
    std::string windowsDir() const override { return windows; }
};

class FixedScreen final : public Screen
{
public:
    QSize screenSize{1280, 1024};
    QPoint origin{0, 0};
    QSize size() const override { return screenSize; }
    QRect geometryOf(const QWidget*) const override { return QRect(origin, screenSize); }
};

// Time moves only when a test moves it.
class SteppedTicks final : public TickCounter
{
public:
    uint32_t now = 0;
    // The next reading fails, once.
    mutable bool failNextRead = false;
    uint32_t tickCount() const override
    {
        if (failNextRead) {
            failNextRead = false;
            throw std::runtime_error("tick counter failed");
        }
        return now;
    }
};

class RecordingSound final : public SoundPlayer
{
public:
    std::vector<std::string> played;
    bool throwOnPlay = false;
    void playAsync(const std::string& path) override
    {
        if (throwOnPlay)
            throw std::runtime_error("sound device failed");
        played.push_back(path);
    }
};

class RecordingLog final : public EventLog
{
public:
    std::vector<std::string> lines;
    void write(const std::string& line) override { lines.push_back(line); }
    // Whether a line starts with prefix.
    bool has(const std::string& prefix) const
    {
        for (const std::string& line : lines) {
            if (line.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }
};

class HeldClock final : public UtcClock
{
public:
    ClockReading reading;
    ClockReading now() const override { return reading; }
};

// One set of fakes, wired as a Platform.
struct FakePlatform
{
    RecordingMessageBoxes messageBoxes;
    FixedDirectories directories;
    FixedScreen screen;
    SteppedTicks ticks;
    RecordingSound sound;
    HeldClock clock;
    RecordingLog log;
    ErrorBoundary errors{log};

    Platform platform() { return Platform{messageBoxes, directories, screen, ticks, sound, clock, log, errors}; }
};

} // namespace muhe::app::test

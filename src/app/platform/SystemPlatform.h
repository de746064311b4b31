// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The real services behind the platform interfaces.

#include "platform/Platform.h"

#include <QObject>
#include <memory>

class QSoundEffect;
class QWidget;

namespace muhe::app {

class SystemMessageBoxes final : public MessageBoxes
{
public:
    void setParentWindow(QWidget* parent) override { m_parent = parent; }
    void showInfo(const QString& text, const QString& caption) override;
    void showError(const QString& text, const QString& caption) override;
    // The box's timer is its child "closeTimer", single-shot.
    void showClosingAfter(MessageKind kind, const QString& text, const QString& caption,
                          std::chrono::milliseconds closeAfter) override;

private:
    QWidget* m_parent = nullptr;
};

class SystemDirectories final : public Directories
{
public:
    std::string appPath() const override;
    std::string windowsDir() const override;
};

class PrimaryScreen final : public Screen
{
public:
    QSize size() const override;
    QRect geometryOf(const QWidget* window) const override;
};

// Writes the short log to standard error, which journald keeps under a service.
class StandardErrorLog final : public EventLog
{
public:
    void write(const std::string& line) override;
};

class SteadyTickCounter final : public TickCounter
{
public:
    uint32_t tickCount() const override;
};

// Plays through Qt Multimedia. One effect is kept per file, so the second
// showing of a window does not load its sound again.
class MultimediaSoundPlayer final : public SoundPlayer
{
public:
    MultimediaSoundPlayer();
    ~MultimediaSoundPlayer() override;
    void playAsync(const std::string& path) override;

private:
    struct Effects;
    std::unique_ptr<Effects> m_effects;
};

} // namespace muhe::app

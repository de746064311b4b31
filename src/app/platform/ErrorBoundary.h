// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Where an exception that our code did not handle ends. Every entry point from Qt
// (event handlers, slots, timers) runs its work through guard(); whatever still
// reaches the event loop is caught by GuardedApplication::notify. Either way the
// error is logged and the recovery runs (the main window goes back to its start
// screen, the bank still loaded). Nothing may unwind through Qt's widget code:
// it is built without exception support and would be left half-way.

#include "platform/Platform.h"

#include <QApplication>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace muhe::app {

class ErrorBoundary final
{
public:
    explicit ErrorBoundary(EventLog& log) : m_log(log) {}

    // What runs after an error was logged. It is called at the point of the error,
    // inside whatever nested loop was running, so it should only queue its work.
    void setRecovery(std::function<void()> recovery) { m_recovery = std::move(recovery); }

    // Logs the error and runs the recovery; never throws.
    void report(const std::string& what) noexcept;

    template <typename Action> void guard(Action&& action) noexcept
    {
        try {
            std::forward<Action>(action)();
        } catch (const std::exception& error) {
            report(error.what());
        } catch (...) {
            report("an exception that is no std::exception");
        }
    }

private:
    EventLog& m_log;
    std::function<void()> m_recovery;
};

// The application object of the quiz: the last line of the boundary, for anything
// that escapes an event handler the guards do not cover.
class GuardedApplication final : public QApplication
{
    Q_OBJECT

public:
    GuardedApplication(int& argc, char** argv, ErrorBoundary& errors);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ErrorBoundary& m_errors;
};

} // namespace muhe::app

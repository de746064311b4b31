// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/ErrorBoundary.h"

#include <cstdio>

namespace muhe::app {

void ErrorBoundary::report(const std::string& what) noexcept
{
    try {
        m_log.write("error: " + what);
        if (m_recovery)
            m_recovery();
    } catch (...) {
        // The log or the recovery failed as well; say so where the log would have.
        std::fputs("error: an error while handling an error\n", stderr);
    }
}

GuardedApplication::GuardedApplication(int& argc, char** argv, ErrorBoundary& errors)
    : QApplication(argc, argv), m_errors(errors)
{}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    m_errors.guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TerminalInput.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace muhe::tool {

namespace {

// Turns echo off for its lifetime and restores the terminal on every way out.
class EchoOff final
{
public:
    explicit EchoOff(int fd) : m_fd(fd)
    {
        // When the settings cannot be read, m_active stays false, so the destructor leaves the
        // terminal untouched.
        if (::tcgetattr(m_fd, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the Enter key's newline, so later output starts on a fresh line.
        quiet.c_lflag |= ECHONL;
        // TCSAFLUSH discards input typed before the switch; the restore happens only if this
        // change succeeded.
        m_active = ::tcsetattr(m_fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

} // namespace

std::optional<std::string> ReadHiddenLine(const std::string& prompt)
{
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    if (terminal)
        std::cerr << prompt << std::flush;
    // Held in an optional so that the echo is restored on every return, the nullopt one included.
    std::optional<EchoOff> echoOff;
    if (terminal)
        echoOff.emplace(STDIN_FILENO);
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // Drops the carriage return of a CRLF line end.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace muhe::tool

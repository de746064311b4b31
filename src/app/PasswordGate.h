// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"
#include "settings/PasswordTries.h"

#include <string>
#include <string_view>

namespace muhe::app {

class TfrmPass;

// Asks for the operator's password through the dialog, for either lock. Wrong
// passwords are logged (never what was typed) and, after a few in a row, the
// dialog makes the next try wait (settings/PasswordTries.h); a dialog closed
// with 取消, during the wait or by the idle return is no try at all.
class PasswordGate final
{
public:
    explicit PasswordGate(const Platform& platform) : m_platform(platform) {}

    // Shows dialog modally; true when it closed with the right password. lock names
    // the lock in the log ("quit lock", "operator panel").
    bool confirm(TfrmPass& dialog, std::string_view sysPass, const std::string& lock);

    int32_t failuresInARow() const { return m_tries.failuresInARow(); }

private:
    const Platform& m_platform;
    PasswordTries m_tries;
};

} // namespace muhe::app

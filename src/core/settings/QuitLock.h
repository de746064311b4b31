// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <string>
#include <string_view>

namespace muhe {

// What the quit button does. Outside a kiosk session the operator's lock decides:
// off, the program ends; on, the password is asked for (an empty one is typed by
// leaving the field empty). In a kiosk session nobody must leave a public machine
// on a blank console, so only a password that is set opens it: without
// "QuitNeedPass=1" and a non-empty "pass" the quit is barred and the program goes on.
enum class QuitLock {
    Open,     // the program ends at once
    Password, // the program ends after the right password
    Barred,   // the program goes on; a notice says a password must be set first
};

QuitLock QuitLockFor(bool kioskSession, bool quitPassOn, std::string_view sysPass);

// Whether the operator panel, opened with the Ctrl+S password, may end the program:
// in a kiosk session only when that password was not empty.
bool PanelMayQuit(bool kioskSession, std::string_view sysPass);

// The lock as the start-up log names it, honest about an empty password.
std::string DescribeQuitLock(bool kioskSession, bool quitPassOn, std::string_view sysPass);

} // namespace muhe

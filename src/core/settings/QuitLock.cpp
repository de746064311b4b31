// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/QuitLock.h"

namespace muhe {

QuitLock QuitLockFor(bool kioskSession, bool quitPassOn, std::string_view sysPass)
{
    // In a kiosk session a lock that is off still bars quitting; only a lock that is on with a
    // non-empty password asks for it.
    if (kioskSession)
        return quitPassOn && !sysPass.empty() ? QuitLock::Password : QuitLock::Barred;
    return quitPassOn ? QuitLock::Password : QuitLock::Open;
}

bool PanelMayQuit(bool kioskSession, std::string_view sysPass)
{
    return !kioskSession || !sysPass.empty();
}

std::string DescribeQuitLock(bool kioskSession, bool quitPassOn, std::string_view sysPass)
{
    switch (QuitLockFor(kioskSession, quitPassOn, sysPass)) {
    case QuitLock::Open:
        return "quit lock off";
    case QuitLock::Password:
        // An empty password is reached only outside a kiosk session, since the kiosk branch bars
        // it.
        return sysPass.empty() ? "quit lock on with an empty password (an empty field quits)" : "quit lock on";
    case QuitLock::Barred:
        break;
    }
    // Barred leaves the switch to reach this text.
    return "quit button barred in the kiosk session: no quit password set";
}

} // namespace muhe

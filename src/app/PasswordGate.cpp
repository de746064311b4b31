// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "PasswordGate.h"

#include "settings/Password.h"
#include "windows/untpass.h"

namespace muhe::app {

bool PasswordGate::confirm(TfrmPass& dialog, std::string_view sysPass, const std::string& lock)
{
    dialog.setWait(m_tries.waitLeft(m_platform.ticks.tickCount()));
    // However the dialog was closed, what the field holds is the answer, unless it
    // was refused.
    dialog.exec();
    if (dialog.refused())
        return false;
    if (PasswordMatches(dialog.password(), sysPass)) {
        m_tries.succeeded();
        return true;
    }
    m_tries.failed(m_platform.ticks.tickCount());
    std::string line = "wrong password for the " + lock + ": " + std::to_string(m_tries.failuresInARow()) + " in a row";
    if (const uint32_t wait = m_tries.waitMilliseconds())
        line += ", the next try waits " + std::to_string((wait + 999) / 1000) + " s";
    m_platform.log.write(line);
    return false;
}

} // namespace muhe::app

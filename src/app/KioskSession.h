// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What changes when the quiz runs in the kiosk session, which starts it with
// MUHE_KIOSK=1: nobody may be there to close a message, and a visitor must never
// end the program (settings/QuitLock.h).

#include <QString>
#include <chrono>

namespace muhe::app {

// The environment's word alone decides, so that a desktop run is never a kiosk.
bool IsKioskSession();

// The bank's error message then closes by itself, the program ends with the
// refused status and the session tries again a little later: a bank mended in the
// meantime comes up without anyone touching the kiosk.
inline constexpr std::chrono::seconds kBankMessageCloseAfter{60};
// The notice that the quit is barred goes away before the next visitor comes.
inline constexpr std::chrono::seconds kQuitNoticeCloseAfter{10};
// Any other notice a visitor can meet closes as soon.
inline constexpr std::chrono::seconds kNoticeCloseAfter = kQuitNoticeCloseAfter;

// The bank loader's message, with what the operator must do about it.
QString KioskBankMessage(const QString& message);
// Shown instead of ending the program when no quit password is set.
QString QuitBarredNotice();

} // namespace muhe::app

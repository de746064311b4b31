// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The shared routines the windows call by their classic names.

#include "platform/Platform.h"

#include <cstdint>
#include <string>

namespace muhe::app {

void ShowInfo(const Platform& platform, const QString& text, const QString& caption);
void ShowError(const Platform& platform, const QString& text, const QString& caption);
std::string GetWindowsDir(const Platform& platform);
std::string GetAppPath(const Platform& platform);

// A pause of more than wait milliseconds that keeps handling the application's
// pending events, sleeping sleepSlice milliseconds between passes (none when 0
// or below). Events are handled at least once, so handlers may run inside it.
void Delay(TickCounter& ticks, uint32_t wait, int32_t sleepSlice);

} // namespace muhe::app

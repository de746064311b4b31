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

} // namespace muhe::app

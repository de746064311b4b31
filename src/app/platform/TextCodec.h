// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// GB2312 bytes become Unicode only where they are drawn, and typed text becomes
// GB2312 bytes before the logic sees it.

#include <QString>
#include <string>
#include <string_view>

namespace muhe::app {

QString FromGb(std::string_view bytes);
std::string ToGb(const QString& text);

} // namespace muhe::app

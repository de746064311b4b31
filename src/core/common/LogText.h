// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Text from outside (a file name on a stick) made safe for one line of a log.

#include <string>
#include <string_view>

namespace muhe {

// The UTF-8 text with every character that could break a log line or turn how it
// reads written out as an escape: C0 controls and DEL as \xHH (\n, \r and \t by
// name), C1 controls and the bidirectional controls (U+200E, U+200F,
// U+202A-U+202E, U+2066-U+2069) as \uHHHH, a byte that is not UTF-8 as \xHH, and
// the backslash itself as \\, so that no escape can be faked.
std::string EscapeForLog(std::string_view utf8);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <string>
#include <string_view>

namespace muhe {

// Whether the typed password opens the lock. A stored text that starts with
// "$argon2id$" is an Argon2id hash string and is verified as one (a typed text
// holding a NUL byte never matches it); any other stored text is the password
// itself, compared byte for byte, case counting, in time that does not depend on
// where the texts differ. Throws std::runtime_error if libsodium cannot start.
bool PasswordMatches(std::string_view typed, std::string_view stored);

// An Argon2id hash string of the password (interactive limits, about 0.1 s), for
// the settings file's "pass". Throws std::runtime_error on failure, and for a
// password holding a NUL byte, which could never be typed to match.
std::string HashPassword(std::string_view password);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Password.h"

#include <array>
#include <sodium.h>
#include <stdexcept>

namespace muhe {

namespace {

constexpr std::string_view kArgon2idPrefix = "$argon2id$";

void ensureSodium()
{
    // sodium_init is safe to call more than once, but a static runs it once and
    // from whichever thread comes first without a race.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

using Digest = std::array<unsigned char, crypto_generichash_BYTES>;

Digest digestOf(std::string_view text)
{
    Digest digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       nullptr, 0);
    return digest;
}

bool verifyHash(std::string_view typed, std::string_view stored)
{
    // The hash string must fit libsodium's buffer with its terminator.
    if (stored.size() >= crypto_pwhash_STRBYTES || stored.find('\0') != std::string_view::npos ||
        typed.find('\0') != std::string_view::npos)
        return false;
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    stored.copy(hash.data(), stored.size());
    const std::string password(typed);
    return crypto_pwhash_str_verify(hash.data(), password.c_str(), password.size()) == 0;
}

} // namespace

bool PasswordMatches(std::string_view typed, std::string_view stored)
{
    ensureSodium();
    if (stored.substr(0, kArgon2idPrefix.size()) == kArgon2idPrefix)
        return verifyHash(typed, stored);
    // Comparing digests hides both the content and the length of the stored text.
    const Digest typedDigest = digestOf(typed);
    const Digest storedDigest = digestOf(stored);
    return sodium_memcmp(typedDigest.data(), storedDigest.data(), typedDigest.size()) == 0;
}

std::string HashPassword(std::string_view password)
{
    ensureSodium();
    if (password.find('\0') != std::string_view::npos)
        throw std::runtime_error("a password holding a NUL byte cannot be typed");
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("the password could not be hashed (out of memory)");
    return std::string(hash.data());
}

} // namespace muhe

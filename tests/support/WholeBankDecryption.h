// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A bank file's plaintext decrypted whole, in its own buffer: the reference that the
// piece-by-piece reader is checked against, and the lean loader the benchmarks set
// the tool against. The program reads banks only through BankPlaintextReader.

#include "bank/Aes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace muhe::test {

// Turns the 8-byte prefix and AES-128-ECB blocks in bytes into the plaintext, 8 bytes
// shorter, with the key text's first 16 bytes (a shorter text filled with zero
// bytes). False, with the bytes kept, when the length behind the prefix is not a
// positive number of whole blocks.
inline bool DecryptWholeBankInPlace(std::string& bytes, std::string_view keyText)
{
    if (bytes.size() <= 8 || (bytes.size() - 8) % 16 != 0)
        return false;
    std::uint8_t key[16] = {};
    std::memcpy(key, keyText.data(), keyText.size() < sizeof key ? keyText.size() : sizeof key);
    AesDecryptSchedule128 schedule;
    BuildDecryptSchedule(key, schedule);
    // Each block moves 8 bytes forward as it is decrypted, so no second buffer is needed.
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    const std::size_t plainSize = bytes.size() - 8;
    for (std::size_t offset = 0; offset < plainSize; offset += 16) {
        std::uint8_t block[16];
        std::memcpy(block, data + offset + 8, 16);
        DecryptBlock(block, data + offset, schedule);
    }
    bytes.resize(plainSize);
    return true;
}

} // namespace muhe::test

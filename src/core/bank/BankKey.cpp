// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankKey.h"

#include <muhe/BankSecrets.h>
#include <stdexcept>

namespace muhe {

namespace {

// The cast keeps the low 16 bits, which is the arithmetic modulo 65536.
uint16_t nextValue(uint16_t k, unsigned scrambled)
{
    // All arithmetic on the running value is modulo 65536.
    return static_cast<uint16_t>((k + scrambled) * unsigned{secrets::kKeyMultiplier} + secrets::kKeyAddend);
}

} // namespace

int HexCharValue(char c)
{
    const int code = static_cast<unsigned char>(c);
    if (c >= '0' && c <= '9')
        return code - '0';
    // No validation is done: 'A' (65) gives 10, and any other character also maps to its code
    // minus 55.
    return code - 55;
}

std::string HexToStr(std::string_view hex)
{
    // An odd last character is dropped by the halving. For example, "ABC" gives one byte.
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int value = 16 * HexCharValue(hex[2 * i]) + HexCharValue(hex[2 * i + 1]);
        // Out-of-range digits can push the value past 255; only its low byte is kept.
        bytes[i] = static_cast<char>(static_cast<unsigned char>(value & 0xFF));
    }
    return bytes;
}

std::string DecodeString(std::string_view hex, uint16_t start)
{
    std::string bytes = HexToStr(hex);
    uint16_t k = start;
    for (char& byte : bytes) {
        const unsigned c = static_cast<unsigned char>(byte);
        const unsigned h = k >> 8;
        // A byte equal to h is kept, and k advances as if 0 had been scrambled.
        if (c == h) {
            k = nextValue(k, 0);
        } else {
            byte = static_cast<char>(c ^ h);
            // k advances with the scrambled byte c, not the output, so the encoder can follow the
            // same sequence.
            k = nextValue(k, c);
        }
    }
    return bytes;
}

std::string StrToHex(std::string_view bytes)
{
    // Capital digits are used so that HexCharValue reads them back as 10 to 15.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const unsigned value = static_cast<unsigned char>(byte);
        hex.push_back(kDigits[value >> 4]);
        hex.push_back(kDigits[value & 0x0F]);
    }
    return hex;
}

std::string EncodeString(std::string_view text, uint16_t start)
{
    std::string scrambled(text.size(), '\0');
    uint16_t k = start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned plain = static_cast<unsigned char>(text[i]);
        const unsigned h = k >> 8;
        if (plain == 0) {
            // Only the pass-through of a zero high byte gives a NUL back.
            if (h != 0)
                throw std::invalid_argument("the bank key cannot hold a NUL byte at this place");
            scrambled[i] = '\0';
            k = nextValue(k, 0);
            continue;
        }
        // plain != 0, so c differs from h and the descrambler takes the XOR branch.
        const unsigned c = plain ^ h;
        scrambled[i] = static_cast<char>(c);
        // k advances with the stored byte c, exactly as DecodeString does, so both sides keep the
        // same running value.
        k = nextValue(k, c);
    }
    return StrToHex(scrambled);
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "bank/ByteStream.h"
#include "muhe/BankSecrets.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace muhe {

// One item's header as it reads after descrambling: 80 bytes, integers little-endian.
// It is always decoded from and encoded to bytes field by field, never laid over them.
struct ItemHeader
{
    static constexpr std::size_t kSize = 80;
    static constexpr std::size_t kNameSize = 36;
    static constexpr int32_t kTag = 274;

    int32_t tag = 0;
    std::array<char, kNameSize> section{};
    std::array<char, kNameSize> item{};
    int32_t length = 0; // payload bytes behind the header

    // The names up to their first NUL, or all 36 bytes when there is none.
    std::string_view sectionName() const;
    std::string_view itemName() const;

    static ItemHeader Decode(const unsigned char (&bytes)[kSize]);
    void Encode(unsigned char (&bytes)[kSize]) const;
};

// Reader of an item container: a sequence of scrambled 80-byte headers, each followed
// by its scrambled payload. It only ever reads: the file is opened read-only and
// shared, so containers on read-only media load.
class tdatafile final
{
public:
    // Opens the file; raises EFOpenError naming it when that fails.
    explicit tdatafile(const std::string& fileName, std::string key = secrets::kContainerKey);
    // A reader over container bytes held in memory, for callers that have no file.
    static tdatafile FromBytes(const std::string& bytes, std::string key = secrets::kContainerKey);

    tdatafile(tdatafile&&) noexcept;
    tdatafile& operator=(tdatafile&&) noexcept;
    tdatafile(const tdatafile&) = delete;
    tdatafile& operator=(const tdatafile&) = delete;
    ~tdatafile();

    const std::string& fileName() const { return m_fileName; }

    // The scrambling rule, its own inverse: byte 0 of a unit stays plain, byte i from 1
    // on is XORed with key[(i - 1) mod key length]. A count of 0 or less changes nothing.
    static void XorBuffer(void* buffer, int32_t count, std::string_view key);
    void XorBuffer(void* buffer, int32_t count) const { XorBuffer(buffer, count, m_key); }

    // Scans from the first item for section/item; an empty item name takes the first
    // item of the section. Names compare without regard to ASCII letter case. On true
    // the header is filled and the reader stands at the payload. Raises
    // EInvalidOperation("Invalid file format!") at the first header met whose tag is
    // wrong or whose length is negative or runs past the end of the data.
    bool FindItem(std::string_view section, std::string_view item, ItemHeader& header);

    // The item's descrambled payload into destination (emptied first, left at position
    // 0); returns its length, or -1 with destination untouched when no item matches.
    int32_t ReadItem(std::string_view section, std::string_view item, ByteStream& destination);

    // The payload up to its first NUL; defaultText when no item matches.
    std::string ReadString(std::string_view section, std::string_view item, std::string_view defaultText);

private:
    tdatafile(std::unique_ptr<std::istream> input, std::string fileName, std::string key);

    std::unique_ptr<std::istream> m_input;
    std::string m_fileName;
    std::string m_key;
    int64_t m_dataSize = 0;
};

} // namespace muhe

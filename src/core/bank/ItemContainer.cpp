// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/ItemContainer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace muhe {

namespace {

int32_t decodeInt32(const unsigned char* bytes)
{
    // Assembled byte by byte as little-endian, whatever the host's order; a set top bit becomes
    // the sign, so FF FF FF FF reads as -1, which FindItem refuses as a length.
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

void encodeInt32(int32_t value, unsigned char* bytes)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

std::string_view nameOf(const std::array<char, ItemHeader::kNameSize>& field)
{
    // A full field has no NUL, so find stops at the end and all 36 bytes make the name.
    const auto end = std::find(field.begin(), field.end(), '\0');
    return std::string_view(field.data(), static_cast<std::size_t>(end - field.begin()));
}

// Container names are ASCII in practice; GB2312 bytes are all above 127 and compare
// exactly, so folding A-Z is the whole of the case rule.
bool sameName(std::string_view a, std::string_view b)
{
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

[[noreturn]] void throwInvalidFormat()
{
    throw EInvalidOperation(storagemessages::kInvalidFileFormat);
}

[[noreturn]] void throwOpenError(const std::string& fileName, const std::string& reason)
{
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + reason);
}

} // namespace

std::string_view ItemHeader::sectionName() const
{
    return nameOf(section);
}

std::string_view ItemHeader::itemName() const
{
    return nameOf(item);
}

ItemHeader ItemHeader::Decode(const unsigned char (&bytes)[kSize])
{
    // The layout is tag at bytes 0-3, section at 4-39, item at 40-75 and length at 76-79, together
    // kSize.
    ItemHeader header;
    header.tag = decodeInt32(bytes);
    std::memcpy(header.section.data(), bytes + 4, kNameSize);
    std::memcpy(header.item.data(), bytes + 4 + kNameSize, kNameSize);
    header.length = decodeInt32(bytes + 4 + 2 * kNameSize);
    return header;
}

void ItemHeader::Encode(unsigned char (&bytes)[kSize]) const
{
    encodeInt32(tag, bytes);
    std::memcpy(bytes + 4, section.data(), kNameSize);
    std::memcpy(bytes + 4 + kNameSize, item.data(), kNameSize);
    encodeInt32(length, bytes + 4 + 2 * kNameSize);
}

tdatafile::tdatafile(const std::string& fileName, std::string key) : m_fileName(fileName), m_key(std::move(key))
{
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error))
        throwOpenError(fileName, "It is a folder.");
    // Read-only: the reader never writes, and on POSIX nothing locks the file against
    // other readers.
    auto file = std::make_unique<std::ifstream>(fileName, std::ios::in | std::ios::binary);
    if (!file->is_open())
        throwOpenError(fileName, std::strerror(errno));
    m_input = std::move(file);
    m_input->seekg(0, std::ios::end);
    // This size bounds every item length FindItem accepts; tellg gives -1 when it cannot tell the
    // size.
    m_dataSize = static_cast<int64_t>(m_input->tellg());
    if (m_dataSize < 0)
        throwOpenError(fileName, "Its size cannot be read.");
}

tdatafile::tdatafile(std::unique_ptr<std::istream> input, std::string fileName, std::string key)
    : m_input(std::move(input)), m_fileName(std::move(fileName)), m_key(std::move(key))
{
    m_input->seekg(0, std::ios::end);
    // A stream whose size cannot be told counts as empty, so FindItem finds nothing in it.
    m_dataSize = std::max<int64_t>(0, static_cast<int64_t>(m_input->tellg()));
}

tdatafile tdatafile::FromBytes(const std::string& bytes, std::string key)
{
    return tdatafile(std::make_unique<std::istringstream>(bytes, std::ios::in | std::ios::binary), std::string(),
                     std::move(key));
}

tdatafile::tdatafile(tdatafile&&) noexcept = default;
tdatafile& tdatafile::operator=(tdatafile&&) noexcept = default;
tdatafile::~tdatafile() = default;

void tdatafile::XorBuffer(void* buffer, int32_t count, std::string_view key)
{
    // With one byte there is only byte 0, which stays plain. With key "ab" and count 5, bytes 1 to
    // 4 are XORed with a, b, a, b.
    if (count <= 1 || key.empty())
        return;
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t k = 0;
    for (int32_t i = 1; i < count; ++i) {
        bytes[i] ^= static_cast<unsigned char>(key[k]);
        if (++k == key.size())
            k = 0;
    }
}

bool tdatafile::FindItem(std::string_view section, std::string_view item, ItemHeader& header)
{
    // A scan that ran into the end leaves eofbit or failbit set, and seekg fails while they stand;
    // every scan starts again at the first item.
    m_input->clear();
    m_input->seekg(0);
    int64_t position = 0;
    for (;;) {
        unsigned char raw[ItemHeader::kSize];
        m_input->read(reinterpret_cast<char*>(raw), ItemHeader::kSize);
        // Fewer than 80 bytes left, a clean end included, ends the scan without a match rather
        // than raising.
        if (m_input->gcount() < static_cast<std::streamsize>(ItemHeader::kSize))
            return false;
        position += ItemHeader::kSize;
        XorBuffer(raw, ItemHeader::kSize);
        // With 100 bytes of data and position 80 after the first header, a length of 21 exceeds
        // the 20 bytes left and raises.
        const ItemHeader current = ItemHeader::Decode(raw);
        // A length is trusted only as far as the data reaches: a damaged one must
        // neither send the scan off into nowhere nor size an allocation.
        if (current.tag != ItemHeader::kTag || current.length < 0 || current.length > m_dataSize - position)
            throwInvalidFormat();
        // An empty item name stops at the first header of the section, whatever its item is.
        if (sameName(current.sectionName(), section) && (item.empty() || sameName(current.itemName(), item))) {
            header = current;
            return true;
        }
        position += current.length;
        m_input->seekg(position);
    }
}

int32_t tdatafile::ReadItem(std::string_view section, std::string_view item, ByteStream& destination)
{
    ItemHeader header;
    if (!FindItem(section, item, header))
        return -1;
    // The length was already checked against the data size, so this allocation is bounded by the
    // file.
    std::string payload(static_cast<std::size_t>(header.length), '\0');
    m_input->read(payload.data(), header.length);
    // The file may have shrunk since it was opened.
    if (m_input->gcount() != header.length)
        throwInvalidFormat();
    // The payload is its own unit: its byte 0 stays plain and the key starts again at its byte 1.
    XorBuffer(payload.data(), header.length);
    // destination is touched only now, after the payload was read whole, so a miss or a throw
    // leaves it as it was.
    destination.clear();
    destination.bytes() = std::move(payload);
    destination.seek(0);
    return header.length;
}

std::string tdatafile::ReadString(std::string_view section, std::string_view item, std::string_view defaultText)
{
    ByteStream payload;
    // Only a missing item gives defaultText; an item of length 0 gives an empty string.
    if (ReadItem(section, item, payload) < 0)
        return std::string(defaultText);
    std::string text = payload.takeBytes();
    // Bytes from the first NUL on are dropped; a payload without one is returned whole.
    const auto end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

} // namespace muhe

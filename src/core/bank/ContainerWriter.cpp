// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/ContainerWriter.h"

#include "bank/ItemContainer.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace muhe {

namespace {

void copyName(std::string_view name, std::array<char, ItemHeader::kNameSize>& field)
{
    // A name of exactly 36 bytes is accepted and fills the field with no NUL, which the reader
    // takes as all 36 bytes; zero-filling first ends a shorter name and leaves no stale bytes
    // behind it.
    if (name.size() > ItemHeader::kNameSize)
        throw std::invalid_argument("a container name holds at most 36 bytes: " + std::string(name));
    field.fill('\0');
    std::memcpy(field.data(), name.data(), name.size());
}

} // namespace

std::string BuildItemHeader(int32_t tag, std::string_view section, std::string_view item, int32_t length,
                            std::string_view key)
{
    ItemHeader header;
    header.tag = tag;
    copyName(section, header.section);
    copyName(item, header.item);
    header.length = length;
    unsigned char raw[ItemHeader::kSize];
    header.Encode(raw);
    // The header is scrambled as a unit of its own, so its byte 0, the low byte of the tag, stays
    // plain.
    tdatafile::XorBuffer(raw, ItemHeader::kSize, key);
    return std::string(reinterpret_cast<const char*>(raw), ItemHeader::kSize);
}

std::string ScrambleUnit(std::string bytes, std::string_view key)
{
    // XorBuffer counts in int32_t, so a larger unit is refused rather than cut short by the cast.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw std::invalid_argument("a container unit holds at most 2^31 - 1 bytes");
    tdatafile::XorBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), key);
    return bytes;
}

std::string BuildContainer(const std::vector<ContainerItem>& items, std::string_view key)
{
    std::string container;
    for (const ContainerItem& entry : items) {
        if (entry.payload.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
            throw std::invalid_argument("a container payload holds at most 2^31 - 1 bytes");
        container += BuildItemHeader(ItemHeader::kTag, entry.section, entry.item,
                                     static_cast<int32_t>(entry.payload.size()), key);
        // The payload is scrambled apart from its header, so the key starts again at the payload's
        // byte 1, just as the reader descrambles it.
        container += ScrambleUnit(entry.payload, key);
    }
    return container;
}

} // namespace muhe

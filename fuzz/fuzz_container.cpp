// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// Feeds arbitrary bytes to the item container reader as a container file. The reader
// may refuse them with a storage error, but must not crash, hang, read out of bounds
// or size an allocation from a damaged length.
#include "bank/ByteStream.h"
#include "bank/ItemContainer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Scrambling twice gives the bytes back, whatever they are.
    if (size <= 4096) {
        std::string unit = bytes;
        muhe::tdatafile::XorBuffer(unit.data(), static_cast<int32_t>(unit.size()), muhe::secrets::kContainerKey);
        muhe::tdatafile::XorBuffer(unit.data(), static_cast<int32_t>(unit.size()), muhe::secrets::kContainerKey);
        if (unit != bytes)
            std::abort();
    }

    struct Lookup
    {
        const char* section;
        const char* item;
    };
    static const Lookup kLookups[] = {{"system", "itemvalue"}, {"SYSTEM", ""}, {"", ""}, {"a", "b"}};

    muhe::tdatafile reader = muhe::tdatafile::FromBytes(bytes);
    for (const Lookup& lookup : kLookups) {
        try {
            muhe::ItemHeader header;
            const bool found = reader.FindItem(lookup.section, lookup.item, header);
            muhe::ByteStream payload;
            const int32_t length = reader.ReadItem(lookup.section, lookup.item, payload);
            // Lookups do not depend on each other: the second scan agrees with the first.
            if (found != (length >= 0) || (found && length != header.length) || payload.size() != (found ? length : 0))
                std::abort();
            const std::string text = reader.ReadString(lookup.section, lookup.item, "-");
            if (found && text.size() > static_cast<std::size_t>(length))
                std::abort();
        } catch (const muhe::StorageError&) {
            // A damaged container: the loader turns this into its own message.
        }
    }
    return 0;
}

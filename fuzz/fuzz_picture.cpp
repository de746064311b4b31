// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The picture reader over any bytes: each decoder reached through the kind the first
// bytes name, within small limits so that a run stays quick. A picture it takes is
// stored within them and reads back at its stored size.
#include "ImportFuzz.h"
#include "PictureReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using muhe::fuzz::Require;
using muhe::import::NormalisePicture;
using muhe::import::PictureLimits;
using muhe::import::PictureRefused;
using muhe::import::StoredPicture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PictureLimits limits;
    limits.pixels = 4 * 1000 * 1000;
    limits.side = 4096;
    limits.fitWidth = 256;
    limits.fitHeight = 144;
    StoredPicture stored;
    try {
        stored = NormalisePicture(bytes, limits);
    } catch (const PictureRefused& refused) {
        Require(!refused.kind().empty() && refused.what()[0] != '\0');
        return 0;
    }
    Require(stored.width >= 1 && stored.height >= 1);
    Require(stored.width <= limits.fitWidth && stored.height <= limits.fitHeight);
    Require(stored.extension == "jpg" || stored.extension == "png");
    const StoredPicture again = NormalisePicture(stored.bytes, limits);
    Require(again.width == stored.width && again.height == stored.height);
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The Aiken text reader, through the record builder and its fixes.
#include "AikenReader.h"
#include "ImportFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const muhe::import::AikenReader reader({});
    muhe::fuzz::ImportBytes(reader, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

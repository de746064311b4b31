// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The xlsx workbook (libzip and expat under our handlers) reader, through the record builder and its fixes.
#include "ImportFuzz.h"
#include "XlsxReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const muhe::import::XlsxReader reader({});
    muhe::fuzz::ImportBytes(reader, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

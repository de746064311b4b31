// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// A cell's number format code, from a workbook's styles.xml, over a number: the first
// eight bytes are the number, the rest the code.
#include "NumberFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < sizeof(double))
        return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const std::string code(reinterpret_cast<const char*>(data) + sizeof value, size - sizeof value);
    (void)muhe::import::FormatNumber(value, code, false);
    (void)muhe::import::FormatNumber(value, code, true);
    return 0;
}

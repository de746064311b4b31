// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The xlsx workbook (libzip and expat under our handlers) reader, its pictures, through the record builder and its
// fixes.
#include "ImportFuzz.h"
#include "XlsxReader.h"

#include <cstddef>
#include <cstdint>

constexpr std::uint64_t kPictureBytes = 64 * 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Small limits, so that a run reaches them in its memory and time and they are
    // tried too.
    static const muhe::import::XlsxReader reader([] {
        muhe::import::ReadOptions options;
        options.limits.cellBytes = 4096;
        options.limits.workbookBytes = 4 * 1024 * 1024;
        options.limits.workbookText = 1024 * 1024;
        options.limits.workbookCells = 65536;
        options.limits.pictureBytes = kPictureBytes;
        options.limits.workbookPictures = 256;
        options.limits.workbookPictureBytes = 1024 * 1024;
        return options;
    }());
    // The seeds' drawings, cell images and rich values lead to pictures: each one a
    // question gets stays within its limit.
    muhe::fuzz::ImportBytes(reader, std::string_view(reinterpret_cast<const char*>(data), size), kPictureBytes);
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// What a file is by its content: the zip package opened from the bytes, and the
// look at the start of everything else.
#include "FileContent.h"
#include "ImportFuzz.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using muhe::fuzz::Require;
using muhe::import::FileContent;

constexpr std::size_t kSniffedBytes = 8192;

bool isPackage(FileContent content)
{
    return content == FileContent::Xlsx || content == FileContent::Ods || content == FileContent::OtherZip;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const FileContent content = muhe::import::ContentOf(bytes, false);
    const FileContent named = muhe::import::ContentOf(bytes, true);
    // Only a zip package's start makes one, and a named encoding only keeps text from
    // being taken for binary.
    Require(isPackage(content) == (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)));
    Require(named == content || (content == FileContent::Binary && named == FileContent::Text));
    // Text and binary are told apart by the start alone.
    if (content == FileContent::Text || content == FileContent::Binary)
        Require(muhe::import::ContentOf(bytes.substr(0, kSniffedBytes), false) == content);
    // Every content the readers do not take says what it is and what to do.
    const muhe::import::Refusal refusal = muhe::import::RefusalFor(content);
    const bool read = content == FileContent::Text || content == FileContent::Xlsx;
    Require(refusal.text.empty() == read && refusal.suggestion.empty() == read);
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace muhe {

// Joins a folder that ends in the path separator and a relative name written with
// '/' (such as "data/dict.dat"), using the platform's separator.
std::string JoinAppPath(const std::string& folder, const std::string& relativeName);

// The path of a file beside the program: folder + relativeName when that exists,
// otherwise the first existing path whose components below folder match those of
// relativeName without regard to ASCII case (banks copied from other systems arrive
// as DATA/DICT.DAT), and when nothing matches the exact joined path, which is missing.
std::string ResolveAppFile(const std::string& folder, const std::string& relativeName);

bool FileExists(const std::string& path);

// The size of a regular file as the file system states it, without reading it (a
// sparse file's whole size); nullopt when there is no such file.
std::optional<std::uint64_t> RegularFileSize(const std::string& path);

// Reads a whole regular file; nullopt when there is none, it cannot be read, or it
// holds more than maxBytes (then nothing is allocated for it).
std::optional<std::string> ReadWholeFile(const std::string& path,
                                         std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

} // namespace muhe

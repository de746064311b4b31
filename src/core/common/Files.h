// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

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

// Reads a whole regular file; nullopt when there is none or it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

} // namespace muhe

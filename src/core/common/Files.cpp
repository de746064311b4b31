// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace muhe {

namespace {

// Folds only ASCII letters, so bytes of 0x80 and above must match exactly; strings of different
// length fail before any byte is compared.
bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string JoinAppPath(const std::string& folder, const std::string& relativeName)
{
    std::string native = relativeName;
    // Nothing is inserted between the two parts, so folder must already end in a separator; on
    // Windows "data/dict.dat" becomes "data\dict.dat".
    std::replace(native.begin(), native.end(), '/', static_cast<char>(fs::path::preferred_separator));
    return folder + native;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string ResolveAppFile(const std::string& folder, const std::string& relativeName)
{
    std::string exact = JoinAppPath(folder, relativeName);
    if (FileExists(exact))
        return exact;

    // An empty folder walks from the current directory.
    fs::path current = folder.empty() ? fs::path(".") : fs::path(folder);
    std::istringstream components(relativeName);
    std::string component;
    while (std::getline(components, component, '/')) {
        std::error_code error;
        fs::path match;
        // A component that exists as written is taken without scanning the folder.
        if (fs::exists(current / component, error)) {
            match = current / component;
        } else {
            // The first entry in directory order that matches wins, so names differing only in
            // case pick whichever the iterator yields first; a read error just ends the scan.
            for (fs::directory_iterator it(current, error), end; !error && it != end; it.increment(error)) {
                if (equalsIgnoringAsciiCase(it->path().filename().string(), component)) {
                    match = it->path();
                    break;
                }
            }
        }
        // One unmatched component abandons the search and returns the exact, missing path.
        if (match.empty())
            return exact;
        current = match;
    }
    // A match that ends on a folder also falls back to the exact path.
    return FileExists(current.string()) ? current.string() : exact;
}

std::optional<std::uint64_t> RegularFileSize(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t maxBytes)
{
    // A folder opens on some systems and then reports a size it cannot deliver.
    if (!FileExists(path))
        return std::nullopt;
    // One buffer of exactly the file's size: a string that grows as it reads would
    // hold a large bank up to twice while it reallocates.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    // The stream was opened at its end, so this is the size, or -1 on failure.
    const std::streamoff size = in.tellg();
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    // The gcount check also catches a file that shrank after its size was taken.
    if (!in.read(bytes.data(), size) || in.gcount() != size)
        return std::nullopt;
    return bytes;
}

} // namespace muhe

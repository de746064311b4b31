// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace muhe {

// A read-only INI text in GB2312, read the way the Windows profile reader reads it:
// - lines end in CR LF, LF or CR; a UTF-8 byte order mark at the start is skipped;
// - "[name]" opens a section; "key=value" lines belong to the last section opened,
//   and lines before the first section belong to none;
// - section and key names match without regard to ASCII case; spaces, tabs and
//   0x1A bytes around names (also inside the brackets) and around values are dropped;
// - a NUL byte ends a value: the rest of its line is ignored;
// - a line whose first non-blank byte is ';' is a comment, and a line without '='
//   holds no value. A '#' line is an ordinary line whose key starts with '#', so it
//   never gives a value for a real key either;
// - the first occurrence of a key in a section wins, and when a section appears
//   twice only the first is read;
// - one pair of enclosing quotes (both ' or both ") is removed from a value, and at
//   most kMaxValueBytes of it are returned. Other bytes pass untouched.
class IniFile final
{
public:
    static constexpr std::size_t kMaxValueBytes = 2047;

    static IniFile FromBytes(std::string_view content);

    // nullopt when the file does not exist or cannot be read.
    static std::optional<IniFile> Load(const std::string& path);

    // The value of key in section, or fallback (as given) when either is missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // The same, with nullopt when either is missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

private:
    struct Section
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };

    IniFile() = default;
    const Section* findSection(std::string_view name) const;

    std::vector<Section> m_sections;
};

// The INI text content with each key of values set in section, as IniFile then reads
// it, every other byte kept: the line the reader takes for a key (its first in the
// first such section) becomes "key=value" with its own line end; a key it lacks is
// added after the section's last entry; a missing section is added at the end. New
// lines end as the text's first line does (LF in a text without one). The values go
// in as given: one the reader would read otherwise (a line end, blanks or quotes
// around it) is the caller's to refuse.
std::string SetIniValues(std::string_view content, std::string_view section,
                         const std::vector<std::pair<std::string, std::string>>& values);

} // namespace muhe

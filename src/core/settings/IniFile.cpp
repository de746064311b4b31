// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "IniFile.h"

#include "common/Files.h"
#include "common/Text.h"

namespace muhe {

namespace {

// 0x1A (Ctrl+Z, the old end-of-file mark that editors of the DOS age leave behind)
// counts as a blank, as it does for the system reader.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\x1A';
}

// A NUL byte ends a value: the system reader hands values over as C strings.
std::string_view untilNul(std::string_view value)
{
    return value.substr(0, value.find('\0'));
}

std::string_view stripBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char foldAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Case folds ASCII letters only, and walks by character so that the second byte of
// a double-byte character (which may be a letter in GBK) is compared exactly.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsGbLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

IniFile IniFile::FromBytes(std::string_view content)
{
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        content.remove_prefix(kUtf8Bom.size());

    IniFile file;
    // Index of the section that takes the entries; none before the first section
    // and inside a repeated one.
    constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
    std::size_t current = kNoSection;
    std::size_t position = 0;
    while (position < content.size()) {
        std::size_t end = content.find_first_of("\r\n", position);
        if (end == std::string_view::npos)
            end = content.size();
        const std::string_view line = stripBlanks(content.substr(position, end - position));
        position = end;
        if (position < content.size() && content[position] == '\r')
            ++position;
        if (position < content.size() && content[position] == '\n')
            ++position;

        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                const std::string_view name = stripBlanks(line.substr(1, close - 1));
                if (file.findSection(name) == nullptr) {
                    current = file.m_sections.size();
                    file.m_sections.push_back(Section{std::string(name), {}});
                } else {
                    current = kNoSection;
                }
                continue;
            }
            // A '[' without its ']' is read as a key line, as Windows does.
        }
        const std::size_t equals = line.find('=');
        if (current == kNoSection || equals == std::string_view::npos)
            continue;
        const std::string_view key = stripBlanks(line.substr(0, equals));
        const std::string_view value = stripBlanks(untilNul(line.substr(equals + 1)));
        file.m_sections[current].entries.emplace_back(std::string(key), std::string(value));
    }
    return file;
}

std::optional<IniFile> IniFile::Load(const std::string& path)
{
    const std::optional<std::string> content = ReadWholeFile(path);
    if (!content)
        return std::nullopt;
    return FromBytes(*content);
}

const IniFile::Section* IniFile::findSection(std::string_view name) const
{
    for (const Section& section : m_sections) {
        if (sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    return Read(section, key).value_or(std::string(fallback));
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const
{
    const Section* found = findSection(stripBlanks(section));
    if (found != nullptr) {
        const std::string_view wanted = stripBlanks(key);
        for (const auto& [name, value] : found->entries) {
            if (sameName(name, wanted))
                return std::string(unquoted(value).substr(0, kMaxValueBytes));
        }
    }
    return std::nullopt;
}

} // namespace muhe

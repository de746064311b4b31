// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "IniFile.h"

#include "common/Files.h"
#include "common/Text.h"

#include <algorithm>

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

enum class LineKind {
    Other,   // blank, a comment, text without '=', or a line before any section
    Section, // "[name]"
    Entry,   // "key=value"
};

// One line of the text as the reader sees it, with its place in the bytes.
struct IniLine
{
    std::size_t begin = 0; // its first byte
    std::size_t end = 0;   // the end of its text, where its line end starts
    std::size_t next = 0;  // the first byte of the next line
    LineKind kind = LineKind::Other;
    std::string_view name;  // the section's name or the entry's key, without blanks
    std::string_view value; // the entry's value as written, before a NUL, without blanks
};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Calls visit for every line of content, in order; the reader and the writer share it
// so that they cannot disagree on what a line is.
template <typename Visit> void ScanLines(std::string_view content, Visit visit)
{
    std::size_t position = content.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
    while (position < content.size()) {
        IniLine line;
        line.begin = position;
        line.end = content.find_first_of("\r\n", position);
        if (line.end == std::string_view::npos)
            line.end = content.size();
        const std::string_view text = stripBlanks(content.substr(position, line.end - position));
        position = line.end;
        if (position < content.size() && content[position] == '\r')
            ++position;
        if (position < content.size() && content[position] == '\n')
            ++position;
        line.next = position;

        if (!text.empty() && text.front() == '[') {
            const std::size_t close = text.rfind(']');
            // A '[' without its ']' is read as a key line, as Windows does.
            if (close != std::string_view::npos) {
                line.kind = LineKind::Section;
                line.name = stripBlanks(text.substr(1, close - 1));
                visit(line);
                continue;
            }
        }
        const std::size_t equals = text.find('=');
        if (!text.empty() && text.front() != ';' && equals != std::string_view::npos) {
            line.kind = LineKind::Entry;
            line.name = stripBlanks(text.substr(0, equals));
            line.value = stripBlanks(untilNul(text.substr(equals + 1)));
        }
        visit(line);
    }
}

} // namespace

IniFile IniFile::FromBytes(std::string_view content)
{
    IniFile file;
    // Index of the section that takes the entries; none before the first section
    // and inside a repeated one.
    constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
    std::size_t current = kNoSection;
    ScanLines(content, [&](const IniLine& line) {
        if (line.kind == LineKind::Section) {
            if (file.findSection(line.name) == nullptr) {
                current = file.m_sections.size();
                file.m_sections.push_back(Section{std::string(line.name), {}});
            } else {
                current = kNoSection;
            }
        } else if (line.kind == LineKind::Entry && current != kNoSection) {
            file.m_sections[current].entries.emplace_back(std::string(line.name), std::string(line.value));
        }
    });
    return file;
}

std::string SetIniValues(std::string_view content, std::string_view section,
                         const std::vector<std::pair<std::string, std::string>>& values)
{
    const std::string_view wanted = stripBlanks(section);
    // The lines that hold the values the reader takes: the first of each key in the
    // first section of the name. Repeated sections and keys are never read, and stay.
    std::vector<std::optional<IniLine>> found(values.size());
    std::optional<IniLine> header;
    std::optional<IniLine> lastEntry;
    std::string_view lineEnd;
    bool inSection = false;
    ScanLines(content, [&](const IniLine& line) {
        if (lineEnd.empty() && line.next > line.end)
            lineEnd = content.substr(line.end, line.next - line.end);
        if (line.kind == LineKind::Section) {
            inSection = !header && sameName(line.name, wanted);
            if (inSection)
                header = line;
            return;
        }
        if (!inSection || line.kind != LineKind::Entry)
            return;
        lastEntry = line;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!found[i] && sameName(line.name, stripBlanks(values[i].first))) {
                found[i] = line;
                break;
            }
        }
    });
    if (lineEnd.empty())
        lineEnd = "\n";

    const auto lineOf = [&](const std::pair<std::string, std::string>& value) {
        return std::string(stripBlanks(value.first)) + "=" + value.second;
    };
    // What goes where: replacements of a line's text, and the new lines.
    struct Change
    {
        std::size_t begin;
        std::size_t end;
        std::string text;
    };
    std::vector<Change> changes;
    std::string added;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (found[i])
            changes.push_back({found[i]->begin, found[i]->end, lineOf(values[i])});
        else
            added += lineOf(values[i]) + std::string(lineEnd);
    }
    std::string result;
    if (!header) {
        result = std::string(content);
        if (!result.empty() && result.back() != '\n' && result.back() != '\r')
            result += lineEnd;
        return result + "[" + std::string(wanted) + "]" + std::string(lineEnd) + added;
    }
    if (!added.empty()) {
        // After the section's last entry, or its header; a last line without its
        // line end gets one first.
        const IniLine& after = lastEntry ? *lastEntry : *header;
        const std::string ended = after.next == after.end ? std::string(lineEnd) : std::string();
        changes.push_back({after.next, after.next, ended + added});
    }
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.begin < b.begin; });
    std::size_t copied = 0;
    for (const Change& change : changes) {
        result.append(content.substr(copied, change.begin - copied));
        result += change.text;
        copied = change.end;
    }
    result.append(content.substr(copied));
    return result;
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

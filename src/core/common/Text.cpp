// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Text.h"

#include <limits>

namespace muhe {

namespace {

using Finder = std::size_t (*)(std::string_view text, std::string_view separator, std::size_t from);

// An empty separator yields npos, so splitWith never meets a zero-length match that would not
// advance its position.
std::size_t findBytes(std::string_view text, std::string_view separator, std::size_t from)
{
    return separator.empty() ? std::string_view::npos : text.find(separator, from);
}

// Both splits share this loop and differ only in the finder. Example, "a,b,,c" with ",": found 1
// gives "a", found 3 gives "b", found 4 gives "", and npos from position 5 gives "c", 4 pieces.
// For "a," the position reaches the end after "a", so no empty piece follows.
int32_t splitWith(Finder find, std::string_view text, std::string_view separator, ByteList& list, int32_t maxCount)
{
    // Returns before the clear, so the list keeps its earlier content.
    if (text.empty())
        return 0;
    list.clear();
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t found = find(text, separator, position);
        if (found == std::string_view::npos) {
            list.emplace_back(text.substr(position));
            break;
        }
        list.emplace_back(text.substr(position, found - position));
        position = found + separator.size();
        // The text after the last counted piece is dropped, not joined onto it: "a,b,c" with
        // maxCount 2 gives "a" and "b".
        if (maxCount > 0 && list.size() >= static_cast<std::size_t>(maxCount))
            break;
    }
    return static_cast<int32_t>(list.size());
}

} // namespace

int32_t SplitString(std::string_view text, std::string_view separator, ByteList& list, int32_t maxCount)
{
    return splitWith(findBytes, text, separator, list, maxCount);
}

std::size_t FindAtCharacter(std::string_view text, std::string_view pattern, std::size_t from)
{
    if (pattern.empty())
        return std::string_view::npos;
    for (std::size_t i = from; i < text.size();) {
        // compare takes only the bytes that remain, so a test near the end never reads past the
        // text.
        if (text.compare(i, pattern.size(), pattern) == 0)
            return i;
        // A lead byte at the very end stands alone.
        i += IsGbLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return std::string_view::npos;
}

int32_t SplitAtCharacters(std::string_view text, std::string_view separator, ByteList& list, int32_t maxCount)
{
    return splitWith(FindAtCharacter, text, separator, list, maxCount);
}

std::string_view TrimView(std::string_view text)
{
    // Only bytes 0 to 32 count as blank; bytes from 0x80 never do, so GB2312's full-width space A1
    // A1 stays.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Trim(std::string_view text)
{
    return std::string(TrimView(text));
}

std::optional<int32_t> ParseInt32(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    // A lone sign leaves i at the end and returns nullopt below.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate in 64 bits so that one digit too many is caught as an overflow.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The bound allows the magnitude of INT32_MIN: "-2147483648" reaches 2147483648 and is
        // negated to INT32_MIN, while "+2147483648" passes here and fails at the positive range
        // check. Checking at each digit keeps the 64-bit value small.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

int32_t ToInt32(std::string_view text, int32_t fallback)
{
    // The fallback also covers an empty text, a stray character and a value out of range.
    return ParseInt32(text).value_or(fallback);
}

} // namespace muhe

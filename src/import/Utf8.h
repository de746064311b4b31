// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Code points in UTF-8 text, for readers that count characters and fixes that
// replace them one by one.

#include <cstddef>
#include <string>
#include <string_view>

namespace muhe::import {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character at text[offset] and its length in bytes. A byte that starts no
// well-formed character counts as one U+FFFD of length 1.
char32_t DecodeUtf8At(std::string_view text, std::size_t offset, std::size_t& length);

void AppendUtf8(std::string& out, char32_t codePoint);
std::string ToUtf8(char32_t codePoint);

// Offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t FindInvalidUtf8(std::string_view text);

// Characters (not bytes) in text.
std::size_t CountCharacters(std::string_view text);

// "U+2EDB".
std::string CodePointName(char32_t codePoint);

// Removes blanks at both ends: ASCII white space and control bytes, and with
// alsoWide the full-width space U+3000 and the no-break space U+00A0 too.
std::string_view TrimBlanks(std::string_view text, bool alsoWide = false);

} // namespace muhe::import

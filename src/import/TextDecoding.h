// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Bytes of an operator's text file to UTF-8. Spreadsheets on Chinese Windows save
// "CSV" as GB18030 (GBK) without a byte order mark, so a file that is not strict
// UTF-8 is read as GB18030 unless the operator names the encoding.

#include "Messages.h"

#include <optional>
#include <string>
#include <string_view>

namespace muhe::import {

struct DecodedText
{
    std::string utf8;
    std::string encoding; // what was used: "UTF-8", "UTF-16LE", "GB18030", ...
};

// A byte order mark (UTF-8, UTF-16) decides, else strict UTF-8, else GB18030. A
// forced encoding (a name EncodingNamed knows) wins. Bytes that are not text of the
// encoding become U+FFFD, each reported as an error at its line and column.
DecodedText DecodeText(std::string_view bytes, const std::optional<std::string>& forced, MessageLog& log);

// The encoding an operator's name stands for, as DecodedText::encoding names it:
// "UTF-8" (utf-8, utf8), "UTF-16", "UTF-16LE", "UTF-16BE" (utf-16, utf16 and their
// -le, -be) or "GB18030" (gb18030, gbk, cp936, gb2312: GB2312 and GBK files are read
// through their superset, so that a character outside GB2312 is reported by name
// instead of failing as bytes). Case does not matter; std::nullopt for another name.
std::optional<std::string> EncodingNamed(std::string_view name);

// The names EncodingNamed takes, for a message: "utf-8, utf8, utf-16, ...".
std::string KnownEncodingNames();

} // namespace muhe::import

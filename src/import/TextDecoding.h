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
// forced encoding (any name iconv knows; "gbk" and "gb2312" read as GB18030, their
// superset) wins. Bytes that are not text of the encoding become U+FFFD, each
// reported as an error at its line and column.
DecodedText DecodeText(std::string_view bytes, const std::optional<std::string>& forced, MessageLog& log);

// Throws std::invalid_argument for an encoding name iconv does not know.
void RequireKnownEncoding(const std::string& name);

} // namespace muhe::import

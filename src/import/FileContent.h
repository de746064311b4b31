// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What a file is by its content, whatever its name says, so that a workbook saved
// under another name is still read and an old .xls or a picture is refused in one
// line instead of being read as thousands of lines of garbled text.

#include <string>
#include <string_view>

namespace muhe::import {

enum class FileContent {
    Text,      // anything else: read in the format asked for
    Xlsx,      // a zip package with xl/workbook.xml
    Ods,       // an OpenDocument spreadsheet
    OtherZip,  // a zip package of another kind (.docx, .zip, ...)
    OldOffice, // an OLE2 compound file: .xls, .doc, .et of old
    Encrypted, // an OLE2 compound file that wraps a workbook protected by a password
    Binary,    // control bytes all through: a picture, a program, a PDF
};

// encodingNamed: the operator named the text's encoding, so that UTF-16 without a
// byte order mark is not taken for a binary file.
FileContent ContentOf(std::string_view bytes, bool encodingNamed);

struct Refusal
{
    std::string text;       // the message: what the file is, in the message language
    std::string suggestion; // the way out
};

// Why a file of this content is not read, or an empty text for Text and Xlsx.
Refusal RefusalFor(FileContent content);

} // namespace muhe::import

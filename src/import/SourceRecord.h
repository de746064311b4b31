// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A question as a reader found it in an outside file: UTF-8 text with its places,
// before any fix or check.

#include "Messages.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace muhe::import {

struct Field
{
    std::string text;  // UTF-8, as read (unquoted, unescaped)
    SourcePlace start; // of the first character
    // A spreadsheet cell: every character is placed at the cell itself.
    bool inCell = false;
    // Byte offsets in text of characters that stood for two in the source (a CSV
    // "" or a GIFT escape), so that the columns after them stay right.
    std::vector<std::size_t> escapes;

    // The place of the character at byte offset in text.
    SourcePlace PlaceOf(std::size_t offset) const;
};

// The places of one field's characters, asked for in increasing offsets: each call
// walks on from the last one, so that naming every character of a long field takes
// time linear in the field.
class FieldPlaces final
{
public:
    explicit FieldPlaces(const Field& field) : m_field(field), m_place(field.start) {}

    SourcePlace At(std::size_t offset);

private:
    const Field& m_field;
    std::size_t m_offset = 0;
    std::size_t m_escape = 0; // index into m_field.escapes
    SourcePlace m_place;
};

// How the right answer's value is to be read.
enum class RightAnswerForm {
    Index,          // rightIndex names it; the reader resolved it
    LetterOrText,   // a letter A-D names an answer, anything else is its text
    PositionOrText, // also a number 1-4 names an answer (a header that says so)
};

// The picture a question shows, as its source holds it: the file's bytes, not yet
// decoded. Readers only find it (a column naming a file beside the input, a
// drawing anchored to the row, a picture in a cell); deciding whether it is a
// picture at all, and its size, is left to the picture reader.
struct SourcePicture
{
    SourcePlace place; // the cell, column or anchor that names or holds it
    std::string name;  // UTF-8, as the operator knows it: the file name, or the workbook's part
    std::string bytes; // the file as stored, read within ReadLimits
};

struct SourceRecord
{
    SourcePlace place; // where the question starts
    Field question;
    std::vector<Field> answers;
    Field rightAnswer;
    RightAnswerForm form = RightAnswerForm::LetterOrText;
    std::size_t rightIndex = 0; // for RightAnswerForm::Index
    Field explanation;          // empty text when the source has none
    std::optional<SourcePicture> picture;
};

using RecordSink = std::function<void(SourceRecord&&)>;

// Where a reader stops with an error instead of holding more: no question bank comes
// near these, and a hostile file cannot take the machine's memory or time.
struct ReadLimits
{
    // One input file, by the size its file system states, checked before it is read.
    std::uint64_t fileBytes = std::uint64_t{256} * 1024 * 1024;
    std::size_t cellBytes = 64 * 1024; // the UTF-8 text of one cell or field
    std::size_t rowCells = 16384;      // the cells of one row (Excel's own, XFD)
    // What the parts of a workbook unpack to, together.
    std::uint64_t workbookBytes = std::uint64_t{256} * 1024 * 1024;
    // The text a workbook expands to: its shared strings and the text of every cell,
    // a shared string counted again for each cell that cites it.
    std::uint64_t workbookText = std::uint64_t{128} * 1024 * 1024;
    // The cells of a workbook, empty cells before a written one in a row included.
    std::uint64_t workbookCells = std::uint64_t{1} << 22;
    // One picture as stored: a file named beside the input, or a part of a workbook
    // (a zip bomb among its media stops here).
    std::uint64_t pictureBytes = std::uint64_t{32} * 1024 * 1024;
    // The pictures a workbook places (drawn over cells or held in them), and their
    // bytes together, a picture shown on several rows counted for each.
    std::uint64_t workbookPictures = 65536;
    std::uint64_t workbookPictureBytes = std::uint64_t{256} * 1024 * 1024;
};

// "64 KiB", "128 MiB" or "1000 bytes", for messages about the limits.
std::string SizeText(std::uint64_t bytes);

// What every reader is told.
struct ReadOptions
{
    std::optional<std::string> encoding; // forced input encoding, else detected
    std::optional<std::string> sheet;    // an xlsx sheet by name, else the first
    char delimiter = ',';                // CSV: ',' or '\t'
    ReadLimits limits;
    // The input's folder, where the pictures it names by file are looked for; none
    // for an input read from a descriptor, whose folder is not known.
    std::optional<std::string> folder;
    // Without folder: the input's folder as a descriptor its caller opened (O_PATH
    // will do), below which the pictures are looked for by the same rules; -1 for none.
    int folderDescriptor = -1;
};

} // namespace muhe::import

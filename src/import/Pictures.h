// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Finding a question's picture and reading its bytes, within limits: a file named
// beside the input (a CSV or sheet column, a GIFT <img>, an Aiken PICTURE: line), or
// a picture a workbook holds on the question's row. What the bytes are is left to
// the picture reader.

#include "SourceRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace muhe::import {

// A picture's bytes, or why there are none.
struct PictureBytes
{
    std::string bytes;
    std::string error; // empty when the bytes were read
    std::string suggestion;
};

// Reads the picture a text input names: name is a relative path ('/' or '\'
// between folders) below folder, the input's own folder. It is refused when it is
// absolute, a web address, climbs out with "..", passes a symbolic link or another
// file system, is no regular file, or holds more than maxBytes. folder is none for
// an input read from a descriptor: then folderDescriptor, when not -1, is the
// folder, opened by the caller; without either there is no folder to look in.
PictureBytes ReadPictureBeside(const std::optional<std::string>& folder, std::string_view name, std::uint64_t maxBytes,
                               int folderDescriptor = -1);

// A picture a workbook places on a row: drawn over it, or held in one of its cells.
struct RowPicture
{
    SourcePlace place; // the cell under its top-left corner, or the cell that holds it
    std::string what;  // "the picture drawn over E3", for the messages
    std::string name;  // the part that holds it: "xl/media/image1.png"
    // Its bytes, or the error that keeps it out; a fault of the whole file throws.
    // Called only for a question's row, so that a picture no question shows is never
    // unpacked.
    std::function<PictureBytes()> read;
};

// A picture on no question's row (why: "is on the header row"): a warning at its
// place, and the picture is left out.
void ReportUnusedPicture(MessageLog& log, const RowPicture& picture, const std::string& why);

// Puts the picture read for record into it, or reports why there is none: an error
// at the record's line (naming the picture's own line when it differs), so that the
// record counts as faulty.
void TakePicture(SourcePlace place, const std::string& name, PictureBytes&& bytes, SourceRecord& record,
                 MessageLog& log);

// The same for the file name holds, beside the input.
void TakeNamedPicture(const Field& name, SourceRecord& record, const ReadOptions& options, MessageLog& log);

} // namespace muhe::import

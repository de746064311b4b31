// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Runs a reader over bytes and gives the bank lines it makes (as UTF-8) and the
// messages it reports, as the operator reads them.

#include "Messages.h"
#include "RecordBuilder.h"
#include "common/Gb2312.h"

#include <string>
#include <vector>

namespace muhe::test {

struct Imported
{
    std::vector<std::string> lines;    // UTF-8; "" for a record that could not be written
    std::vector<std::string> messages; // "in:LINE:COLUMN: level: text; suggestion"
    std::vector<bool> hasError;
    // Each record's picture: "name: bytes", or "" for none.
    std::vector<std::string> pictures;
    bool refused = false; // the file as a whole: nothing of it may go into a bank
};

template <typename Reader>
Imported ImportWith(const Reader& reader, const std::string& bytes, import::FixOptions fixes = {})
{
    import::MessageLog log;
    log.StartFile("in");
    import::RecordBuilder builder(fixes, log);
    // The readers' findings alone: the picture reader has tests of its own.
    builder.SetReadPictures(false);
    Imported result;
    reader.Read(bytes, log, [&](import::SourceRecord&& record) {
        result.pictures.push_back(record.picture ? record.picture->name + ": " + record.picture->bytes : "");
        const import::ImportedLine line = builder.Build(std::move(record));
        result.lines.push_back(line.written ? Gb18030ToUtf8(line.bankLine) : std::string());
        result.hasError.push_back(line.hasError);
    });
    for (const import::Message& message : log.Sorted())
        result.messages.push_back(import::FormatMessage(log, message));
    result.refused = log.IsRefused(0);
    return result;
}

// "in:3:5: error: ..." contains every part of expected, in order.
inline bool HasMessage(const Imported& imported, const std::string& expected)
{
    for (const std::string& message : imported.messages) {
        if (message.find(expected) != std::string::npos)
            return true;
    }
    return false;
}

inline std::string AllMessages(const Imported& imported)
{
    std::string all;
    for (const std::string& message : imported.messages)
        all += message + "\n";
    return all;
}

} // namespace muhe::test

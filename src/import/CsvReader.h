// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// CSV (RFC 4180) and tab-separated text as spreadsheets save it: quoted fields may
// hold the delimiter, quotes ("") and line breaks; rows end in CR LF, LF or CR. Every
// cell keeps the line and column it starts at.

#include "SourceRecord.h"

#include <string_view>

namespace muhe::import {

class CsvReader final
{
public:
    explicit CsvReader(ReadOptions options) : m_options(std::move(options)) {}

    // Decodes the bytes (see DecodeText) and hands every question to sink.
    void Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const;

    // The rows of UTF-8 text, for the table reader and the tests; row(cells, line).
    // A cell or a row past the limits refuses the file (MessageLog::RefuseFile) and
    // ends the reading: false.
    static bool ReadRows(std::string_view text, char delimiter, MessageLog& log,
                         const std::function<void(std::vector<Field>&&, std::size_t)>& row,
                         const ReadLimits& limits = {});

private:
    ReadOptions m_options;
};

} // namespace muhe::import

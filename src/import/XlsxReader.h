// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Office Open XML workbooks (.xlsx) as Excel and WPS write them: the first sheet or
// one named, shared and inline strings, numbers as the text they show, empty rows
// skipped, and the pictures placed on the questions' rows (see XlsxPictures.h). libzip opens the package, expat reads
// its XML as it streams out, so that no part is held whole in memory.

#include "Pictures.h"
#include "SourceRecord.h"

#include <functional>
#include <string_view>

namespace muhe::import {

class XlsxReader final
{
public:
    explicit XlsxReader(ReadOptions options) : m_options(std::move(options)) {}

    void Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const;

    // The rows of the sheet, each cell placed at its row and column number, with the
    // pictures drawn over the row or held in its cells.
    using RowSink = std::function<void(std::vector<Field>&&, std::size_t, std::vector<RowPicture>&&)>;
    void ReadRows(std::string_view bytes, MessageLog& log, const RowSink& row) const;

private:
    ReadOptions m_options;
};

} // namespace muhe::import

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Office Open XML workbooks (.xlsx) as Excel and WPS write them: the first sheet or
// one named, shared and inline strings, numbers as the text they show, empty rows
// skipped. libzip opens the package, expat reads its XML as it streams out, so that
// no part is held whole in memory.

#include "SourceRecord.h"

#include <functional>
#include <string_view>

namespace muhe::import {

class XlsxReader final
{
public:
    explicit XlsxReader(ReadOptions options) : m_options(std::move(options)) {}

    void Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const;

    // The rows of the sheet, each cell placed at its row and column number.
    void ReadRows(std::string_view bytes, MessageLog& log,
                  const std::function<void(std::vector<Field>&&, std::size_t)>& row) const;

private:
    ReadOptions m_options;
};

} // namespace muhe::import

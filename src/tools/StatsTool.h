// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// muhe-bank stats, and the statistics that check --stats adds to its report: one or
// several of the quiz's statistics stores read into one report (questions merged by
// identity), written for the office or read beside the bank's lines.

#include "ImportSession.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace muhe::tool {

struct StatsRequest
{
    std::vector<std::string> files;  // the stores
    std::optional<std::string> bank; // the bank folder, for the questions never drawn
    std::optional<std::string> out;  // the folder for the workbook and the CSV files
    bool summary = false;            // key=value lines on out, the words on err
    std::int64_t nowUtc = 0;
    std::int32_t utcOffsetMinutes = 0; // the machine's, east of UTC
};

// Runs the command; returns the exit status. Throws UnreadableInput for a store or a
// bank that cannot be read (missing, damaged, another program's file), FileWriteError
// for an output that cannot be written (its number tells a full disk) and
// std::runtime_error for the rest.
int RunStatsCommand(const StatsRequest& request, std::ostream& out, std::ostream& err);

// check --stats: each written line that the stores hold answers to gets a message
// with its figures: a note, or a warning when the analysis flags it. Returns the
// lines flagged. Throws as RunStatsCommand does.
std::size_t AddStatisticsToCheck(ImportSession& session, const std::vector<std::string>& files, std::int64_t nowUtc);

// The time now and the machine's offset from UTC in minutes.
std::int64_t NowUtc();
std::int32_t LocalUtcOffsetMinutes(std::int64_t utc);

} // namespace muhe::tool

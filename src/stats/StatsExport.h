// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The statistics as files for the office: one workbook (xlsx) and the same tables
// as CSV (UTF-8 with a byte order mark, CR LF, so that Excel opens them right).
//
// The tables are made once (MakeStatsTables) and written both ways, so the two say
// the same. A number is kept rounded to what it shows (a share to 0.1 %, the
// discrimination to 0.01, a time to 0.1 s), so that the workbook's value and the
// CSV's text agree to the last digit.
//
//   概况 / summary     the counts of tests, answers and questions, the flags, the
//                      bank's size and its questions never drawn, the score bands
//   每日 / days        tests per local day, finished and not, from the first day of
//                      the data to today
//   时段 / hours       tests per hour of the local day
//   成绩分布           the finished tests' scores in bands of ten (workbook only: the
//                      summary CSV holds the same counts)
//   题目 / questions   per question, ranked as the analysis ranks them (hardest
//                      first): text, the right answer, answers, facility,
//                      discrimination, median time, flags in Chinese, each canonical
//                      answer and its share; then the bank's questions never drawn
//
// Texts arrive in GBK and leave in UTF-8.

#include "stats/ItemAnalysis.h"
#include "stats/QuestionIdentity.h"
#include "stats/StatsReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace muhe::stats {

struct ExportCell
{
    enum class Kind {
        Empty,
        Text,    // text: UTF-8
        Count,   // value: a whole number
        Share,   // value: a fraction, shown as a percentage with one decimal
        Decimal, // value: shown with two decimals
        Seconds, // value: shown with one decimal
        Date,    // value: local days since 1970-01-01, shown as YYYY-MM-DD
    };
    Kind kind = Kind::Empty;
    std::string text;
    double value = 0;
};

struct ExportTable
{
    std::string sheet; // the workbook's sheet
    std::string part;  // the CSV file's part of the name ("summary"); empty: workbook only
    std::vector<std::string> header;
    std::vector<double> widths; // of the columns in the workbook, in characters
    std::vector<std::vector<ExportCell>> rows;
};

struct StatsTables
{
    ExportTable summary;
    ExportTable days;
    ExportTable hours;
    ExportTable scores;
    ExportTable questions;
};

struct ExportSource
{
    const StatsData& data;
    const StatsReport& report; // of AnalyseStats(data, ...)
    std::int32_t files = 1;    // the stores read into data
    // The bank's questions, for the rows of those never drawn (in report.neverDrawn);
    // null when no bank was given.
    const std::vector<IdentifiedQuestion>* bank = nullptr;
    std::int64_t nowUtc = 0;
    std::int32_t utcOffsetMinutes = 0;
};

// The flags' words: "可能答案有误", "太难", "太容易", joined by "、".
std::string FlagWords(unsigned flags);
inline constexpr const char* kNeverDrawnWord = "从未抽到";

// The days the report's 每日 covers: from the local day of the data's first test to
// today, at least 1 and at most 800 (the store keeps two years).
int DaysToCover(const StatsData& data, std::int64_t nowUtc, std::int32_t utcOffsetMinutes);

StatsTables MakeStatsTables(const ExportSource& source);

// A table as CSV: byte order mark, header, rows, CR LF.
std::string TableAsCsv(const ExportTable& table);

// The workbook's bytes (libxlsxwriter, through a file in memory). Throws
// std::runtime_error when it cannot be made.
std::string StatsWorkbook(const StatsTables& tables);

// The local day of a local time in seconds since 1970-01-01, as YYYY-MM-DD.
std::string DateText(std::int64_t localSeconds);

// "muhe-stats-YYYYMMDD-HHMM" in local time.
std::string StatsFileStem(std::int64_t nowUtc, std::int32_t utcOffsetMinutes);

// Writes STEM.xlsx and STEM-{summary,days,hours,questions}.csv into folder (created
// when missing), each beside its name, flushed and renamed; returns their paths.
// Either every file is in place or, after a failure, none of them: throws
// FileWriteError (with the system's error number: a full disk is ENOSPC), or
// std::runtime_error when the workbook cannot be made.
std::vector<std::string> WriteStatsFiles(const StatsTables& tables, const std::string& folder, const std::string& stem);

} // namespace muhe::stats

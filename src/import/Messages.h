// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What an import found, with the place in the operator's file, so that one run can
// report every problem of every line and sum them up by kind.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace muhe::import {

enum class Level {
    Error,   // the line cannot go into a bank as it is
    Warning, // it can, but probably not as its author meant
    Note,    // something was left out on purpose
    Fix,     // something was changed by --fix or --simplify
};

// The level's stable key, as the report's level column holds it: "error".
const char* LevelName(Level level);
// The level as the operator reads it, in the message language.
std::string LevelText(Level level);

// The name of a kind of message in the message language, by its stable code
// ("not-in-gbk" -> "character not in GBK"); the code itself for one unknown here.
std::string KindName(const std::string& code);
// Line and column count from 1; the column counts characters, or is the sheet's
// column number for a cell of a spreadsheet.
struct SourcePlace
{
    std::size_t line = 0;
    std::size_t column = 0;
    // The spreadsheet row of a CSV record, which differs from its first line once a
    // quoted cell above holds a line break; 0 outside a table.
    std::size_t row = 0;
    // A cell of a workbook: line is its row, column its column, named "C12".
    bool cell = false;
    // The table column (from 1) of a CSV record's cell, whose column counts
    // characters; 0 outside a table and for a workbook's cell.
    std::size_t field = 0;
};

class MessageLog;

// How a message names a place, as the operator looks for it, in the message
// language: "row 13, option C (D13)" for a cell of a table (CSV or workbook), named
// by its column's header as the sheet writes it, "line 12, column 3" for a text;
// empty for no place.
std::string PlaceText(const MessageLog& log, std::size_t file, const SourcePlace& place);

// "row 12" for a record of a table (CSV or workbook), "line 12" for the others.
std::string RecordName(const SourcePlace& place);

// The letter the screen and the sheet give the answer at index: 0 -> "A".
std::string AnswerLetter(std::size_t index);

struct Message
{
    std::size_t file = 0; // index into MessageLog::Files()
    SourcePlace place;
    Level level = Level::Error;
    std::string kind;       // the stable code of its kind: "not-in-gbk" (KindName names it)
    std::string text;       // UTF-8
    std::string suggestion; // what would mend it, if anything does
};

// A file of bad rows can hold millions of messages: the log keeps the first
// keptMessages whole and only counts the others, by level and kind.
class MessageLog final
{
public:
    static constexpr std::size_t kKeptMessages = 100000;

    explicit MessageLog(std::size_t keptMessages = kKeptMessages) : m_keptMessages(keptMessages) {}

    // Later messages belong to this file.
    void StartFile(std::string name);
    const std::vector<std::string>& Files() const { return m_files; }

    // The names of the current file's table columns as its header row writes them:
    // names[i] names column i + 1. A place in such a column is named by it.
    void SetColumnNames(std::vector<std::string> names);
    // Empty when the file's table has no name for the column.
    std::string ColumnName(std::size_t file, std::size_t column) const;

    void Add(SourcePlace place, Level level, std::string kind, std::string text, std::string suggestion = {});
    // The same for a file started earlier.
    void AddTo(std::size_t file, SourcePlace place, Level level, std::string kind, std::string text,
               std::string suggestion = {});

    // The kept messages sorted by file, line and column, each place's messages in the
    // order given.
    std::vector<Message> Sorted() const;
    const std::vector<Message>& Messages() const { return m_messages; }
    // The messages counted but not kept.
    std::size_t Untold() const { return m_untold; }

    // Where each error at a line was found, kept or not, in the order given.
    struct FileLine
    {
        std::size_t file;
        std::size_t line;
    };
    const std::vector<FileLine>& ErrorLines() const { return m_errorLines; }

    // The current file cannot be read as a whole: it is damaged, it is a format no
    // reader takes, or it passes a reader's limit. An error at no line, and nothing
    // read from the file may go into a bank.
    void RefuseFile(std::string kind, std::string text, std::string suggestion = {});
    bool IsRefused(std::size_t file) const;

    std::size_t Count(Level level) const;
    // (level, kind) -> how many, kept or not, for the summary.
    const std::map<std::pair<Level, std::string>, std::size_t>& CountsByKind() const { return m_kindCounts; }

private:
    std::size_t m_keptMessages;
    std::vector<std::string> m_files;
    std::vector<Message> m_messages;
    std::size_t m_untold = 0;
    std::vector<FileLine> m_errorLines;
    std::map<Level, std::size_t> m_counts;
    std::map<std::pair<Level, std::string>, std::size_t> m_kindCounts;
    std::vector<std::size_t> m_refused;
    std::map<std::size_t, std::vector<std::string>> m_columnNames; // by file
};

// "FILE: PLACE: level: text" (PLACE as PlaceText gives it), with "; suggestion"
// when there is one, in the message language.
std::string FormatMessage(const MessageLog& log, const Message& message);

// "250000 more messages are not listed: ...", for the end of a list of messages.
std::string UntoldText(const MessageLog& log);

// The messages as CSV for a spreadsheet: UTF-8 with a byte order mark, a header of
// file, line, column, level, code, message, suggestion (the keys and the level and
// code stay English in every language; the message and suggestion follow it), and
// a last note that counts the messages the log did not keep. For a table the line is the
// spreadsheet's row ("12 (line 15)" when the file line differs) and a workbook's
// column is its letter.
std::string MessagesAsCsv(const MessageLog& log);

} // namespace muhe::import

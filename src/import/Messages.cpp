// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Messages.h"

#include "CsvWriter.h"
#include "ImportText.h"

#include <algorithm>
#include <tuple>

namespace muhe::import {

// Maps each level to the fixed English key that the CSV level column holds; the return after the
// switch covers a value outside the four enumerators.
const char* LevelName(Level level)
{
    switch (level) {
    case Level::Error:
        return "error";
    case Level::Warning:
        return "warning";
    case Level::Note:
        return "note";
    case Level::Fix:
        return "fixed";
    }
    return "error";
}

// Same mapping as LevelName, but each word goes through Tr, so the operator reads it in the
// message language.
std::string LevelText(Level level)
{
    switch (level) {
    case Level::Error:
        return Tr("error");
    case Level::Warning:
        return Tr("warning");
    case Level::Note:
        return Tr("note");
    case Level::Fix:
        return Tr("fixed");
    }
    return Tr("error");
}

namespace {

struct KindEntry
{
    const char* code;
    const char* name; // English, translated where it is shown
};

// Every kind a reader or a check reports, by its stable code.
constexpr KindEntry kKinds[] = {
    {"answer-small", N_("answer below its design size")},
    {"answer-without-options", N_("ANSWER without options")},
    {"blank-trimmed", N_("blank trimmed")},
    {"cannot-be-shown", N_("question cannot be shown")},
    {"cell-too-long", N_("cell too long")},
    {"characters-replaced", N_("characters replaced")},
    {"column-not-used", N_("column not used")},
    {"control-character", N_("control character")},
    {"empty-answer", N_("empty option")},
    {"empty-question", N_("empty question")},
    {"equal-answers", N_("equal options")},
    {"explanation-label", N_("label before the explanation")},
    {"first-answer-empty", N_("option A empty")},
    {"gift-left-out", N_("GIFT question left out")},
    {"gift-text-dropped", N_("GIFT markup dropped")},
    {"mixed-encodings", N_("mixed encodings")},
    {"never-right", N_("right answer matches no option")},
    {"no-answer-line", N_("no ANSWER line")},
    {"no-header", N_("no header row")},
    {"no-such-answer", N_("right answer names no option")},
    {"not-an-option", N_("not an option")},
    {"not-in-gbk", N_("character not in GBK")},
    {"not-laid-out", N_("not laid out")},
    {"not-text", N_("not text")},
    {"number-format", N_("number format not read")},
    {"picture-missing", N_("picture missing")},
    {"picture-not-read", N_("picture not read")},
    {"picture-refused", N_("picture refused")},
    {"picture-scaled", N_("picture scaled down")},
    {"picture-too-small", N_("picture too small")},
    {"picture-unreadable", N_("picture unreadable")},
    {"picture-unused", N_("picture on no question")},
    {"picture-without-question", N_("PICTURE without a question")},
    {"question-scrolls", N_("question scrolls")},
    {"right-answer-ambiguous", N_("right answer reads two ways")},
    {"right-answer-empty", N_("right answer empty")},
    {"rows-above-header", N_("rows above the header")},
    {"row-too-wide", N_("row too wide")},
    {"same-question", N_("same question twice")},
    {"separator-in-field", N_("separator in a field")},
    {"radical-form", N_("radical or compatibility form")},
    {"width-form", N_("width or punctuation form")},
    {"invisible-character", N_("invisible character")},
    {"traditional", N_("traditional character")},
    {"sign-as-word", N_("sign written as a word")},
    {"several-right-answers", N_("several right answers")},
    {"text-after-quote", N_("text after a quote")},
    {"too-large", N_("file too large")},
    {"too-many-answers", N_("more than four options")},
    {"too-many-fields", N_("more than four fields")},
    {"two-pictures", N_("two pictures")},
    {"unclosed-brace", N_("unclosed brace")},
    {"unclosed-quote", N_("unclosed quote")},
    {"unreadable-file", N_("file not readable")},
    {"unreadable-workbook", N_("workbook not readable")},
    {"window-grows", N_("feedback window grows")},
    {"statistics", N_("questions with statistics")},
    {"statistics-flagged", N_("flagged by the statistics")},
};

} // namespace

// Searches kKinds in order and translates the first entry whose code matches; a code absent from
// the table comes back unchanged, so a new kind still shows something readable.
std::string KindName(const std::string& code)
{
    for (const KindEntry& entry : kKinds) {
        if (code == entry.code)
            return Tr(entry.name);
    }
    return code;
}

// Add attaches messages to the file started last (index size - 1), so each file's messages must
// follow its StartFile call.
void MessageLog::StartFile(std::string name)
{
    m_files.push_back(std::move(name));
}

void MessageLog::SetColumnNames(std::vector<std::string> names)
{
    // Before any StartFile the names go under file 0, the same index Add uses in that case, so the
    // two stay paired.
    m_columnNames[m_files.empty() ? 0 : m_files.size() - 1] = std::move(names);
}

std::string MessageLog::ColumnName(std::size_t file, std::size_t column) const
{
    const auto found = m_columnNames.find(file);
    // Columns count from 1, so names[column - 1] is read; column 0, a column past the header, or a
    // file without names all give an empty string.
    if (found == m_columnNames.end() || column == 0 || column > found->second.size())
        return {};
    return found->second[column - 1];
}

void MessageLog::Add(SourcePlace place, Level level, std::string kind, std::string text, std::string suggestion)
{
    // With no file started the message goes to file 0; FormatMessage then prints "-" as the file
    // name, since index 0 is not below an empty Files().
    AddTo(m_files.empty() ? 0 : m_files.size() - 1, place, level, std::move(kind), std::move(text),
          std::move(suggestion));
}

void MessageLog::AddTo(std::size_t file, SourcePlace place, Level level, std::string kind, std::string text,
                       std::string suggestion)
{
    // The counts grow before the keep test, so Count and CountsByKind include messages that are
    // only counted and never kept.
    ++m_counts[level];
    ++m_kindCounts[{level, kind}];
    if (level == Level::Error && place.line > 0)
        m_errorLines.push_back({file, place.line});
    // Keeps the first m_keptMessages messages whole; with a limit of 0 every message only raises
    // m_untold.
    if (m_messages.size() < m_keptMessages)
        m_messages.push_back({file, place, level, std::move(kind), std::move(text), std::move(suggestion)});
    else
        ++m_untold;
}

void MessageLog::RefuseFile(std::string kind, std::string text, std::string suggestion)
{
    Add({}, Level::Error, std::move(kind), std::move(text), std::move(suggestion));
    // The refused index is the same one the Add above used, so the refusal error and the refusal
    // mark always name one file.
    m_refused.push_back(m_files.empty() ? 0 : m_files.size() - 1);
}

bool MessageLog::IsRefused(std::size_t file) const
{
    return std::find(m_refused.begin(), m_refused.end(), file) != m_refused.end();
}

std::vector<Message> MessageLog::Sorted() const
{
    std::vector<Message> sorted = m_messages;
    // The sort runs on a copy, so Messages() keeps its original order; stable_sort keeps messages
    // with equal file, line and column in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Message& a, const Message& b) {
        return std::tie(a.file, a.place.line, a.place.column) < std::tie(b.file, b.place.line, b.place.column);
    });
    return sorted;
}

std::size_t MessageLog::Count(Level level) const
{
    const auto found = m_counts.find(level);
    return found == m_counts.end() ? 0 : found->second;
}

namespace {

// Column 3 -> "C", 28 -> "AB".
std::string columnLetters(std::size_t column)
{
    std::string letters;
    // Bijective base 26 with no zero digit: 28 gives (27 % 26) = 1, so 'B', then column = 27 / 26
    // = 1 gives 'A', for "AB"; column 0 gives an empty string.
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

} // namespace

std::string AnswerLetter(std::size_t index)
{
    // Shifts by one because columnLetters counts from 1: 0 gives "A", 25 gives "Z", 26 gives "AA".
    return columnLetters(index + 1);
}

std::string PlaceText(const MessageLog& log, std::size_t file, const SourcePlace& place)
{
    if (place.line == 0)
        return {};
    // A workbook cell or a CSV record with a spreadsheet row is named the way a sheet names it;
    // anything else is a text position.
    const bool table = place.cell || place.row > 0;
    if (!table) {
        if (place.column == 0)
            return Fill(Tr("line %1"), {std::to_string(place.line)});
        return Fill(Tr("line %1, column %2"), {std::to_string(place.line), std::to_string(place.column)});
    }
    // A table's place is its row as the sheet numbers it, and the cell in it.
    const std::string row = std::to_string(place.cell ? place.line : place.row);
    // A workbook cell keeps its row in line and its column in column; a CSV record keeps them in
    // row and field. For example row 13, field 4 gives "D13", and a header "option C" for column 4
    // gives "row 13, option C (D13)".
    const std::size_t column = place.cell ? place.column : place.field;
    if (column == 0)
        return Fill(Tr("row %1"), {row});
    const std::string cell = columnLetters(column) + row;
    const std::string name = log.ColumnName(file, column);
    if (name.empty())
        return Fill(Tr("row %1 (%2)"), {row, cell});
    // TRANSLATORS: row 13, option C (D13): the row, the column's header, the cell.
    return Fill(Tr("row %1, %2 (%3)"), {row, name, cell});
}

std::string RecordName(const SourcePlace& place)
{
    // The order matters: a workbook cell's row is its line, while a CSV record's row can differ
    // from the line where it begins.
    if (place.cell)
        return Fill(Tr("row %1"), {std::to_string(place.line)});
    if (place.row > 0)
        return Fill(Tr("row %1"), {std::to_string(place.row)});
    return Fill(Tr("line %1"), {std::to_string(place.line)});
}

std::string FormatMessage(const MessageLog& log, const Message& message)
{
    // A file index outside Files(), as when nothing was started, is written "-".
    std::string text = message.file < log.Files().size() ? log.Files()[message.file] : std::string("-");
    if (const std::string place = PlaceText(log, message.file, message.place); !place.empty())
        text += ": " + place;
    std::string said = message.text;
    if (!message.suggestion.empty())
        said = Fill(Tr("%1; %2"), {said, message.suggestion});
    // TRANSLATORS: FILE: PLACE: level: text, as a compiler writes it.
    return Fill(Tr("%1: %2: %3"), {text, LevelText(message.level), said});
}

std::string UntoldText(const MessageLog& log)
{
    // The second number is the count of kept messages, which equals the keep limit once any
    // message has gone untold.
    return Fill(Tr("%1 more messages are not listed: only the first %2 are kept; the counts include them all"),
                {std::to_string(log.Untold()), std::to_string(log.Messages().size())});
}

std::string MessagesAsCsv(const MessageLog& log)
{
    CsvWriter csv;
    csv.Row({"file", "line", "column", "level", "code", "message", "suggestion"});
    for (const Message& message : log.Sorted()) {
        const std::string file = message.file < log.Files().size() ? log.Files()[message.file] : std::string();
        const SourcePlace& place = message.place;
        const bool rowIsNotLine = !place.cell && place.row > 0 && place.row != place.line;
        std::string line = place.line ? std::to_string(rowIsNotLine ? place.row : place.line) : std::string();
        if (rowIsNotLine)
            line += " (line " + std::to_string(place.line) + ")";
        std::string column;
        // A workbook cell's column and a CSV field become letters as the sheet shows them; a plain
        // text column stays a character count.
        if (place.cell && place.column > 0)
            column = columnLetters(place.column);
        else if (place.field > 0)
            column = columnLetters(place.field);
        else if (place.column > 0)
            column = std::to_string(place.column);
        csv.Row({file, line, column, LevelName(message.level), message.kind, message.text, message.suggestion});
    }
    // The closing note row is written only when some messages were counted but not kept, so a
    // complete log ends with its last message.
    if (log.Untold() > 0)
        csv.Row({"", "", "", LevelName(Level::Note), "untold", UntoldText(log), ""});
    return csv.Take();
}

} // namespace muhe::import

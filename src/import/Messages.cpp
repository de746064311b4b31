// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Messages.h"

#include "CsvWriter.h"

#include <algorithm>
#include <tuple>

namespace muhe::import {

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

void MessageLog::StartFile(std::string name)
{
    m_files.push_back(std::move(name));
}

void MessageLog::Add(SourcePlace place, Level level, std::string kind, std::string text, std::string suggestion)
{
    AddTo(m_files.empty() ? 0 : m_files.size() - 1, place, level, std::move(kind), std::move(text),
          std::move(suggestion));
}

void MessageLog::AddTo(std::size_t file, SourcePlace place, Level level, std::string kind, std::string text,
                       std::string suggestion)
{
    ++m_counts[level];
    ++m_kindCounts[{level, kind}];
    if (level == Level::Error && place.line > 0)
        m_errorLines.push_back({file, place.line});
    if (m_messages.size() < m_keptMessages)
        m_messages.push_back({file, place, level, std::move(kind), std::move(text), std::move(suggestion)});
    else
        ++m_untold;
}

void MessageLog::RefuseFile(std::string kind, std::string text, std::string suggestion)
{
    Add({}, Level::Error, std::move(kind), std::move(text), std::move(suggestion));
    m_refused.push_back(m_files.empty() ? 0 : m_files.size() - 1);
}

bool MessageLog::IsRefused(std::size_t file) const
{
    return std::find(m_refused.begin(), m_refused.end(), file) != m_refused.end();
}

std::vector<Message> MessageLog::Sorted() const
{
    std::vector<Message> sorted = m_messages;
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
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

bool rowIsNotLine(const SourcePlace& place)
{
    return !place.cell && place.row > 0 && place.row != place.line;
}

} // namespace

std::string PlaceName(const SourcePlace& place)
{
    if (place.line == 0)
        return {};
    if (place.cell)
        return place.column > 0 ? columnLetters(place.column) + std::to_string(place.line)
                                : "row " + std::to_string(place.line);
    if (rowIsNotLine(place)) {
        std::string text = "row " + std::to_string(place.row) + " (line " + std::to_string(place.line);
        if (place.column > 0)
            text += ", column " + std::to_string(place.column);
        return text + ')';
    }
    std::string text = std::to_string(place.line);
    if (place.column > 0)
        text += ':' + std::to_string(place.column);
    return text;
}

std::string ShortPlaceName(const SourcePlace& place)
{
    if (place.line == 0)
        return {};
    if (place.cell)
        return (place.column > 0 ? columnLetters(place.column) : std::string()) + std::to_string(place.line);
    if (rowIsNotLine(place))
        return std::to_string(place.row) + " (line " + std::to_string(place.line) + ")";
    return std::to_string(place.line);
}

std::string RecordName(const SourcePlace& place)
{
    if (place.cell)
        return "row " + std::to_string(place.line);
    if (place.row > 0)
        return "row " + std::to_string(place.row);
    return "line " + std::to_string(place.line);
}

std::string FormatMessage(const MessageLog& log, const Message& message)
{
    std::string text = message.file < log.Files().size() ? log.Files()[message.file] : std::string("-");
    if (const std::string place = PlaceName(message.place); !place.empty())
        text += (rowIsNotLine(message.place) ? ": " : ":") + place;
    text += std::string(": ") + LevelName(message.level) + ": " + message.text;
    if (!message.suggestion.empty())
        text += "; " + message.suggestion;
    return text;
}

std::string UntoldText(const MessageLog& log)
{
    return std::to_string(log.Untold()) + " more messages are not listed: only the first " +
           std::to_string(log.Messages().size()) + " are kept; the counts include them all";
}

std::string MessagesAsCsv(const MessageLog& log)
{
    CsvWriter csv;
    csv.Row({"file", "line", "column", "level", "message", "suggestion"});
    for (const Message& message : log.Sorted()) {
        const std::string file = message.file < log.Files().size() ? log.Files()[message.file] : std::string();
        const SourcePlace& place = message.place;
        std::string line = place.line ? std::to_string(rowIsNotLine(place) ? place.row : place.line) : std::string();
        if (rowIsNotLine(place))
            line += " (line " + std::to_string(place.line) + ")";
        std::string column;
        if (place.column > 0)
            column = place.cell ? columnLetters(place.column) : std::to_string(place.column);
        csv.Row({file, line, column, LevelName(message.level), message.text, message.suggestion});
    }
    if (log.Untold() > 0)
        csv.Row({"", "", "", LevelName(Level::Note), UntoldText(log), ""});
    return csv.Take();
}

} // namespace muhe::import

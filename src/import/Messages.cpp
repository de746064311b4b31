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
    m_messages.push_back({file, place, level, std::move(kind), std::move(text), std::move(suggestion)});
    ++m_counts[level];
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

std::map<std::pair<Level, std::string>, std::size_t> MessageLog::CountsByKind() const
{
    std::map<std::pair<Level, std::string>, std::size_t> counts;
    for (const Message& message : m_messages)
        ++counts[{message.level, message.kind}];
    return counts;
}

std::string FormatMessage(const MessageLog& log, const Message& message)
{
    std::string text = message.file < log.Files().size() ? log.Files()[message.file] : std::string("-");
    if (message.place.line > 0) {
        text += ':' + std::to_string(message.place.line);
        if (message.place.column > 0)
            text += ':' + std::to_string(message.place.column);
    }
    text += std::string(": ") + LevelName(message.level) + ": " + message.text;
    if (!message.suggestion.empty())
        text += "; " + message.suggestion;
    return text;
}

std::string MessagesAsCsv(const MessageLog& log)
{
    CsvWriter csv;
    csv.Row({"file", "line", "column", "level", "message", "suggestion"});
    for (const Message& message : log.Sorted()) {
        const std::string file = message.file < log.Files().size() ? log.Files()[message.file] : std::string();
        csv.Row({file, message.place.line ? std::to_string(message.place.line) : std::string(),
                 message.place.column ? std::to_string(message.place.column) : std::string(), LevelName(message.level),
                 message.text, message.suggestion});
    }
    return csv.Take();
}

} // namespace muhe::import

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "CheckReport.h"

#include "CommandOutput.h"
#include "Messages.h"
#include "ToolText.h"

#include <array>
#include <map>
#include <ostream>

namespace muhe::tool {

namespace {

using import::Level;

// The order of both the summary's counts and the message sections: errors first, then warnings,
// fixes and notes.
constexpr std::array<Level, 4> kLevels = {Level::Error, Level::Warning, Level::Fix, Level::Note};

// Whether every record came from a table, whose records the operator counts as rows.
bool allFromTables(const ImportSession& session)
{
    const std::vector<import::ImportedLine>& lines = session.Lines();
    // An empty session counts as not from tables, so its summary speaks of questions rather than
    // rows.
    if (lines.empty())
        return false;
    for (const import::ImportedLine& line : lines) {
        // A record counts as a table row when it has a cell or a row above zero; one record with
        // neither makes the whole summary speak of questions.
        if (!line.place.cell && line.place.row == 0)
            return false;
    }
    return true;
}

std::string levelHeading(Level level)
{
    switch (level) {
    case Level::Error:
        return Tr("Errors:");
    case Level::Warning:
        return Tr("Warnings:");
    case Level::Fix:
        return Tr("Fixed:");
    case Level::Note:
        return Tr("Notes:");
    }
    // Reached only by a level value outside the four cases, which gets an empty string.
    return {};
}

std::string levelCount(Level level, std::size_t count)
{
    const std::string n = std::to_string(count);
    switch (level) {
    case Level::Error:
        return Fill(Tr("errors: %1"), {n});
    case Level::Warning:
        return Fill(Tr("warnings: %1"), {n});
    case Level::Fix:
        return Fill(Tr("fixed: %1"), {n});
    case Level::Note:
        return Fill(Tr("notes: %1"), {n});
    }
    return {};
}

void printSummary(const ImportSession& session, const std::vector<std::string>& inputs, std::ostream& out)
{
    const import::MessageLog& log = session.Log();
    std::string names;
    for (const std::string& name : inputs)
        names = names.empty() ? name : Fill(Tr("%1, %2"), {names, name});
    // A limit of zero reasons asks Summarize for the counts alone.
    const ImportSummary counts = session.Summarize(0);
    const std::string read = std::to_string(session.Lines().size());
    const std::string usable = std::to_string(counts.usable);
    const std::string leftOut = std::to_string(counts.leftOut);
    out << Fill(allFromTables(session) ? Tr("%1: %2 rows read: %3 can be used, %4 left out by errors")
                                       : Tr("%1: %2 questions read: %3 can be used, %4 left out by errors"),
                {names, read, usable, leftOut})
        << "\n";
    for (const Level level : kLevels) {
        const std::size_t total = log.Count(level);
        if (total == 0)
            continue;
        out << levelCount(level, total) << "\n";
        // CountsByKind is keyed by level and kind together, so filtering on the level lists each
        // kind only under its own level.
        for (const auto& [key, count] : log.CountsByKind()) {
            if (key.first == level)
                out << "  "
                    << Fill(Tr("%1 × %2 (%3)"), {std::to_string(count), import::KindName(key.second), key.second})
                    << "\n";
        }
    }
    if (counts.pictures > 0)
        out << Fill(Tr("pictures: %1 questions show one, %2 stored"),
                    {std::to_string(counts.pictures), import::SizeText(counts.pictureBytes)})
            << "\n";
}

void printMessages(const import::MessageLog& log, const std::vector<import::Message>& sorted, Level level,
                   const CheckReportOptions& options, std::ostream& out)
{
    if (log.Count(level) == 0)
        return;
    out << "\n" << levelHeading(level) << "\n";
    // Errors are every one a reason to mend the file; the others of a kind are alike.
    const bool cut = !options.all && level != Level::Error;
    std::map<std::string, std::size_t> shown;
    for (const import::Message& message : sorted) {
        if (message.level != level)
            continue;
        // Counts what was printed per kind; operator[] starts a kind at zero on its first message.
        std::size_t& count = shown[message.kind];
        // With messagesPerKind 5 and eight warnings of one kind, the first five in sorted order
        // are printed and the last three skipped.
        if (cut && count >= options.messagesPerKind)
            continue;
        ++count;
        out << import::FormatMessage(log, message) << "\n";
    }
    if (!cut)
        return;
    for (const auto& [key, total] : log.CountsByKind()) {
        if (key.first != level)
            continue;
        // The eight-warning example leaves total 8 and listed 5, so the line says 3 more; a
        // messagesPerKind of 0 prints none and counts all.
        const std::size_t listed = shown[key.second];
        if (total > listed)
            out << Fill(Tr("… and %1 more of this kind (%2, %3); --all lists them"),
                        {std::to_string(total - listed), import::KindName(key.second), key.second})
                << "\n";
    }
}

} // namespace

void PrintCheckReport(const ImportSession& session, const std::vector<std::string>& inputs, std::ostream& out,
                      const CheckReportOptions& options)
{
    const import::MessageLog& log = session.Log();
    printSummary(session, inputs, out);
    // Sorted once and shared by every level's section.
    const std::vector<import::Message> sorted = log.Sorted();
    for (const Level level : kLevels)
        printMessages(log, sorted, level, options, out);
    if (log.Untold() > 0)
        out << import::UntoldText(log) << "\n";

    // A non-null but empty path makes CommandOutput write the CSV to out, after the report.
    if (options.reportPath) {
        CommandOutput file(options.reportPath, out);
        file.write(import::MessagesAsCsv(log));
        // Without commit a file never takes its name, and nothing of the CSV reaches the path.
        file.commit();
    }
}

} // namespace muhe::tool

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "StatsTool.h"

#include "BankLint.h"
#include "ToolText.h"
#include "bank/BankFolder.h"
#include "bank/BankLoader.h"
#include "bank/BankStream.h"
#include "common/FileReplacement.h"
#include "quiz/QuestionRecord.h"
#include "stats/ItemAnalysis.h"
#include "stats/QuestionIdentity.h"
#include "stats/Sqlite.h"
#include "stats/StatsExport.h"
#include "stats/StatsReader.h"
#include "stats/StatsStore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace muhe::tool {
namespace {

using stats::QuestionFigures;
using stats::StatsData;
using stats::StatsReport;

// How many questions never drawn the words list; the files list all.
constexpr std::size_t kNeverDrawnListed = 20;

// Reads every store into one StatsData. The same file named twice is read once;
// read counts the files read.
StatsData readStores(const std::vector<std::string>& files, std::ostream& err, std::size_t& read)
{
    StatsData data;
    read = 0;
    // Files are told apart by device and inode rather than by the path's spelling, so
    // "a/stats.db", "./a/stats.db" and a hard link to it all count as the same store.
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const std::string& path : files) {
        struct stat status
        {};
        // Any store that cannot be stat'ed stops the whole read with the system's reason; none of
        // the stores read so far are kept.
        if (::stat(path.c_str(), &status) != 0)
            throw UnreadableInput(Fill(Tr("cannot read %1: %2"), {path, std::strerror(errno)}));
        if (S_ISDIR(status.st_mode))
            throw UnreadableInput(Fill(Tr("%1 is a folder; give the statistics files in it (stats.db)"), {path}));
        // A repeated file only earns a warning on err and is skipped, so read stays below
        // files.size() by one for each repeat.
        if (!seen.insert({status.st_dev, status.st_ino}).second) {
            err << "muhe-bank: " << Fill(Tr("%1 is named twice; it is read once"), {path}) << "\n";
            continue;
        }
        try {
            // Each store is merged into the same data, and read counts only stores that were
            // merged without an error.
            stats::ReadStatsFile(path, data);
            ++read;
        } catch (const stats::StoreError& error) {
            // Each kind of StoreError becomes an UnreadableInput, so callers catch one type
            // whatever went wrong in the store.
            switch (error.kind()) {
            case stats::StoreError::Kind::Corrupt:
                throw UnreadableInput(
                    Fill(Tr("%1 is damaged or is no statistics file of the quiz (%2)"), {path, error.what()}));
            case stats::StoreError::Kind::Foreign:
                throw UnreadableInput(
                    Fill(Tr("%1 is a database of another program or a newer version (%2)"), {path, error.what()}));
            default:
                throw UnreadableInput(Fill(Tr("cannot read %1"), {error.what()}));
            }
        }
    }
    return data;
}

// The bank's questions, each once, in the bank's order.
class BankQuestions final : public BankLineSink
{
public:
    void addLine(std::string_view line) override
    {
        // Lines whose identity is 0 are skipped, and a second line with an identity already seen
        // is dropped, so the first occurrence wins.
        const std::uint64_t identity = stats::QuestionIdentityOfLine(line);
        if (identity != 0 && m_seen.insert(identity).second)
            questions.push_back(stats::IdentifyQuestion(ParseQuestionRecord(line)));
    }
    std::vector<stats::IdentifiedQuestion> questions;

private:
    std::unordered_set<std::uint64_t> m_seen;
};

std::vector<stats::IdentifiedQuestion> readBank(const std::string& folder)
{
    try {
        // The runtime_error is rethrown as UnreadableInput, so a bank with mismatched files
        // reports like a store that cannot be read.
        RequireMatchingBankFiles(folder);
    } catch (const std::runtime_error& error) {
        throw UnreadableInput(error.what());
    }
    BankQuestions bank;
    std::string message;
    // A false return carries the loader's reason in message, which is shown through DisplayText.
    if (!LoadQuestionBank(BankFolder(folder).files(), bank, message))
        throw UnreadableInput(Fill(Tr("%1: the quiz would refuse this bank: %2"), {folder, DisplayText(message)}));
    return bank.questions;
}

std::string percent(double fraction)
{
    char buffer[32];
    // The fraction is scaled to one decimal place, so 0.1234 gives "12.3%".
    std::snprintf(buffer, sizeof buffer, "%.1f%%", fraction * 100);
    return buffer;
}

std::string share(std::int64_t part, std::int64_t whole)
{
    // A zero or negative whole gives "-" instead of dividing by it; for example, 3 of 57 gives
    // "5.3%".
    return whole > 0 ? percent(static_cast<double>(part) / static_cast<double>(whole)) : std::string("-");
}

std::string fixed(double value, int decimals)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// "57 answers, 12.3% right, discrimination 0.31, median 8.4 s; chosen: "北京" 12.3%
// (the right answer), ..."
std::string figuresText(const QuestionFigures& figures, const stats::StatsQuestion& question)
{
    const std::string drawn = std::to_string(figures.drawn);
    // The median is given in milliseconds and shown in seconds to one decimal, so 8440 becomes
    // "8.4".
    const std::string seconds = fixed(figures.medianMilliseconds / 1000.0, 1);
    std::string chosen;
    // At most kShownAnswers answers are listed, and choices[a] holds the count for answer position
    // a.
    for (std::size_t a = 0; a < question.answers.size() && a < static_cast<std::size_t>(kShownAnswers); ++a) {
        const std::string answer = DisplayText(question.answers[a]);
        const std::string part = share(figures.choices[a], figures.drawn);
        // An answer is marked as the right one when its position equals figures.key; a negative
        // key marks none of them.
        chosen += (a == 0 ? " " : ", ") + (static_cast<int>(a) == figures.key
                                               ? Fill(Tr("\"%1\" %2 (the right answer)"), {answer, part})
                                               : Fill(Tr("\"%1\" %2"), {answer, part}));
    }
    // The slot just past the shown answers counts answers where none was chosen, so choices has
    // kShownAnswers + 1 entries. That clause is added only when the count is above zero.
    if (figures.choices[kShownAnswers] > 0)
        chosen += ", " + Fill(Tr("none %1"), {share(figures.choices[kShownAnswers], figures.drawn)});
    // Without a discrimination value the clause is left out entirely rather than printed as empty;
    // drawn == 1 picks the singular wording.
    if (figures.discrimination)
        return Fill(figures.drawn == 1 ? Tr("%1 answer, %2 right, discrimination %3, median %4 s; chosen:%5")
                                       : Tr("%1 answers, %2 right, discrimination %3, median %4 s; chosen:%5"),
                    {drawn, percent(figures.facility), fixed(*figures.discrimination, 2), seconds, chosen});
    return Fill(figures.drawn == 1 ? Tr("%1 answer, %2 right, median %3 s; chosen:%4")
                                   : Tr("%1 answers, %2 right, median %3 s; chosen:%4"),
                {drawn, percent(figures.facility), seconds, chosen});
}

// Text cut to a line of the terminal's list.
std::string shortText(const std::string& gb)
{
    std::string shown = DisplayText(gb);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Only lead bytes are counted, not UTF-8 continuation bytes of the form 10xxxxxx. Cutting
        // at the 61st lead byte keeps 60 whole characters plus the appended mark, so a
        // 70-character text shrinks and a 60-character one is returned unchanged.
        if ((static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80 && ++characters > 60) {
            shown.resize(i);
            return shown + "\xE2\x80\xA6";
        }
    }
    return shown;
}

stats::AnalysisSettings settingsFor(const StatsData& data, std::int64_t nowUtc, std::int32_t offset)
{
    stats::AnalysisSettings settings;
    settings.nowUtc = nowUtc;
    settings.utcOffsetMinutes = offset;
    // The range of days depends on the data and on the same offset, so the analysis buckets tests
    // by local day.
    settings.days = stats::DaysToCover(data, nowUtc, offset);
    return settings;
}

std::size_t flaggedCount(const StatsReport& report)
{
    // A question counts as flagged when any flag bit is set.
    return static_cast<std::size_t>(std::count_if(report.questions.begin(), report.questions.end(),
                                                  [](const QuestionFigures& q) { return q.flags != 0; }));
}

void writeWords(std::size_t files, const StatsData& data, const StatsReport& report,
                const std::vector<stats::IdentifiedQuestion>* bank, std::ostream& out)
{
    // The sentinels are replaced by the earliest and latest local start times. With no tests they
    // stay untouched, so the date range is only printed when data.tests is not empty.
    std::int64_t first = INT64_MAX;
    std::int64_t last = INT64_MIN;
    for (const stats::StatsTest& test : data.tests) {
        // The offset is in minutes and started is in seconds, so a test started at 1000 with an
        // offset of 480 sorts as local 29800.
        const std::int64_t local = test.started + test.utcOffset * 60LL;
        first = std::min(first, local);
        last = std::max(last, local);
    }
    const std::string fileCount = std::to_string(files);
    const std::string tests = std::to_string(report.tests);
    if (data.tests.empty())
        out << Fill(files == 1 ? Tr("%1 statistics file: %2 tests") : Tr("%1 statistics files: %2 tests"),
                    {fileCount, tests});
    else
        out << Fill(files == 1 ? Tr("%1 statistics file: %2 tests from %3 to %4")
                               : Tr("%1 statistics files: %2 tests from %3 to %4"),
                    {fileCount, tests, stats::DateText(first), stats::DateText(last)});
    out << "\n  "
        << Fill(Tr("finished %1, left to the idle return %2, restarted %3, not ended %4"),
                {std::to_string(report.finished), std::to_string(report.abandoned), std::to_string(report.restarted),
                 std::to_string(report.unfinished)})
        << "\n";
    out << "  "
        << Fill(Tr("%1 answers to %2 questions"),
                {std::to_string(report.answers), std::to_string(report.questions.size())})
        << "\n";
    std::string scores;
    // Band b covers scores b*10 to b*10+9, so band 3 prints "30-39". Band 10 stands alone as
    // "100".
    for (std::size_t band = 0; band < report.scores.size(); ++band)
        scores += (band == 0 ? " " : ", ") +
                  (band == 10 ? std::string("100") : std::to_string(band * 10) + "-" + std::to_string(band * 10 + 9)) +
                  ": " + std::to_string(report.scores[band]);
    out << "  " << Fill(Tr("scores of the finished tests:%1"), {scores}) << "\n";

    const std::size_t flagged = flaggedCount(report);
    const std::string flaggedText = std::to_string(flagged);
    if (flagged == 0)
        out << Fill(Tr("%1 questions flagged"), {flaggedText}) << "\n";
    else
        out << Fill(flagged == 1 ? Tr("%1 question flagged, hardest first:")
                                 : Tr("%1 questions flagged, hardest first:"),
                    {flaggedText})
            << "\n";
    // Flagged questions are printed in the report's order. figures.question indexes
    // data.questions.
    for (const QuestionFigures& figures : report.questions) {
        if (figures.flags == 0)
            continue;
        const stats::StatsQuestion& question = data.questions[figures.question];
        out << "  " << stats::FlagWords(figures.flags) << ": " << shortText(question.text) << "\n    "
            << figuresText(figures, question) << "\n";
    }
    if (bank) {
        out << Fill(report.neverDrawn.empty() ? Tr("%1 of the bank's %2 questions %3 (never drawn)")
                                              : Tr("%1 of the bank's %2 questions %3 (never drawn):"),
                    {std::to_string(report.neverDrawn.size()), std::to_string(bank->size()), stats::kNeverDrawnWord})
            << "\n";
        // The bank is indexed by identity so that each never-drawn identity from the report can be
        // turned back into its text.
        std::unordered_map<std::uint64_t, const stats::IdentifiedQuestion*> byIdentity;
        for (const stats::IdentifiedQuestion& question : *bank)
            byIdentity.emplace(question.identity, &question);
        // Only the first kNeverDrawnListed are printed. With 27 never drawn, 20 lines appear and
        // then "... and 7 more".
        for (std::size_t i = 0; i < report.neverDrawn.size() && i < kNeverDrawnListed; ++i)
            out << "  " << shortText(byIdentity.at(report.neverDrawn[i])->text) << "\n";
        if (report.neverDrawn.size() > kNeverDrawnListed)
            out << "  "
                << Fill(Tr("... and %1 more; --out FOLDER lists them all"),
                        {std::to_string(report.neverDrawn.size() - kNeverDrawnListed)})
                << "\n";
    }
}

} // namespace

std::int64_t NowUtc()
{
    // Seconds since the epoch, as std::time gives them.
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::int32_t LocalUtcOffsetMinutes(std::int64_t utc)
{
    const std::time_t when = static_cast<std::time_t>(utc);
    std::tm local{};
    // If the conversion to local time fails, the offset is taken as 0, which treats the machine as
    // running on UTC.
    if (!::localtime_r(&when, &local))
        return 0;
    // tm_gmtoff is in seconds east of UTC, so 28800 becomes 480 minutes.
    return static_cast<std::int32_t>(local.tm_gmtoff / 60);
}

int RunStatsCommand(const StatsRequest& request, std::ostream& out, std::ostream& err)
{
    std::size_t files = 0;
    // The stores are read before the bank, so an unreadable store is reported even when the bank
    // is also bad.
    const StatsData data = readStores(request.files, err, files);
    std::optional<std::vector<stats::IdentifiedQuestion>> bank;
    if (request.bank)
        bank = readBank(*request.bank);
    stats::AnalysisSettings settings = settingsFor(data, request.nowUtc, request.utcOffsetMinutes);
    if (bank) {
        // The bank's identities go into the settings before the analysis, since AnalyseStats uses
        // them to find the questions never drawn.
        for (const stats::IdentifiedQuestion& question : *bank)
            settings.bankQuestions.push_back(question.identity);
    }
    const StatsReport report = stats::AnalyseStats(data, settings);
    // A null pointer tells writeWords and MakeStatsTables that no bank was given, and the
    // bank-only parts are skipped.
    const std::vector<stats::IdentifiedQuestion>* bankQuestions = bank ? &*bank : nullptr;

    std::vector<std::string> written;
    if (request.out) {
        const stats::StatsTables tables = stats::MakeStatsTables(
            {data, report, static_cast<std::int32_t>(files), bankQuestions, request.nowUtc, request.utcOffsetMinutes});
        const std::string stem = stats::StatsFileStem(request.nowUtc, request.utcOffsetMinutes);
        // One kiosk's export carries its store too, so that the office merges the
        // sticks of several kiosks into one report with this command.
        std::string copy;
        // The folder is created here only because the copy needs it; a single store is copied
        // beside the export under the same file stem.
        if (files == 1) {
            std::error_code made;
            std::filesystem::create_directories(*request.out, made);
            if (made)
                throw FileWriteError(*request.out, made.value());
            copy = (std::filesystem::path(*request.out) / (stem + ".sqlite")).string();
            try {
                stats::CopyStore(request.files.front(), copy);
            } catch (const stats::StoreError& error) {
                // A full store becomes ENOSPC, so the error's number tells the caller the disk is
                // full.
                if (error.kind() == stats::StoreError::Kind::Full)
                    throw FileWriteError(copy, ENOSPC);
                throw FileWriteError(copy, error.what());
            }
        }
        try {
            written = stats::WriteStatsFiles(tables, *request.out, stem);
        } catch (...) {
            if (!copy.empty())
                std::remove(copy.c_str());
            throw;
        }
        // The copy is listed last, after the files that WriteStatsFiles reports.
        if (!copy.empty())
            written.push_back(copy);
    }

    // With summary set, the readable text goes to err and out carries only key=value lines for
    // scripts.
    std::ostream& words = request.summary ? err : out;
    writeWords(files, data, report, bankQuestions, words);
    for (const std::string& path : written)
        words << Fill(Tr("wrote %1"), {path}) << "\n";
    if (request.summary) {
        out << "tests=" << report.tests << "\nanswers=" << report.answers << "\nquestions=" << report.questions.size()
            << "\nflagged=" << flaggedCount(report) << "\n";
        if (bank)
            out << "never-drawn=" << report.neverDrawn.size() << "\n";
        for (const std::string& path : written)
            out << "written=" << path << "\n";
    }
    // Failures leave by exception, so reaching here always means success.
    return 0;
}

std::size_t AddStatisticsToCheck(ImportSession& session, const std::vector<std::string>& files, std::int64_t nowUtc)
{
    // Messages about repeated files are captured and discarded, since the check reports through
    // the session instead.
    std::ostringstream ignored;
    std::size_t read = 0;
    const StatsData data = readStores(files, ignored, read);
    // The offset is fixed at 0 here, so days are counted in UTC for the check.
    const StatsReport report = stats::AnalyseStats(data, settingsFor(data, nowUtc, 0));
    // figuresOf maps a question's index in data to its figures and stays null for questions the
    // report has none for.
    std::vector<const QuestionFigures*> figuresOf(data.questions.size(), nullptr);
    for (const QuestionFigures& figures : report.questions)
        figuresOf[figures.question] = &figures;

    std::size_t flagged = 0;
    for (const import::ImportedLine& line : session.Lines()) {
        // Only lines that were written and carry bank text are matched against the statistics.
        if (!line.written || line.bankLine.empty())
            continue;
        const std::uint64_t identity = stats::QuestionIdentityOfLine(line.bankLine);
        const auto found = data.questionIndex.find(identity);
        // The identity is tested for 0 only after the lookup, and both conditions end in skipping
        // the line.
        if (identity == 0 || found == data.questionIndex.end() || !figuresOf[found->second])
            continue;
        const QuestionFigures& figures = *figuresOf[found->second];
        const stats::StatsQuestion& question = data.questions[found->second];
        std::string text = figuresText(figures, question);
        const int key = stats::IdentifyQuestion(ParseQuestionRecord(line.bankLine)).key;
        // figures.key is the right answer that the stored answers were scored against. When it
        // differs from the key this line now gives, both answers are named so that the figures are
        // read in that light.
        if (key != figures.key) {
            const auto answer = [&question](int index) {
                // An index outside the question's answers, including a negative key, is shown as
                // "none of the answers".
                return index >= 0 && static_cast<std::size_t>(index) < question.answers.size()
                           ? "\"" + DisplayText(question.answers[static_cast<std::size_t>(index)]) + "\""
                           : std::string(Tr("none of the answers"));
            };
            text += Fill(Tr("; the answers were judged by the right answer %1, this line's is %2"),
                         {answer(figures.key), answer(key)});
        }
        // Unflagged questions get a note with their figures and do not count towards the returned
        // total.
        if (figures.flags == 0) {
            session.AddLineMessage(line, import::Level::Note, "statistics", Fill(Tr("statistics: %1"), {text}));
            continue;
        }
        ++flagged;
        std::string suggestion;
        // A suggestion is offered only for the MaybeWrongKey flag. Its wording depends on whether
        // any shown answer was the right one when the question was asked.
        if ((figures.flags & stats::MaybeWrongKey) != 0)
            suggestion = figures.key < 0 ? Tr("no answer shown was right when it was asked: check the right answer")
                                         : Tr("those who did best in their tests chose another answer more often "
                                              "than the right one: check the right answer");
        session.AddLineMessage(line, import::Level::Warning, "statistics-flagged",
                               Fill(Tr("%1: %2"), {stats::FlagWords(figures.flags), text}), suggestion);
    }
    return flagged;
}

} // namespace muhe::tool

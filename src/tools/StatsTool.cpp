// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "StatsTool.h"

#include "BankLint.h"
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
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const std::string& path : files) {
        struct stat status
        {};
        if (::stat(path.c_str(), &status) != 0)
            throw UnreadableInput("cannot read " + path + ": " + std::strerror(errno));
        if (S_ISDIR(status.st_mode))
            throw UnreadableInput(path + " is a folder; give the statistics files in it (stats.db)");
        if (!seen.insert({status.st_dev, status.st_ino}).second) {
            err << "muhe-bank: " << path << " is named twice; it is read once\n";
            continue;
        }
        try {
            stats::ReadStatsFile(path, data);
            ++read;
        } catch (const stats::StoreError& error) {
            switch (error.kind()) {
            case stats::StoreError::Kind::Corrupt:
                throw UnreadableInput(path + " is damaged or is no statistics file of the quiz (" + error.what() + ")");
            case stats::StoreError::Kind::Foreign:
                throw UnreadableInput(path + " is a database of another program or a newer version (" + error.what() +
                                      ")");
            default:
                throw UnreadableInput(std::string("cannot read ") + error.what());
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
        RequireMatchingBankFiles(folder);
    } catch (const std::runtime_error& error) {
        throw UnreadableInput(error.what());
    }
    BankQuestions bank;
    std::string message;
    if (!LoadQuestionBank(BankFolder(folder).files(), bank, message))
        throw UnreadableInput(folder + ": the quiz would refuse this bank: " + DisplayText(message));
    return bank.questions;
}

std::string percent(double fraction)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", fraction * 100);
    return buffer;
}

std::string share(std::int64_t part, std::int64_t whole)
{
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
    std::string text = std::to_string(figures.drawn) + (figures.drawn == 1 ? " answer, " : " answers, ") +
                       percent(figures.facility) + " right";
    if (figures.discrimination)
        text += ", discrimination " + fixed(*figures.discrimination, 2);
    text += ", median " + fixed(figures.medianMilliseconds / 1000.0, 1) + " s; chosen:";
    for (std::size_t a = 0; a < question.answers.size() && a < static_cast<std::size_t>(kShownAnswers); ++a) {
        text += (a == 0 ? " \"" : ", \"") + DisplayText(question.answers[a]) + "\" " +
                share(figures.choices[a], figures.drawn);
        if (static_cast<int>(a) == figures.key)
            text += " (the right answer)";
    }
    if (figures.choices[kShownAnswers] > 0)
        text += ", none " + share(figures.choices[kShownAnswers], figures.drawn);
    return text;
}

// Text cut to a line of the terminal's list.
std::string shortText(const std::string& gb)
{
    std::string shown = DisplayText(gb);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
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
    settings.days = stats::DaysToCover(data, nowUtc, offset);
    return settings;
}

std::size_t flaggedCount(const StatsReport& report)
{
    return static_cast<std::size_t>(std::count_if(report.questions.begin(), report.questions.end(),
                                                  [](const QuestionFigures& q) { return q.flags != 0; }));
}

void writeWords(std::size_t files, const StatsData& data, const StatsReport& report,
                const std::vector<stats::IdentifiedQuestion>* bank, std::ostream& out)
{
    std::int64_t first = INT64_MAX;
    std::int64_t last = INT64_MIN;
    for (const stats::StatsTest& test : data.tests) {
        const std::int64_t local = test.started + test.utcOffset * 60LL;
        first = std::min(first, local);
        last = std::max(last, local);
    }
    out << files << (files == 1 ? " statistics file: " : " statistics files: ") << report.tests << " tests";
    if (!data.tests.empty())
        out << " from " << stats::DateText(first) << " to " << stats::DateText(last);
    out << "\n  finished " << report.finished << ", left to the idle return " << report.abandoned << ", restarted "
        << report.restarted << ", not ended " << report.unfinished << "\n";
    out << "  " << report.answers << " answers to " << report.questions.size() << " questions\n";
    out << "  scores of the finished tests:";
    for (std::size_t band = 0; band < report.scores.size(); ++band)
        out << (band == 0 ? " " : ", ")
            << (band == 10 ? std::string("100") : std::to_string(band * 10) + "-" + std::to_string(band * 10 + 9))
            << ": " << report.scores[band];
    out << "\n";

    const std::size_t flagged = flaggedCount(report);
    out << flagged << (flagged == 1 ? " question flagged" : " questions flagged")
        << (flagged > 0 ? ", hardest first:\n" : "\n");
    for (const QuestionFigures& figures : report.questions) {
        if (figures.flags == 0)
            continue;
        const stats::StatsQuestion& question = data.questions[figures.question];
        out << "  " << stats::FlagWords(figures.flags) << ": " << shortText(question.text) << "\n    "
            << figuresText(figures, question) << "\n";
    }
    if (bank) {
        out << report.neverDrawn.size() << " of the bank's " << bank->size() << " questions " << stats::kNeverDrawnWord
            << " (never drawn)" << (report.neverDrawn.empty() ? "\n" : ":\n");
        std::unordered_map<std::uint64_t, const stats::IdentifiedQuestion*> byIdentity;
        for (const stats::IdentifiedQuestion& question : *bank)
            byIdentity.emplace(question.identity, &question);
        for (std::size_t i = 0; i < report.neverDrawn.size() && i < kNeverDrawnListed; ++i)
            out << "  " << shortText(byIdentity.at(report.neverDrawn[i])->text) << "\n";
        if (report.neverDrawn.size() > kNeverDrawnListed)
            out << "  ... and " << report.neverDrawn.size() - kNeverDrawnListed
                << " more; --out FOLDER lists them all\n";
    }
}

} // namespace

std::int64_t NowUtc()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::int32_t LocalUtcOffsetMinutes(std::int64_t utc)
{
    const std::time_t when = static_cast<std::time_t>(utc);
    std::tm local{};
    if (!::localtime_r(&when, &local))
        return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff / 60);
}

int RunStatsCommand(const StatsRequest& request, std::ostream& out, std::ostream& err)
{
    std::size_t files = 0;
    const StatsData data = readStores(request.files, err, files);
    std::optional<std::vector<stats::IdentifiedQuestion>> bank;
    if (request.bank)
        bank = readBank(*request.bank);
    stats::AnalysisSettings settings = settingsFor(data, request.nowUtc, request.utcOffsetMinutes);
    if (bank) {
        for (const stats::IdentifiedQuestion& question : *bank)
            settings.bankQuestions.push_back(question.identity);
    }
    const StatsReport report = stats::AnalyseStats(data, settings);
    const std::vector<stats::IdentifiedQuestion>* bankQuestions = bank ? &*bank : nullptr;

    std::vector<std::string> written;
    if (request.out) {
        const stats::StatsTables tables = stats::MakeStatsTables(
            {data, report, static_cast<std::int32_t>(files), bankQuestions, request.nowUtc, request.utcOffsetMinutes});
        const std::string stem = stats::StatsFileStem(request.nowUtc, request.utcOffsetMinutes);
        // One kiosk's export carries its store too, so that the office merges the
        // sticks of several kiosks into one report with this command.
        std::string copy;
        if (files == 1) {
            std::error_code made;
            std::filesystem::create_directories(*request.out, made);
            if (made)
                throw FileWriteError(*request.out, made.value());
            copy = (std::filesystem::path(*request.out) / (stem + ".sqlite")).string();
            try {
                stats::CopyStore(request.files.front(), copy);
            } catch (const stats::StoreError& error) {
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
        if (!copy.empty())
            written.push_back(copy);
    }

    std::ostream& words = request.summary ? err : out;
    writeWords(files, data, report, bankQuestions, words);
    for (const std::string& path : written)
        words << "wrote " << path << "\n";
    if (request.summary) {
        out << "tests=" << report.tests << "\nanswers=" << report.answers << "\nquestions=" << report.questions.size()
            << "\nflagged=" << flaggedCount(report) << "\n";
        if (bank)
            out << "never-drawn=" << report.neverDrawn.size() << "\n";
        for (const std::string& path : written)
            out << "written=" << path << "\n";
    }
    return 0;
}

std::size_t AddStatisticsToCheck(ImportSession& session, const std::vector<std::string>& files, std::int64_t nowUtc)
{
    std::ostringstream ignored;
    std::size_t read = 0;
    const StatsData data = readStores(files, ignored, read);
    const StatsReport report = stats::AnalyseStats(data, settingsFor(data, nowUtc, 0));
    std::vector<const QuestionFigures*> figuresOf(data.questions.size(), nullptr);
    for (const QuestionFigures& figures : report.questions)
        figuresOf[figures.question] = &figures;

    std::size_t flagged = 0;
    for (const import::ImportedLine& line : session.Lines()) {
        if (!line.written || line.bankLine.empty())
            continue;
        const std::uint64_t identity = stats::QuestionIdentityOfLine(line.bankLine);
        const auto found = data.questionIndex.find(identity);
        if (identity == 0 || found == data.questionIndex.end() || !figuresOf[found->second])
            continue;
        const QuestionFigures& figures = *figuresOf[found->second];
        const stats::StatsQuestion& question = data.questions[found->second];
        std::string text = figuresText(figures, question);
        const int key = stats::IdentifyQuestion(ParseQuestionRecord(line.bankLine)).key;
        if (key != figures.key) {
            const auto answer = [&question](int index) {
                return index >= 0 && static_cast<std::size_t>(index) < question.answers.size()
                           ? "\"" + DisplayText(question.answers[static_cast<std::size_t>(index)]) + "\""
                           : std::string("none of the answers");
            };
            text += "; the answers were judged by the right answer " + answer(figures.key) + ", this line's is " +
                    answer(key);
        }
        if (figures.flags == 0) {
            session.AddLineMessage(line, import::Level::Note, "questions with statistics", "statistics: " + text);
            continue;
        }
        ++flagged;
        std::string suggestion;
        if ((figures.flags & stats::MaybeWrongKey) != 0)
            suggestion = figures.key < 0 ? "no answer shown was right when it was asked: check the right answer"
                                         : "those who did best in their tests chose another answer more often than "
                                           "the right one: check the right answer";
        session.AddLineMessage(line, import::Level::Warning, "flagged by the statistics",
                               stats::FlagWords(figures.flags) + ": " + text, suggestion);
    }
    return flagged;
}

} // namespace muhe::tool

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankTool.h"
#include "CsvCells.h"
#include "HandStatsStore.h"
#include "TestFolder.h"
#include "stats/Sqlite.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using muhe::ToolOutcome;
using muhe::test::CellOf;
using muhe::test::CsvRows;
using muhe::test::ParseCsvCells;
using muhe::test::ReadTestFile;
using muhe::test::WriteTestFile;

struct ToolRun
{
    int status;
    std::string out;
    std::string err;
};

// Each call builds fresh streams with empty input, so one run's output never mixes with another's;
// the status is RunBankTool's return value, unchanged.
ToolRun RunTool(const std::vector<std::string>& args)
{
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    muhe::tool::ToolIo io{in, out, err, {}};
    const int status = muhe::tool::RunBankTool(args, io);
    return {status, out.str(), err.str()};
}

// The value of a key=value line, empty when there is none.
std::string ValueOf(const std::string& lines, const std::string& key)
{
    std::istringstream in(lines);
    std::string line;
    // Matching at position 0 tests only a prefix, and the appended "=" keeps key "test" from
    // matching a "tests=53" line; the first matching line wins.
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code form yields an empty list for a folder that was never made instead of
    // throwing, which lets tests assert that nothing was exported.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets its own folder, with the hand-written store at stats.db created before the test
// body runs.
class StatsTool : public testing::Test
{
protected:
    void SetUp() override { muhe::test::WriteHandStore(path("stats.db")); }

    std::string path(const std::string& name) const { return (m_folder.path() / name).string(); }

    // The bank text of the hand store's questions, as the operator writes it.
    std::string bankText(const std::vector<std::string>& lines = muhe::test::HandBankLinesUtf8()) const
    {
        // Every line gets a trailing newline; each call overwrites the same bank.txt and returns
        // its path.
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        WriteTestFile(path("bank.txt"), text);
        return path("bank.txt");
    }

    muhe::test::TestFolder m_folder{"stats-tool"};
    std::vector<muhe::stats::IdentifiedQuestion> m_questions = muhe::test::HandQuestions();
};

TEST_F(StatsTool, MergesStoresByQuestionAndListsTheBanksQuestionsNeverDrawn)
{
    // A second kiosk: the hand store again, and one test of the question the first
    // kiosk never drew.
    muhe::test::WriteHandStore(path("kiosk2.db"));
    {
        // The inner block destroys the store object before the tool opens the same file.
        muhe::stats::StatsStore store(path("kiosk2.db"));
        const std::int64_t test = store.beginTest(muhe::test::kHandNow - 60, 480, "hand-bank", 1);
        store.recordAnswer(test, 1, m_questions[4], {m_questions[4].key, true, 5000});
        store.endTest(test, muhe::test::kHandNow - 30, muhe::stats::TestEnd::Finished, 100);
    }
    const std::string bankFolder = path("data");
    // The packed bank folder is what the later --bank options read.
    const ToolRun packed = RunTool({"pack", bankText(), "--out", bankFolder, "--key", "Stats-Test-Key-16"});
    ASSERT_EQ(packed.status, 0) << packed.err;

    // One kiosk against the bank: its question never drawn is listed.
    const ToolRun one = RunTool({"stats", path("stats.db"), "--bank", bankFolder});
    ASSERT_EQ(one.status, 0) << one.err;
    // Of the bank's five questions, the first kiosk's store lacks only this one; with the second
    // kiosk added, the never-drawn count drops to 0.
    EXPECT_NE(one.out.find("1 of the bank's 5 questions 从未抽到 (never drawn):\n  长江发源于哪里？\n"),
              std::string::npos)
        << one.out;
    EXPECT_NE(one.out.find("3 questions flagged"), std::string::npos) << one.out;

    // Both kiosks (the first named twice is read once): the figures add up.
    const ToolRun both = RunTool({"stats", path("stats.db"), path("kiosk2.db"), path("stats.db"), "--bank", bankFolder,
                                  "--out", path("export"), "--summary"});
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(ValueOf(both.out, "tests"), "53");
    // 131 answers: Q0 to Q2 at 40 each (120), Q3 at 10, and the single answer to Q4.
    EXPECT_EQ(ValueOf(both.out, "answers"), "131");
    EXPECT_EQ(ValueOf(both.out, "questions"), "5");
    EXPECT_EQ(ValueOf(both.out, "flagged"), "3");
    EXPECT_EQ(ValueOf(both.out, "never-drawn"), "0");
    EXPECT_NE(both.err.find("is named twice; it is read once"), std::string::npos) << both.err;

    // written= names each file, which holds the merged figures.
    std::vector<std::string> written;
    std::istringstream lines(both.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("written=", 0) == 0)
            written.push_back(line.substr(8));
    // Five files are expected, both from the written= lines and from the folder itself; the first
    // is the .xlsx and the last is the questions CSV.
    ASSERT_EQ(written.size(), 5U) << both.out;
    EXPECT_EQ(FilesIn(path("export")).size(), 5U);
    // Dropping ".xlsx" (5 characters) leaves the stem; only its length is checked against the
    // 24-character pattern, not the time it encodes.
    const std::string stem = written[0].substr(0, written[0].size() - 5);
    EXPECT_EQ(fs::path(stem).filename().string().size(), std::string("muhe-stats-YYYYMMDD-HHMM").size()) << stem;
    EXPECT_EQ(written[0], stem + ".xlsx");
    EXPECT_EQ(written[4], stem + "-questions.csv");
    const CsvRows summary = ParseCsvCells(ReadTestFile(stem + "-summary.csv"));
    // The store count is 2 because the duplicate path was read once.
    EXPECT_EQ(CellOf(summary, "统计文件"), "2");
    EXPECT_EQ(CellOf(summary, "测试次数"), "53");
    EXPECT_EQ(CellOf(summary, "从未抽到"), "0");
    const CsvRows questions = ParseCsvCells(ReadTestFile(stem + "-questions.csv"));
    for (const std::vector<std::string>& row : questions) {
        // The header row is recognised by its last cell and skipped.
        if (row.back() == "题目编号")
            continue;
        // Q0 to Q2 twice 20 answers, Q3 twice 5, the other kiosk's Q4 once.
        const std::string expected = row[1] == "长江发源于哪里？"             ? "1"
                                     : row[1].find("珣") != std::string::npos ? "10"
                                                                              : "40";
        // Column 3 holds each question's merged answer count, picked by question text: the Q4 text
        // gives 1, the text containing 珣 (Q3) gives 10, the rest 40.
        EXPECT_EQ(row[3], expected) << row[1];
    }
}

// One kiosk's export to its stick carries a copy of its store, in one piece and
// without a log beside it, which the office reads with the other kiosks' copies.
TEST_F(StatsTool, OneKiosksExportCarriesACopyOfItsStoreThatMerges)
{
    // Besides the five files of a plain export, the stick also gets a .sqlite copy, six files in
    // all.
    const ToolRun exported = RunTool({"stats", path("stats.db"), "--out", path("stick"), "--summary"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    std::string copy;
    std::istringstream lines(exported.out);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 15 && line.rfind("written=", 0) == 0 && line.compare(line.size() - 7, 7, ".sqlite") == 0)
            copy = line.substr(8);
    ASSERT_FALSE(copy.empty()) << exported.out;
    EXPECT_EQ(FilesIn(path("stick")).size(), 6U);
    {
        muhe::stats::Database database(copy, SQLITE_OPEN_READONLY);
        // A journal mode of "delete" rather than WAL means the copy's data sits in the single file
        // with no log file needed beside it.
        EXPECT_EQ(database.text("PRAGMA journal_mode"), "delete");
    }

    const ToolRun office = RunTool({"stats", copy, path("stats.db"), "--summary"});
    ASSERT_EQ(office.status, 0) << office.err;
    const ToolRun alone = RunTool({"stats", path("stats.db"), "--summary"});
    // The copy counts as a second store and is not merged away as a duplicate, so tests double
    // while the question count stays the same.
    EXPECT_EQ(std::stoi(ValueOf(office.out, "tests")), 2 * std::stoi(ValueOf(alone.out, "tests")));
    EXPECT_EQ(ValueOf(office.out, "questions"), ValueOf(alone.out, "questions"));
}

// A file that is no store the quiz wrote: the outcome is unreadable, and no file is
// written.
TEST_F(StatsTool, RefusesAFileThatIsNoStore)
{
    // Each bad input is one way a file can fail to be a store: a missing path, 4096 bytes of one
    // repeated byte, an empty file, a SQLite database with foreign tables, a store with garbled
    // pages, and a folder.
    WriteTestFile(path("noise.db"), std::string(4096, '\x5a'));
    WriteTestFile(path("empty.db"), "");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path("other.db").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE answers(x); CREATE TABLE notes(y)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A store whose pages were overwritten after its header.
    std::string damaged = ReadTestFile(path("stats.db"));
    // The store must run past 8192 bytes so that, with its first 4096 bytes kept, more than a
    // single block after them is overwritten.
    ASSERT_GT(damaged.size(), 8192U);
    for (std::size_t i = 4096; i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(i * 7);
    WriteTestFile(path("damaged.db"), damaged);
    fs::create_directories(path("folder.db"));

    for (const char* name : {"missing.db", "noise.db", "empty.db", "other.db", "damaged.db", "folder.db"}) {
        // One bad file among a good store fails the whole run: stdout holds only the error line,
        // stderr names the file, and no export is written, not even partly.
        const ToolRun run = RunTool({"stats", path("stats.db"), path(name), "--out", path("export"), "--summary"});
        EXPECT_EQ(run.status, muhe::ToolExitStatus(ToolOutcome::Unreadable)) << name << ": " << run.err;
        EXPECT_EQ(run.out, "error=unreadable\n") << name;
        EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
        EXPECT_TRUE(FilesIn(path("export")).empty()) << name;
    }
    // With no store named, the outcome is a usage error, not unreadable.
    EXPECT_EQ(RunTool({"stats"}).status, muhe::ToolExitStatus(ToolOutcome::Usage));
    const ToolRun badBank = RunTool({"stats", path("stats.db"), "--bank", path("no-bank"), "--summary"});
    EXPECT_EQ(badBank.status, muhe::ToolExitStatus(ToolOutcome::Unreadable)) << badBank.err;
    EXPECT_EQ(badBank.out, "error=unreadable\n");
}

TEST_F(StatsTool, CheckShowsEachQuestionsFiguresAndWarnsOfAFlaggedOne)
{
    std::vector<std::string> lines = muhe::test::HandBankLinesUtf8();
    // The capital's right answer corrected since: said beside its figures.
    lines[1] = "我国的首都是哪座城市？■Ａ.北京||Ｂ.上海||Ｃ.广州■上海";
    const std::string bank = bankText(lines);
    const ToolRun run = RunTool({"check", bank, "--stats", path("stats.db"), "--report", path("report.csv")});
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    EXPECT_NE(run.out.find(
                  "bank.txt: line 1, column 1: warning: 可能答案有误: 20 answers, 50.0% right, discrimination -1.00, "
                  "median 10.5 s; chosen: "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"朱镕基主持了分税制改革\" 50.0% (the right answer)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("; those who did best in their tests chose another answer more often than the right "
                           "one: check the right answer"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("bank.txt: line 2, column 1: warning: 可能答案有误: 20 answers"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("the answers were judged by the right answer \"北京\", this line's is \"上海\""),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("bank.txt: line 3, column 1: warning: 太容易: 20 answers, 100.0% right"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("bank.txt: line 4, column 1: note: statistics: 5 answers, 40.0% right"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("bank.txt: line 5,"), std::string::npos) << "no answers to it, nothing to say: " << run.out;
    EXPECT_NE(run.out.find("3 × flagged by the statistics"), std::string::npos) << run.out;

    // The report for the spreadsheet holds the same.
    const CsvRows report = ParseCsvCells(ReadTestFile(path("report.csv")));
    std::size_t flagged = 0;
    std::size_t noted = 0;
    for (const std::vector<std::string>& row : report) {
        if (row.size() > 5 && row[3] == "warning" && row[5].rfind("可能答案有误", 0) == 0) {
            ++flagged;
            EXPECT_EQ(row[4], "statistics-flagged");
        }
        if (row.size() > 5 && row[3] == "note" && row[5].rfind("statistics: ", 0) == 0) {
            ++noted;
            EXPECT_EQ(row[4], "statistics");
        }
    }
    EXPECT_EQ(flagged, 2U);
    EXPECT_EQ(noted, 1U);

    // For a program: the count, and a store that cannot be read is unreadable.
    const ToolRun summary = RunTool({"check", bank, "--stats", path("stats.db"), "--summary"});
    EXPECT_EQ(ValueOf(summary.out, "flagged"), "3") << summary.out;
    // All five questions are counted as usable, the flagged ones included.
    EXPECT_EQ(ValueOf(summary.out, "usable"), "5") << summary.out;
    const ToolRun missing =
        RunTool({"check", bank, "--stats", path("stats.db"), "--stats", path("missing.db"), "--summary"});
    EXPECT_EQ(missing.status, muhe::ToolExitStatus(ToolOutcome::Unreadable)) << missing.err;
    EXPECT_EQ(missing.out, "error=unreadable\n");
}

} // namespace

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "CsvCells.h"
#include "HandStatsStore.h"
#include "TestFolder.h"
#include "stats/ItemAnalysis.h"
#include "stats/StatsExport.h"
#include "stats/StatsReader.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;
using muhe::test::CellOf;
using muhe::test::CsvRows;
using muhe::test::ParseCsvCells;
using muhe::test::ReadTestFile;
using muhe::test::TestFolder;

// Formats an identity as 16 lowercase hex digits with leading zeros, the form the questions table
// puts in its last column. The 20-byte buffer holds the 16 digits and the terminator.
std::string Hex(std::uint64_t identity)
{
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(identity));
    return buffer;
}

// The hand store read, analysed and made into tables as muhe-bank stats does.
class HandExport : public testing::Test
{
protected:
    // The order matters. The hand store is written, then read into m_data. DaysToCover needs
    // m_data and the fixed clock. The bank's identities let the analysis find questions never
    // drawn. Only then do AnalyseStats and MakeStatsTables run; the 1 passed to MakeStatsTables is
    // the figure the summary shows first.
    void SetUp() override
    {
        muhe::test::WriteHandStore((m_folder.path() / "stats.db").string());
        muhe::stats::ReadStatsFile((m_folder.path() / "stats.db").string(), m_data);
        muhe::stats::AnalysisSettings settings;
        settings.nowUtc = muhe::test::kHandNow;
        settings.utcOffsetMinutes = muhe::test::kHandOffset;
        settings.days = muhe::stats::DaysToCover(m_data, settings.nowUtc, settings.utcOffsetMinutes);
        for (const auto& question : m_bank)
            settings.bankQuestions.push_back(question.identity);
        m_report = muhe::stats::AnalyseStats(m_data, settings);
        m_tables =
            muhe::stats::MakeStatsTables({m_data, m_report, 1, &m_bank, muhe::test::kHandNow, muhe::test::kHandOffset});
    }

    // The questions table's row of a question, by its identity in the last column.
    static std::vector<std::string> rowOf(const CsvRows& rows, const muhe::stats::IdentifiedQuestion& question)
    {
        // Linear search by the hex identity in the last cell. On a miss it records a failure and
        // returns an empty row, so the caller's size check stops that question.
        for (const std::vector<std::string>& row : rows)
            if (!row.empty() && row.back() == Hex(question.identity))
                return row;
        ADD_FAILURE() << "no row for " << Hex(question.identity);
        return {};
    }

    // A row's answers (UTF-8) and their shares.
    static std::map<std::string, std::string> sharesOf(const std::vector<std::string>& row)
    {
        std::map<std::string, std::string> shares;
        // Columns 8 to 15 hold up to four pairs of answer and share; an empty answer cell means
        // the question has fewer answers. For a = 2, the answer is in column 12 and its share in
        // column 13.
        for (std::size_t a = 0; a < 4; ++a)
            if (!row[8 + 2 * a].empty())
                shares[row[8 + 2 * a]] = row[9 + 2 * a];
        return shares;
    }

    // Each test gets a new fixture, so every test writes into its own scratch folder and store.
    TestFolder m_folder{"stats-export"};
    std::vector<muhe::stats::IdentifiedQuestion> m_bank = muhe::test::HandQuestions();
    muhe::stats::StatsData m_data;
    muhe::stats::StatsReport m_report;
    muhe::stats::StatsTables m_tables;
};

TEST_F(HandExport, TheCsvFilesHoldTheFiguresWorkedOutByHand)
{
    // The returned paths come in a fixed order: the workbook first, then the summary, days, hours
    // and questions CSV files, all with the stem passed in.
    const std::vector<std::string> written =
        muhe::stats::WriteStatsFiles(m_tables, m_folder.path().string(), "muhe-stats-20261214-1800");
    const std::string stem = (m_folder.path() / "muhe-stats-20261214-1800").string();
    EXPECT_EQ(written, (std::vector<std::string>{stem + ".xlsx", stem + "-summary.csv", stem + "-days.csv",
                                                 stem + "-hours.csv", stem + "-questions.csv"}));
    const std::string summaryBytes = ReadTestFile(stem + "-summary.csv");
    // Without this mark Excel misreads UTF-8, and rows must end with CRLF.
    ASSERT_EQ(summaryBytes.substr(0, 3), "\xEF\xBB\xBF") << "Excel needs the byte order mark for UTF-8";
    EXPECT_NE(summaryBytes.find("\r\n"), std::string::npos);

    const CsvRows summary = ParseCsvCells(summaryBytes);
    const std::map<std::string, std::string> expectedSummary = {
        {"统计文件", "1"},
        {"最早的测试", "2026-12-13"},
        {"最近的测试", "2026-12-14"},
        {"测试次数", "26"},
        {"完成", "20"},
        {"超时返回", "5"},
        {"重新开始", "0"},
        {"未结束", "1"},
        {"作答次数", "65"},
        {"有作答的题目", "4"},
        {"标记的题目", "3"},
        {"可能答案有误", "2"},
        {"太难", "0"},
        {"太容易", "1"},
        {"题库题目", "5"},
        {"从未抽到", "1"},
        {"成绩 60-69分", "20"},
        {"成绩 50-59分", "0"},
        {"成绩 100分", "0"},
        {"导出时间", "2026-12-14 18:00"},
    };
    // Each label is looked up in the summary, and a mismatch names the label.
    for (const auto& [label, value] : expectedSummary)
        EXPECT_EQ(CellOf(summary, label), value) << label;

    // One row per local day that has tests, with finished, unfinished and total counts.
    const CsvRows days = ParseCsvCells(ReadTestFile(stem + "-days.csv"));
    EXPECT_EQ(
        days,
        (CsvRows{{"日期", "完成", "未完成", "合计"}, {"2026-12-13", "20", "0", "20"}, {"2026-12-14", "0", "6", "6"}}));
    const CsvRows hours = ParseCsvCells(ReadTestFile(stem + "-hours.csv"));
    // A header plus 24 hour rows, so hours[h + 1] covers h:00 to h+1:00. Rows 11 and 16 hold the
    // same tests as the two days above.
    ASSERT_EQ(hours.size(), 25U);
    EXPECT_EQ(hours[11], (std::vector<std::string>{"10:00–11:00", "20", "0", "20"}));
    EXPECT_EQ(hours[16], (std::vector<std::string>{"15:00–16:00", "0", "6", "6"}));
    EXPECT_EQ(hours[1], (std::vector<std::string>{"00:00–01:00", "0", "0", "0"}));

    const CsvRows questions = ParseCsvCells(ReadTestFile(stem + "-questions.csv"));
    ASSERT_EQ(questions.size(), 6U) << "a header, four questions answered and one never drawn";
    EXPECT_EQ(questions[0][0], "排名");
    EXPECT_EQ(questions[0][4], "答对率");
    const auto utf8 = [](const std::string& gb) { return muhe::Gb2312ToUtf8(gb); };
    const auto& q = m_bank;

    // Ranked as the analysis ranks them: hardest first, equal facility by identity.
    EXPECT_EQ(questions[1].back(), Hex(q[3].identity));
    // q[0] and q[1] both have 50.0% facility, so the smaller identity comes first. Their rank
    // cells in the table below follow the same choice.
    const bool q0First = q[0].identity < q[1].identity;
    EXPECT_EQ(questions[2].back(), Hex(q[q0First ? 0 : 1].identity));
    EXPECT_EQ(questions[3].back(), Hex(q[q0First ? 1 : 0].identity));
    EXPECT_EQ(questions[4].back(), Hex(q[2].identity));
    EXPECT_EQ(questions[5].back(), Hex(q[4].identity));

    // The expected cells for one question's row. The shares are keyed by the answer's UTF-8 text.
    struct Expected
    {
        std::size_t question;
        std::string rank, drawn, facility, discrimination, median, flags, none;
        std::map<std::string, std::string> shares; // the others 0.0%
    };
    // Only q[0] and q[1] have a discrimination value. q[3] has a 20.0% share in which no answer
    // was given. q[2] is answered right every time and is flagged as too easy.
    const Expected table[] = {
        {3,
         "1",
         "5",
         "40.0%",
         "",
         "6.0",
         "",
         "20.0%",
         {{utf8(q[3].answers[q[3].key]), "40.0%"}, {utf8(q[3].answers[muhe::test::WrongAnswerOf(q[3])]), "40.0%"}}},
        {0,
         q0First ? "2" : "3",
         "20",
         "50.0%",
         "-1.00",
         "10.5",
         "可能答案有误",
         "0.0%",
         {{utf8(q[0].answers[q[0].key]), "50.0%"}, {utf8(q[0].answers[muhe::test::WrongAnswerOf(q[0])]), "50.0%"}}},
        {1,
         q0First ? "3" : "2",
         "20",
         "50.0%",
         "-1.00",
         "3.0",
         "可能答案有误",
         "0.0%",
         {{utf8(q[1].answers[q[1].key]), "50.0%"}, {utf8(q[1].answers[muhe::test::WrongAnswerOf(q[1])]), "50.0%"}}},
        {2, "4", "20", "100.0%", "", "2.0", "太容易", "0.0%", {{"H2O", "100.0%"}}},
    };
    // Row layout: 0 rank, 1 text, 2 right answer, 3 times drawn, 4 facility, 5 discrimination, 6
    // median, 7 flags, 8 to 15 answer pairs, 16 share with no answer, last the hex identity; 19
    // cells in all.
    for (const Expected& expected : table) {
        const std::vector<std::string> row = rowOf(questions, q[expected.question]);
        ASSERT_EQ(row.size(), 19U) << expected.question;
        EXPECT_EQ(row[0], expected.rank) << expected.question;
        EXPECT_EQ(row[1], utf8(q[expected.question].text)) << expected.question;
        EXPECT_EQ(row[2], utf8(q[expected.question].answers[q[expected.question].key])) << expected.question;
        EXPECT_EQ(row[3], expected.drawn) << expected.question;
        EXPECT_EQ(row[4], expected.facility) << expected.question;
        EXPECT_EQ(row[5], expected.discrimination) << expected.question;
        EXPECT_EQ(row[6], expected.median) << expected.question;
        EXPECT_EQ(row[7], expected.flags) << expected.question;
        EXPECT_EQ(row[16], expected.none) << expected.question;
        // Any answer missing from expected.shares must show 0.0%. The size check after the loop
        // makes sure every answer got its own column.
        for (const auto& [answer, share] : sharesOf(row)) {
            const auto found = expected.shares.find(answer);
            EXPECT_EQ(share, found == expected.shares.end() ? "0.0%" : found->second)
                << expected.question << ": " << answer;
        }
        EXPECT_EQ(sharesOf(row).size(), q[expected.question].answers.size()) << expected.question;
    }
    // The long question keeps its characters outside GB2312.
    EXPECT_GT(rowOf(questions, q[0])[1].size(), 600U);
    EXPECT_NE(rowOf(questions, q[0])[1].find("朱镕基"), std::string::npos);
    EXPECT_NE(rowOf(questions, q[0])[1].find("旻宁"), std::string::npos);

    // A question never drawn has no rank and zero draws, carries the never-drawn flag, and still
    // shows its text and right answer in UTF-8.
    const std::vector<std::string> never = rowOf(questions, q[4]);
    EXPECT_EQ(never[0], "");
    EXPECT_EQ(never[1], "长江发源于哪里？");
    EXPECT_EQ(never[2], "唐古拉山脉");
    EXPECT_EQ(never[3], "0");
    EXPECT_EQ(never[7], "从未抽到");

    // Nothing but the five files: no part left beside them.
    std::size_t files = 0;
    // Counts every entry whose name holds muhe-stats. Any temporary file left beside the five
    // outputs would raise the count.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.path()))
        files += entry.path().filename().string().find("muhe-stats") != std::string::npos ? 1 : 0;
    EXPECT_EQ(files, 5U);
}

// The workbook as gnumeric reads it, sheet by sheet as CSV, says what the CSV files say.
TEST_F(HandExport, TheWorkbookReadByGnumericGivesTheSameFigures)
{
    // command -v returns non-zero when ssconvert is not on the path, and the test is then skipped.
    if (std::system("command -v ssconvert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ssconvert (gnumeric) is not installed; scripts/setup.sh installs it";
    const fs::path folder = m_folder.path();
    muhe::stats::WriteStatsFiles(m_tables, folder.string(), "muhe-stats-20261214-1800");
    // -S writes each sheet to its own file, where %n is the sheet's index. Output goes to
    // ssconvert.log, which is printed if the command fails.
    const std::string command = "cd '" + folder.string() +
                                "' && ssconvert -S -T Gnumeric_stf:stf_assistant -O 'format=preserve separator=,' "
                                "muhe-stats-20261214-1800.xlsx sheet-%n.csv >ssconvert.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadTestFile(folder / "ssconvert.log");

    // Empty cells where the charts stand are the sheet's affair, not a figure, and
    // gnumeric writes a negative number with the minus sign U+2212.
    const auto read = [](const fs::path& path) {
        // Both sides go through the same normalising: empty cells at the end of each row and empty
        // rows at the end are dropped, and a leading U+2212 (three UTF-8 bytes) becomes '-'.
        CsvRows rows = ParseCsvCells(ReadTestFile(path));
        for (std::vector<std::string>& row : rows) {
            while (!row.empty() && row.back().empty())
                row.pop_back();
            for (std::string& cell : row)
                if (cell.rfind("\xE2\x88\x92", 0) == 0)
                    cell.replace(0, 3, "-");
        }
        while (!rows.empty() && rows.back().empty())
            rows.pop_back();
        return rows;
    };
    // The score bands are sheet 3, which has no CSV file, so it is skipped here and checked on its
    // own below.
    const std::pair<const char*, const char*> sheets[] = {
        {"sheet-0.csv", "summary"}, {"sheet-1.csv", "days"}, {"sheet-2.csv", "hours"}, {"sheet-4.csv", "questions"}};
    for (const auto& [sheet, part] : sheets) {
        ASSERT_TRUE(fs::exists(folder / sheet)) << sheet << ": " << ReadTestFile(folder / "ssconvert.log");
        EXPECT_EQ(read(folder / sheet), read(folder / (std::string("muhe-stats-20261214-1800-") + part + ".csv")))
            << part;
    }
    // The score bands: 20 finished tests, all with 66.
    const CsvRows scores = read(folder / "sheet-3.csv");
    // A header plus 11 bands: row 7 is the 60-69 band and row 11 the 100 band.
    ASSERT_EQ(scores.size(), 12U);
    EXPECT_EQ(scores[0], (std::vector<std::string>{"得分", "次数", "占比"}));
    EXPECT_EQ(scores[7], (std::vector<std::string>{"60-69分", "20", "100.0%"}));
    EXPECT_EQ(scores[11], (std::vector<std::string>{"100分", "0", "0.0%"}));
}

TEST(StatsExport, FileNamesAndCsvQuoting)
{
    // The stem uses local time. With kHandNow at 10:00 UTC, +480 minutes gives 18:00 and -600
    // minutes gives 00:00, both on the same date.
    EXPECT_EQ(muhe::stats::StatsFileStem(muhe::test::kHandNow, 480), "muhe-stats-20261214-1800");
    EXPECT_EQ(muhe::stats::StatsFileStem(muhe::test::kHandNow, -600), "muhe-stats-20261214-0000");
    muhe::stats::ExportTable table{"s", "p", {"a", "b"}, {}, {}};
    // A text cell holding a comma, quotes and a newline must be wrapped in quotes with its quotes
    // doubled. A share of 0.5 is written as 50.0%.
    table.rows.push_back({{muhe::stats::ExportCell::Kind::Text, "逗号,与\"引号\"\n换行", 0},
                          {muhe::stats::ExportCell::Kind::Share, "", 0.5}});
    const std::string csv = muhe::stats::TableAsCsv(table);
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "a,b\r\n\"逗号,与\"\"引号\"\"\n换行\",50.0%\r\n");
    // Parsing the CSV back gives the original text, so the quoting round-trips.
    EXPECT_EQ(ParseCsvCells(csv)[1][0], "逗号,与\"引号\"\n换行");
}

} // namespace

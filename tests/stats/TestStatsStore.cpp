// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "SampleBank.h"
#include "TestFolder.h"
#include "quiz/Judging.h"
#include "stats/ItemAnalysis.h"
#include "stats/StatsReader.h"
#include "stats/StatsRecorder.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <sqlite3.h>

namespace {

namespace fs = std::filesystem;
using muhe::ParseQuestionRecord;
using muhe::QuestionRecord;
using muhe::stats::StatsData;
using muhe::stats::StatsRecorder;
using muhe::stats::StoreError;
using muhe::stats::TestEnd;
using muhe::test::TestFolder;

// Unix seconds; the names of set-aside files depend on this value.
const std::int64_t kNow = 1'797'242'400; // 2026-12-14 10:00 UTC

// A recorder on a fixed clock (Beijing time) that keeps every problem it reports.
class Recording
{
public:
    // The clock reads the atomic now, so a test can move time while the recorder runs. The UTC
    // offset is always 480 minutes. Problems are collected under a mutex, which lets the callback
    // run on any thread.
    explicit Recording(const fs::path& path, muhe::stats::StoreLimits limits = {})
    {
        muhe::stats::RecorderOptions options;
        options.path = path.string();
        options.limits = limits;
        options.utcNow = [this] { return now.load(); };
        options.utcOffsetMinutes = [](std::int64_t) { return 480; };
        options.problem = [this](const muhe::stats::StatsProblem& problem) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_problems.push_back(problem);
        };
        recorder = std::make_unique<StatsRecorder>(options);
    }
    // Flushing first makes the problems from queued work arrive before the list is copied.
    std::vector<muhe::stats::StatsProblem> problems()
    {
        recorder->flush();
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_problems;
    }

    // A finished test of the lines given; answer line (t + a) % 4 each time.
    void test(const std::vector<std::string>& lines, int t = 0)
    {
        recorder->beginTest("bank", static_cast<std::int32_t>(lines.size()));
        int right = 0;
        for (std::size_t a = 0; a < lines.size(); ++a) {
            const QuestionRecord record = ParseQuestionRecord(lines[a]);
            const int line = static_cast<int>((t + a) % 4);
            const bool isRight = muhe::RightAnswerIndex(record) == static_cast<std::size_t>(line);
            right += isRight ? 1 : 0;
            recorder->recordAnswer(record, line, isRight, 1000 + static_cast<std::int32_t>(a));
        }
        recorder->endTest(TestEnd::Finished, right * 100 / static_cast<int>(lines.size()));
    }

    // Atomic because the recorder's clock callback reads it while the test writes it.
    std::atomic<std::int64_t> now{kNow};
    std::unique_ptr<StatsRecorder> recorder;

private:
    std::mutex m_mutex;
    std::vector<muhe::stats::StatsProblem> m_problems;
};

StatsData Read(const fs::path& path)
{
    StatsData data;
    muhe::stats::ReadStatsFile(path.string(), data);
    return data;
}

std::vector<std::string> Lines(std::size_t count, unsigned seed)
{
    return muhe::test::SampleBankLines(count, seed);
}

// The sequence is a finished test of three answers, then an abandoned test with one line left
// unchosen (-1). A restarted test follows a minute later, and the last test is begun but never
// ended.
TEST(StatsRecorder, WritesWhatTheQuizRecords)
{
    TestFolder folder("stats");
    const fs::path path = folder.path() / "stats.db";
    const auto lines = Lines(8, 1);
    {
        Recording recording(path);
        recording.test({lines[0], lines[1], lines[2]});
        recording.recorder->beginTest("other bank", 10);
        recording.recorder->recordAnswer(ParseQuestionRecord(lines[3]), -1, false, 60000);
        recording.recorder->endTest(TestEnd::Abandoned, 0);
        recording.now = kNow + 60;
        recording.recorder->beginTest("bank", 10);
        recording.recorder->endTest(TestEnd::Restarted, 0);
        recording.recorder->beginTest("bank", 10); // never ended: the program ends
        EXPECT_TRUE(recording.problems().empty());
    }
    const StatsData data = Read(path);
    ASSERT_EQ(data.tests.size(), 4U);
    EXPECT_EQ(data.tests[0].outcome, static_cast<int>(TestEnd::Finished));
    EXPECT_EQ(data.tests[0].started, kNow);
    EXPECT_EQ(data.tests[0].utcOffset, 480);
    EXPECT_EQ(data.tests[0].answerCount, 3U);
    EXPECT_EQ(data.tests[1].outcome, static_cast<int>(TestEnd::Abandoned));
    EXPECT_EQ(data.tests[2].outcome, static_cast<int>(TestEnd::Restarted));
    EXPECT_EQ(data.tests[2].started, kNow + 60);
    // A test that was never ended is read back with outcome 0.
    EXPECT_EQ(data.tests[3].outcome, 0);
    ASSERT_EQ(data.answers.size(), 4U);
    for (std::size_t a = 0; a < 3; ++a) {
        const auto identified = muhe::stats::IdentifyQuestion(ParseQuestionRecord(lines[a]));
        const auto& answer = data.answers[a];
        const auto& question = data.questions[answer.question];
        EXPECT_EQ(question.identity, identified.identity);
        EXPECT_EQ(question.text, identified.text);
        EXPECT_EQ(question.answers, identified.answers);
        // With t = 0, answer a chose shown line a % 4, and the store keeps its canonical index.
        EXPECT_EQ(answer.chosen, identified.canonicalOfShown[a % 4]);
        EXPECT_EQ(answer.key, identified.key);
        EXPECT_EQ(answer.right, identified.key == answer.chosen);
        EXPECT_EQ(answer.milliseconds, 1000 + static_cast<int>(a));
    }
    EXPECT_EQ(data.answers[3].chosen, -1);
    EXPECT_EQ(data.answers[3].milliseconds, 60000);
}

// The new bank keeps oldBank[2] and oldBank[3] and shows oldBank[0] with its answers reversed.
// oldBank[1] gets one extra character, which makes it a new question, and one more line is new.
// Each line is drawn once per test, so questions in both banks count 2 and the others count 1.
// That makes 4 old plus 2 new, 6 questions in all, and every question of the new bank is drawn.
TEST(StatsRecorder, ANewBankKeepsTheFiguresOfTheQuestionsThatStay)
{
    TestFolder folder("stats");
    const fs::path path = folder.path() / "stats.db";
    auto oldBank = Lines(4, 2);
    // The new bank: the lines in another order, the answers of one reversed (its
    // letters with them), one question reworded, one new.
    const QuestionRecord first = ParseQuestionRecord(oldBank[0]);
    // Builds the line from the last answer to the first. Answer i gets the prefix of position size
    // - 1 - i after its own prefixes are removed, and "||" follows every answer but the last one
    // written (i == 0).
    std::string reordered = first.question + "\xA1\xF6";
    for (std::size_t i = first.answers.size(); i-- > 0;)
        reordered += muhe::AnswerPrefix(first.answers.size() - 1 - i) + muhe::RemoveAnswerPrefixes(first.answers[i]) +
                     (i ? "||" : "");
    reordered += "\xA1\xF6" + first.rightAnswer;
    const std::vector<std::string> newBank{oldBank[3], oldBank[2], reordered, "X" + oldBank[1], Lines(5, 3)[4]};
    {
        Recording recording(path);
        recording.test(oldBank);
        recording.test(newBank);
    }
    muhe::stats::AnalysisSettings settings;
    for (const std::string& line : newBank)
        settings.bankQuestions.push_back(muhe::stats::QuestionIdentityOfLine(line));
    const StatsData data = Read(path);
    const auto report = muhe::stats::AnalyseStats(data, settings);
    auto drawn = [&](const std::string& line) {
        const auto found = data.questionIndex.find(muhe::stats::QuestionIdentityOfLine(line));
        if (found == data.questionIndex.end())
            return 0;
        for (const auto& figures : report.questions)
            if (figures.question == found->second)
                return figures.drawn;
        return 0;
    };
    EXPECT_EQ(drawn(oldBank[0]), 2);
    EXPECT_EQ(drawn(reordered), 2);
    EXPECT_EQ(drawn(oldBank[2]), 2);
    EXPECT_EQ(drawn(oldBank[3]), 2);
    EXPECT_EQ(drawn(oldBank[1]), 1);
    EXPECT_EQ(drawn(newBank[3]), 1);
    EXPECT_EQ(data.questions.size(), 6U);
    EXPECT_TRUE(report.neverDrawn.empty());
}

// Twenty tests are flushed, then clear empties tests, answers and questions. The same recorder
// then writes three new answers without reporting any problem.
TEST(StatsRecorder, ClearRemovesEverythingAndRecordingGoesOn)
{
    TestFolder folder("stats");
    const fs::path path = folder.path() / "stats.db";
    Recording recording(path);
    for (int t = 0; t < 20; ++t)
        recording.test(Lines(5, static_cast<unsigned>(t)), t);
    recording.recorder->flush();
    EXPECT_EQ(Read(path).tests.size(), 20U);
    EXPECT_TRUE(recording.recorder->clear());
    StatsData cleared = Read(path);
    EXPECT_TRUE(cleared.tests.empty());
    EXPECT_TRUE(cleared.answers.empty());
    EXPECT_TRUE(cleared.questions.empty());
    recording.test(Lines(3, 99));
    recording.recorder->flush();
    EXPECT_EQ(Read(path).answers.size(), 3U);
    EXPECT_TRUE(recording.problems().empty());
}

// The store holds 3 * 365 = 1095 tests, one per day, the newest one day before kNow. Opening a
// recorder with default limits keeps 730 of them. A size cap of a third of the file leaves between
// 73 and 291 of the newest tests and a file within 64 KiB of the cap. A later test at kNow + 680
// days then drops all tests that started more than 730 days before it.
TEST(StatsRecorder, RemovesTestsOlderThanTheAgeAndTheOldestBeyondTheSize)
{
    TestFolder folder("stats");
    const fs::path path = folder.path() / "stats.db";
    const std::int64_t day = 86400;
    {
        // Tests a day apart over three years, written in bulk.
        muhe::stats::StatsStore store(path.string());
        const auto lines = Lines(50, 4);
        store.beginBatch();
        for (int d = 0; d < 3 * 365; ++d) {
            // The start for day d is kNow - (1095 - d) days: d = 0 is 1095 days back and d = 1094
            // is one day back. Each test ends 100 seconds later with a score of 50.
            const std::int64_t test = store.beginTest(kNow - (3 * 365 - d) * day, 480, "bank", 10);
            for (int a = 0; a < 10; ++a) {
                const auto question = muhe::stats::IdentifyQuestion(ParseQuestionRecord(lines[(d + a) % 50]));
                // Ten answers at positions 1 to 10; answer a chose a % 4, is right when a is even,
                // and took 2000 ms.
                store.recordAnswer(test, a + 1, question, {a % 4, a % 2 == 0, 2000});
            }
            store.endTest(test, kNow - (3 * 365 - d) * day + 100, TestEnd::Finished, 50);
        }
        store.commitBatch();
    }
    {
        Recording recording(path); // two years, 64 MiB: trims by age at opening
        recording.recorder->flush();
        EXPECT_TRUE(recording.problems().empty());
    }
    StatsData data = Read(path);
    ASSERT_EQ(data.tests.size(), 730U);
    EXPECT_GE(data.tests.front().started, kNow - 730 * day);

    // A cap below the file's size: the oldest go, the newest stay, the file shrinks.
    const auto before = fs::file_size(path);
    muhe::stats::StoreLimits limits;
    limits.maximumBytes = static_cast<std::int64_t>(before / 3);
    {
        Recording recording(path, limits);
        recording.recorder->flush();
    }
    data = Read(path);
    EXPECT_LT(data.tests.size(), 730U * 2 / 5);
    EXPECT_GT(data.tests.size(), 730U / 10);
    EXPECT_EQ(data.tests.back().started, kNow - day);
    EXPECT_LE(static_cast<std::int64_t>(fs::file_size(path)), limits.maximumBytes + 64 * 1024);

    // A day later, on a running recorder, the daily trim removes what has grown too old.
    Recording recording(path);
    recording.recorder->flush();
    const std::size_t kept = Read(path).tests.size();
    recording.now = kNow + 680 * day; // two years after 50 days ago
    recording.test(Lines(2, 5));
    recording.recorder->flush();
    data = Read(path);
    EXPECT_LT(data.tests.size(), kept - 30);
    EXPECT_GE(data.tests.front().started, kNow - 50 * day);
    EXPECT_EQ(data.tests.back().started, kNow + 680 * day);
}

// Thirty tests of ten answers give a real store file larger than 40000 bytes; its bytes are
// returned whole.
std::string StoreBytes(const fs::path& folder)
{
    const fs::path path = folder / "seed.db";
    {
        Recording recording(path);
        for (int t = 0; t < 30; ++t)
            recording.test(Lines(10, static_cast<unsigned>(t)), t);
    }
    return muhe::test::ReadTestFile(path);
}

// An ASSERT in this void helper returns only from the helper, not from the calling test.
void RunSql(const fs::path& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(StatsRecorder, SetsADamagedOrForeignFileAsideAndBeginsANewOne)
{
    TestFolder folder("stats");
    const std::string store = StoreBytes(folder.path());
    ASSERT_GT(store.size(), 40000U);
    // Starting at byte 5000, 200 bytes are overwritten every 4096 bytes (5000, 9096, ...), so the
    // bytes before offset 5000 are left as they were.
    std::string damaged = store;
    for (std::size_t i = 5000; i < damaged.size(); i += 4096)
        damaged.replace(i, 200, std::string(200, '\xA5')); // a page's content overwritten
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make;
        StoreError::Kind kind;
        const char* aside;
    };
    // Corrupt covers bytes that are not a usable database. Foreign covers a database that opens
    // but whose tables, columns or user_version differ from the store's.
    const Case cases[] = {
        {"garbage", [](const fs::path& p) { muhe::test::WriteTestFile(p, std::string(10000, 'x')); },
         StoreError::Kind::Corrupt, "corrupt"},
        {"truncated", [&](const fs::path& p) { muhe::test::WriteTestFile(p, store.substr(0, store.size() / 2)); },
         StoreError::Kind::Corrupt, "corrupt"},
        {"damaged pages", [&](const fs::path& p) { muhe::test::WriteTestFile(p, damaged); }, StoreError::Kind::Corrupt,
         "corrupt"},
        {"another program's database",
         [](const fs::path& p) { RunSql(p, "CREATE TABLE tests(name TEXT); INSERT INTO tests VALUES('x');"); },
         StoreError::Kind::Foreign, "foreign"},
        {"our names, other columns",
         [](const fs::path& p) {
             RunSql(p, "CREATE TABLE banks(a); CREATE TABLE questions(a); CREATE TABLE tests(a);"
                       "CREATE TABLE answers(a); PRAGMA user_version=1;");
         },
         StoreError::Kind::Foreign, "foreign"},
        {"a newer version", [](const fs::path& p) { RunSql(p, "PRAGMA user_version=7;"); }, StoreError::Kind::Foreign,
         "foreign"},
    };
    // Each case gets its own folder. Exactly one problem must be reported, and the new file must
    // hold the six answers of the two tests. The set-aside name carries 20261214-1000, which is
    // kNow in UTC rather than the 18:00 local time. Its bytes must equal what was there before.
    for (const Case& c : cases) {
        const fs::path dir = folder.path() / c.name;
        fs::create_directories(dir);
        const fs::path path = dir / "stats.db";
        c.make(path);
        const std::string original = muhe::test::ReadTestFile(path);
        {
            Recording recording(path);
            recording.test(Lines(3, 8));
            recording.test(Lines(3, 9));
            const auto problems = recording.problems();
            ASSERT_EQ(problems.size(), 1U) << c.name;
            EXPECT_EQ(problems[0].kind, c.kind) << c.name << ": " << problems[0].message;
        }
        EXPECT_EQ(Read(path).answers.size(), 6U) << c.name;
        std::vector<fs::path> setAside;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(std::string("stats.db.") + c.aside + "-20261214-1000", 0) == 0)
                setAside.push_back(entry.path());
        ASSERT_EQ(setAside.size(), 1U) << c.name;
        EXPECT_TRUE(muhe::test::ReadTestFile(setAside[0]) == original) << c.name << ": set aside changed";
    }
}

// A second connection holds an exclusive transaction, and the three tests written during the lock
// raise one Busy problem. Those tests are lost: once the lock is gone, only the first and last
// tests remain, 2 tests with 4 answers, and no second problem is reported.
TEST(StatsRecorder, ALockedFileIsReportedOnceAndRecordingGoesOnAfterIt)
{
    TestFolder folder("stats");
    const fs::path path = folder.path() / "stats.db";
    Recording recording(path);
    recording.test(Lines(2, 1));
    recording.recorder->flush();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int t = 0; t < 3; ++t)
        recording.test(Lines(2, 2));
    const auto problems = recording.problems();
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(problems[0].kind, StoreError::Kind::Busy) << problems[0].message;
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    recording.test(Lines(2, 3));
    recording.recorder->flush();
    const StatsData data = Read(path);
    EXPECT_EQ(data.tests.size(), 2U);
    EXPECT_EQ(data.answers.size(), 4U);
    EXPECT_EQ(recording.problems().size(), 1U);
}

// The path lies below a regular file. Five tests an hour apart each retry, yet only one Unwritable
// problem is reported, clear fails and no file is created.
TEST(StatsRecorder, AFolderThatCannotBeWrittenStopsRecordingQuietly)
{
    TestFolder folder("stats");
    // A file where the folder should be: nothing can be created below it, even as root.
    muhe::test::WriteTestFile(folder.path() / "state", "");
    const fs::path path = folder.path() / "state" / "stats.db";
    Recording recording(path);
    for (int t = 0; t < 5; ++t) {
        recording.now = kNow + t * 3600; // a retry each test
        recording.test(Lines(3, 1));
    }
    EXPECT_FALSE(recording.recorder->clear());
    const auto problems = recording.problems();
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(problems[0].kind, StoreError::Kind::Unwritable) << problems[0].message;
    EXPECT_FALSE(fs::exists(path));
}

TEST(StatsReader, MergesTheStoresOfSeveralKiosks)
{
    TestFolder folder("stats");
    const auto lines = Lines(6, 12);
    const fs::path first = folder.path() / "kiosk1.db";
    const fs::path second = folder.path() / "kiosk2.db";
    {
        Recording recording(first);
        recording.test({lines[0], lines[1], lines[2]});
    }
    {
        Recording recording(second);
        recording.test({lines[2], lines[3]});
        recording.test({lines[0], lines[4]}, 1);
    }
    StatsData data;
    muhe::stats::ReadStatsFile(first.string(), data);
    muhe::stats::ReadStatsFile(second.string(), data);
    EXPECT_EQ(data.tests.size(), 3U);
    EXPECT_EQ(data.answers.size(), 7U);
    EXPECT_EQ(data.questions.size(), 5U);
    const auto report = muhe::stats::AnalyseStats(data, {});
    std::int32_t drawn = 0;
    for (const auto& figures : report.questions) {
        drawn += figures.drawn;
        const std::uint64_t identity = data.questions[figures.question].identity;
        if (identity == muhe::stats::QuestionIdentityOfLine(lines[0]) ||
            identity == muhe::stats::QuestionIdentityOfLine(lines[2])) {
            EXPECT_EQ(figures.drawn, 2);
        }
    }
    EXPECT_EQ(drawn, 7);

    // A file that is no store is refused by name.
    muhe::test::WriteTestFile(folder.path() / "notes.db", "not a database at all, just some text");
    // ReadStatsFile throws StoreError of kind Corrupt for a file that is not a store, with the
    // file's name in the message.
    try {
        muhe::stats::ReadStatsFile((folder.path() / "notes.db").string(), data);
        FAIL() << "read a file that is no store";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.kind(), StoreError::Kind::Corrupt);
        EXPECT_NE(std::string(error.what()).find("notes.db"), std::string::npos);
    }
}

} // namespace

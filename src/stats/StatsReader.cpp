// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stats/StatsReader.h"

#include "stats/Sqlite.h"
#include "stats/StatsStore.h"

#include <climits>
#include <sqlite3.h>

namespace muhe::stats {

void ReadStatsFile(const std::string& path, StatsData& into)
{
    // Opened read-only. The busy timeout waits up to 2000 ms for a writer's lock before failing.
    Database db(path, SQLITE_OPEN_READONLY);
    sqlite3_busy_timeout(db.handle(), 2000);
    // Mapped rather than read page by page: a year's store is read whole for a report.
    db.exec("PRAGMA mmap_size=268435456");
    const std::int64_t version = db.integer("PRAGMA user_version");
    // Refuses a file whose user_version differs from kStoreVersion, or that lacks any of the four
    // tables, before anything is added to into.
    if (version != kStoreVersion || db.integer("SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                                               "('banks','questions','tests','answers')") != 4)
        throw StoreError(StoreError::Kind::Foreign,
                         path + ": not a statistics store of version " + std::to_string(kStoreVersion));
    // One read transaction, so that a recorder writing meanwhile shows one moment.
    db.exec("BEGIN");

    // The file's question ids (small numbers from 1) to indexes of the merged list.
    constexpr std::uint32_t kNone = UINT32_MAX;
    // Maps file question id to merged index, with kNone for ids the file does not use.
    std::vector<std::uint32_t> questionOf;
    {
        Statement questions(db, "SELECT id, identity, text, answers FROM questions");
        while (questions.step()) {
            const auto identity = static_cast<std::uint64_t>(questions.integer(1));
            // The identity merges questions across files. The first file holding an identity
            // supplies its text and answers, and later files only map their ids to it.
            auto [at, added] = into.questionIndex.emplace(identity, static_cast<std::uint32_t>(into.questions.size()));
            if (added) {
                StatsQuestion question;
                question.identity = identity;
                question.text = questions.bytes(2);
                const std::string answers = questions.bytes(3);
                // A bank line holds no line break, so one separates the answers.
                std::size_t from = 0;
                // Splitting on '\n': "a\nb" gives two answers, and an empty string gives one empty
                // answer.
                for (std::size_t cut; (cut = answers.find('\n', from)) != std::string::npos; from = cut + 1)
                    question.answers.push_back(answers.substr(from, cut - from));
                question.answers.push_back(answers.substr(from));
                into.questions.push_back(std::move(question));
            }
            const std::int64_t id = questions.integer(0);
            // The bound keeps questionOf at most 2^24 + 1 entries. A throw here leaves the
            // questions merged so far in into.
            if (id < 0 || id > (std::int64_t{1} << 24))
                throw StoreError(StoreError::Kind::Corrupt, path + ": a question numbered " + std::to_string(id));
            if (static_cast<std::size_t>(id) >= questionOf.size())
                questionOf.resize(static_cast<std::size_t>(id) + 1, kNone);
            questionOf[static_cast<std::size_t>(id)] = at->second;
        }
    }

    const std::size_t firstTest = into.tests.size();
    // Reserves space from the largest test id and the answer count, so the loops below append
    // without regrowing.
    into.tests.reserve(firstTest + static_cast<std::size_t>(db.integer("SELECT max(id) FROM tests")));
    into.answers.reserve(into.answers.size() + static_cast<std::size_t>(db.integer("SELECT count(*) FROM answers")));
    std::vector<std::int64_t> testIds;
    {
        Statement tests(db, "SELECT id, started, utc_offset, length, outcome, score FROM tests ORDER BY id");
        while (tests.step()) {
            StatsTest test;
            test.started = tests.integer(1);
            test.utcOffset = static_cast<std::int32_t>(tests.integer(2));
            test.length = static_cast<std::int32_t>(tests.integer(3));
            test.outcome = tests.isNull(4) ? 0 : static_cast<int>(tests.integer(4));
            test.score = static_cast<std::int32_t>(tests.integer(5));
            // A provisional value: a test with no placed answers points at the end of the answers
            // added so far.
            test.firstAnswer = static_cast<std::uint32_t>(into.answers.size());
            testIds.push_back(tests.integer(0));
            into.tests.push_back(test);
        }
    }

    // Both in the order of their tests: one walk along the two.
    Statement answers(db, "SELECT test, question, chosen, key, right, ms FROM answers ORDER BY test, position");
    std::size_t t = 0;
    bool first = true;
    while (answers.step()) {
        const std::int64_t testId = answers.integer(0);
        // testIds ascend like the answers' test column, so t only moves forward. Each advance
        // resets first, so the next test's first placed answer sets its firstAnswer.
        while (t < testIds.size() && testIds[t] < testId) {
            ++t;
            first = true;
        }
        if (t == testIds.size() || testIds[t] != testId)
            continue; // an answer without its test cannot be placed
        const std::int64_t questionId = answers.integer(1);
        if (questionId < 0 || static_cast<std::size_t>(questionId) >= questionOf.size() ||
            questionOf[static_cast<std::size_t>(questionId)] == kNone)
            continue; // an answer to a question the file does not hold
        // firstTest + t skips the tests already in into from earlier files.
        StatsTest& test = into.tests[firstTest + t];
        if (first) {
            test.firstAnswer = static_cast<std::uint32_t>(into.answers.size());
            first = false;
        }
        StatsAnswer answer;
        answer.question = questionOf[static_cast<std::size_t>(questionId)];
        answer.chosen = static_cast<std::int16_t>(answers.integer(2));
        answer.key = static_cast<std::int16_t>(answers.integer(3));
        answer.right = answers.integer(4) != 0;
        answer.milliseconds = static_cast<std::int32_t>(answers.integer(5));
        into.answers.push_back(answer);
        // Skipped answers neither count nor leave a gap, so a test's placed answers are contiguous
        // from firstAnswer.
        ++test.answerCount;
    }
    // Ends the read transaction begun after the version check.
    db.exec("COMMIT");
}

} // namespace muhe::stats

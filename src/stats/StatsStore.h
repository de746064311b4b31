// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The statistics file: one SQLite database in WAL mode with synchronous=NORMAL, so
// that a commit costs no flush and a killed program loses nothing committed (a
// power cut may lose the last commits, never the file). Each call is its own
// transaction. Every failure is a StoreError (Sqlite.h); the recorder decides what
// it means. Used from one thread.
//
// Schema (user_version 1):
//   banks(id, identity TEXT UNIQUE)                     the banks tests were drawn from
//   questions(id, identity INTEGER UNIQUE, text, answers) text and canonical answers
//                                                         (joined by line feeds), GBK
//   tests(id, started, utc_offset, bank, length, ended, outcome, score)
//       started/ended: UTC seconds; utc_offset: the kiosk's minutes east of UTC then;
//       outcome: NULL while under way or when the program ended first, else TestEnd
//   answers(test, position, question, chosen, key, right, ms) WITHOUT ROWID, keyed
//       by (test, position): chosen and key are canonical answer indexes
//       (QuestionIdentity.h), chosen -1 for no answer

#include "stats/QuestionIdentity.h"
#include "stats/Sqlite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace muhe::stats {

inline constexpr int kStoreVersion = 1;

enum class TestEnd {
    Finished = 1,  // the result was shown
    Abandoned = 2, // left alone until the idle return
    Restarted = 3, // the visitor started again
};

struct StoreLimits
{
    std::int64_t maximumAgeSeconds = 2 * 365 * 86400; // two years
    std::int64_t maximumBytes = 64 * 1024 * 1024;
};

struct AnswerRow
{
    int chosen = -1; // canonical index; -1 when none was chosen
    bool right = false;
    std::int32_t milliseconds = 0;
};

class StatsStore final
{
public:
    // Opens the file, creating it and its schema when it does not exist. A file
    // that is damaged throws Corrupt, a database of another schema or of a newer
    // version Foreign; the caller sets it aside (SetStoreAside).
    explicit StatsStore(const std::string& path);
    ~StatsStore();
    StatsStore(const StatsStore&) = delete;
    StatsStore& operator=(const StatsStore&) = delete;

    // A new test; its id for the calls below.
    std::int64_t beginTest(std::int64_t startedUtc, std::int32_t utcOffsetMinutes, std::string_view bank,
                           std::int32_t length);
    // The answer at position (1 for the first question of the test).
    void recordAnswer(std::int64_t test, std::int32_t position, const IdentifiedQuestion& question,
                      const AnswerRow& answer);
    void endTest(std::int64_t test, std::int64_t endedUtc, TestEnd how, std::int32_t score);

    // Removes every test, answer, question and bank.
    void clear();
    // Removes the tests started before now - maximumAge, then the oldest tests while
    // the file's used pages exceed maximumBytes; gives the freed pages back. Returns
    // the tests removed.
    std::int64_t trim(std::int64_t nowUtc, const StoreLimits& limits);
    // Bytes of the pages in use (the file without its free pages).
    std::int64_t usedBytes();

    // Moves the log into the file and empties it; failures are ignored (a full disk).
    void checkpoint() noexcept;

    // Several calls in one transaction, for bulk loading.
    void beginBatch();
    void commitBatch();

private:
    void prepare(const std::string& path);
    std::int64_t bankId(std::string_view identity);
    std::int64_t questionId(const IdentifiedQuestion& question);

    Database m_db;
    std::unique_ptr<Statement> m_insertTest;
    std::unique_ptr<Statement> m_insertAnswer;
    std::unique_ptr<Statement> m_endTest;
    std::unordered_map<std::uint64_t, std::int64_t> m_questionIds;
    std::unordered_map<std::string, std::int64_t> m_bankIds;
};

// Renames the file (and its -wal and -shm) to "<path>.<reason>-YYYYMMDD-HHMMSS" in
// UTC, the first such name that is free; returns the new name. Throws StoreError
// (Unwritable) when it cannot.
std::string SetStoreAside(const std::string& path, const std::string& reason, std::int64_t nowUtc);

// Writes a copy of the store at path to copyPath, as one moment of it even while a
// recorder writes, without a log beside it (so that it reads from a read-only stick),
// under a name beside copyPath first and renamed once whole: copyPath is the copy or
// is untouched. Throws StoreError (Full on a full disk).
void CopyStore(const std::string& path, const std::string& copyPath);

} // namespace muhe::stats

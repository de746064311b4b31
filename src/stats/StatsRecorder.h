// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The quiz's way in to the statistics. Every call only puts a note on a queue and
// returns (a few microseconds: bench/bench_stats); a thread of the recorder's own
// writes the notes to the store, one transaction each, so a tap never waits for the
// disk, and a kill loses at most the notes not yet written, which is the answer in
// progress.
//
// Recording never stops the quiz. A store that cannot be used is reported through
// the problem callback, once until a whole test is recorded again, and what cannot be written
// is dropped:
//  - a full disk, a lock held by another program, any other failure of a write: the
//    note is dropped and the next one tried (on a full disk after trying a
//    checkpoint that empties the log);
//  - a folder or file that cannot be written: recording waits, and the store is
//    tried again at the next test, at most once a minute;
//  - a damaged file, or a database that is not a store of ours (another schema, a
//    newer version): it is set aside (SetStoreAside, "corrupt" or "foreign") and a
//    new store begun.
// At opening and then once a day the store is trimmed (StoreLimits), on the thread.

#include "quiz/QuestionRecord.h"
#include "stats/StatsStore.h"

#include <array>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

namespace muhe::stats {

struct StatsProblem
{
    StoreError::Kind kind;
    std::string message; // the file and what went wrong, for the log
};

struct RecorderOptions
{
    std::string path;
    StoreLimits limits;
    // UTC seconds now; the system clock unless replaced.
    std::function<std::int64_t()> utcNow;
    // Minutes east of UTC of the local time at a UTC second; the system's zone unless replaced.
    std::function<std::int32_t(std::int64_t)> utcOffsetMinutes;
    // Called on the recorder's thread: must be safe to call from there.
    std::function<void(const StatsProblem&)> problem;
    std::int64_t maintenanceIntervalSeconds = 86400;
    std::int64_t retrySeconds = 60;
};

class StatsRecorder final
{
public:
    explicit StatsRecorder(RecorderOptions options);
    // Writes what is queued, then closes the store.
    ~StatsRecorder();
    StatsRecorder(const StatsRecorder&) = delete;
    StatsRecorder& operator=(const StatsRecorder&) = delete;

    // A test of `length` questions from the bank of that identity (BankIdentity) starts now.
    void beginTest(const std::string& bankIdentity, std::int32_t length);
    // The visitor chose shown answer line `chosenLine` (0 for A; -1 for none) of the
    // question up, which was right or wrong, `milliseconds` after it was shown.
    void recordAnswer(const QuestionRecord& question, int chosenLine, bool right, std::int32_t milliseconds);
    // The test ends; score out of 100 as the quiz counted it.
    void endTest(TestEnd how, std::int32_t score);

    // Removes every recorded figure ("清除统计"); waits for it. False when the store
    // could not be cleared (the problem callback says why).
    bool clear();
    // Waits until everything queued so far has been written or dropped.
    void flush();

private:
    struct Begin
    {
        std::string bank;
        std::int32_t length;
        std::int64_t utc;
        std::int32_t offset;
    };
    struct Answer
    {
        QuestionRecord question;
        int chosenLine;
        bool right;
        std::int32_t milliseconds;
    };
    struct End
    {
        TestEnd how;
        std::int32_t score;
        std::int64_t utc;
    };
    struct Clear
    {};
    struct Mark
    {};
    using Note = std::variant<Begin, Answer, End, Clear, Mark>;

    void post(Note note);
    void run();
    void write(Note& note);
    bool ensureOpen(bool retryNow);
    void failed(const StoreError& error);
    void report(const StoreError& error);

    RecorderOptions m_options;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Note> m_queue;
    std::uint64_t m_posted = 0;
    std::uint64_t m_written = 0;
    bool m_stopping = false;
    bool m_lastClear = false;

    // The thread's own.
    std::unique_ptr<StatsStore> m_store;
    std::int64_t m_lastAttempt = 0;
    bool m_attempted = false;
    std::int64_t m_nextMaintenance = 0;
    std::int64_t m_test = 0; // the store's id of the test under way; 0 when none is recorded
    std::int32_t m_position = 0;
    // When each StoreError::Kind was last reported.
    static constexpr std::int64_t kNeverReported = INT64_MIN;
    std::array<std::int64_t, 6> m_reportedAt{};

    std::thread m_thread;
};

} // namespace muhe::stats

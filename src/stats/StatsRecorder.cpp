// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stats/StatsRecorder.h"

#include <chrono>
#include <ctime>

namespace muhe::stats {
namespace {

// Whole seconds since the system clock's epoch, truncated toward zero. This is the default for
// RecorderOptions::utcNow.
std::int64_t systemUtcNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Asks the C library's zone rules about this one second, so seconds on either side of a
// daylight-saving change can give different offsets. tm_gmtoff is in seconds east of UTC, so 28800
// becomes 480 minutes.
std::int32_t systemOffsetMinutes(std::int64_t utc)
{
    const std::time_t time = static_cast<std::time_t>(utc);
    std::tm local{};
    localtime_r(&time, &local);
    return static_cast<std::int32_t>(local.tm_gmtoff / 60);
}

} // namespace

StatsRecorder::StatsRecorder(RecorderOptions options) : m_options(std::move(options))
{
    // Every kind starts as never reported, so report() lets the first error of each kind through
    // whatever the clock says.
    m_reportedAt.fill(kNeverReported);
    // The defaults are filled in before the thread starts, because run() calls utcNow at once
    // through ensureOpen.
    if (!m_options.utcNow)
        m_options.utcNow = systemUtcNow;
    if (!m_options.utcOffsetMinutes)
        m_options.utcOffsetMinutes = systemOffsetMinutes;
    m_thread = std::thread([this] { run(); });
}

StatsRecorder::~StatsRecorder()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // run() empties the queue before it looks at this flag, so notes posted before destruction
        // are still written. join() then waits until the thread has closed the store.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

// m_posted counts every note ever queued. flush() and clear() compare m_written with it to learn
// when their own note, and everything queued before it, has been handled.
void StatsRecorder::post(Note note)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(note));
        ++m_posted;
    }
    m_wake.notify_one();
}

void StatsRecorder::beginTest(const std::string& bankIdentity, std::int32_t length)
{
    const std::int64_t utc = m_options.utcNow();
    // The offset is taken for the same second as the start, so both describe one moment.
    post(Begin{bankIdentity, length, utc, m_options.utcOffsetMinutes(utc)});
}

void StatsRecorder::recordAnswer(const QuestionRecord& question, int chosenLine, bool right, std::int32_t milliseconds)
{
    post(Answer{question, chosenLine, right, milliseconds});
}

void StatsRecorder::endTest(TestEnd how, std::int32_t score)
{
    // The end time is taken when the quiz calls, not when the thread gets round to writing.
    post(End{how, score, m_options.utcNow()});
}

void StatsRecorder::flush()
{
    post(Mark{}); // also waits for the opening, which comes before any note
    std::unique_lock<std::mutex> lock(m_mutex);
    // Read under the lock after posting, so the target covers the Mark and every note queued
    // before it.
    const std::uint64_t target = m_posted;
    m_done.wait(lock, [&] { return m_written >= target; });
}

bool StatsRecorder::clear()
{
    post(Clear{});
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::uint64_t target = m_posted;
    m_done.wait(lock, [&] { return m_written >= target; });
    // The thread sets m_lastClear under the mutex before it counts the Clear as written, so the
    // value read here is that note's result.
    return m_lastClear;
}

void StatsRecorder::run()
{
    ensureOpen(true);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The lock is dropped while a note is written, so post() never waits on the disk. m_written is
    // raised after each note and all waiters are woken, because flush and clear may both be
    // waiting.
    for (;;) {
        // Wakes at least hourly, so that the daily trimming happens on an idle kiosk too.
        m_wake.wait_for(lock, std::chrono::hours(1), [&] { return m_stopping || !m_queue.empty(); });
        while (!m_queue.empty()) {
            Note note = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            write(note);
            lock.lock();
            ++m_written;
            m_done.notify_all();
        }
        // Checked only once the queue is empty, so every note posted before the destructor is
        // still written.
        if (m_stopping)
            break;
        lock.unlock();
        // Checked on every wake, and wakes come at least hourly. Because the store is already
        // open, ensureOpen(false) only trims here, and only once the trim is due.
        if (m_store && m_options.utcNow() >= m_nextMaintenance)
            ensureOpen(false); // trims
        lock.lock();
    }
    lock.unlock();
    // The store is closed on the thread that used it.
    m_store.reset();
}

// Returns whether a store is open. With retryNow false, a failed open is not tried again within
// retrySeconds. Example: with 60 seconds and a failure at 1000, a Begin at 1030 finds no store,
// and one at 1060 tries again.
bool StatsRecorder::ensureOpen(bool retryNow)
{
    const std::int64_t now = m_options.utcNow();
    if (!m_store) {
        if (m_attempted && !retryNow && now - m_lastAttempt < m_options.retrySeconds)
            return false;
        m_attempted = true;
        m_lastAttempt = now;
        // A damaged or foreign file is set aside and a new one begun, once per attempt.
        for (int attempt = 0; attempt < 2 && !m_store; ++attempt) {
            try {
                m_store = std::make_unique<StatsStore>(m_options.path);
            } catch (const StoreError& error) {
                report(error);
                const bool replace =
                    error.kind() == StoreError::Kind::Corrupt || error.kind() == StoreError::Kind::Foreign;
                if (!replace || attempt == 1)
                    return false;
                try {
                    SetStoreAside(m_options.path, error.kind() == StoreError::Kind::Corrupt ? "corrupt" : "foreign",
                                  now);
                } catch (const StoreError& asideError) {
                    report(asideError);
                    return false;
                }
            }
        }
        // Forces the trim just below, so that a store is trimmed as soon as it is opened.
        m_nextMaintenance = now; // trim right after opening
    }
    if (now >= m_nextMaintenance) {
        // The next trim is scheduled before trimming, so a trim that throws is not tried again on
        // every note.
        m_nextMaintenance = now + m_options.maintenanceIntervalSeconds;
        try {
            m_store->trim(now, m_options.limits);
        } catch (const StoreError& error) {
            failed(error);
            // failed() may have closed the store or opened a new one, so the result reports
            // whichever holds now.
            return m_store != nullptr;
        }
    }
    return true;
}

void StatsRecorder::write(Note& note)
{
    // A Mark writes nothing. flush() waits only for run() to count it.
    if (std::holds_alternative<Mark>(note))
        return;
    if (std::holds_alternative<Clear>(note)) {
        bool cleared = false;
        if (ensureOpen(true)) {
            try {
                m_store->clear();
                cleared = true;
                // The running test's row is gone, so its later answers and its End are dropped
                // until the next Begin.
                m_test = 0;
            } catch (const StoreError& error) {
                failed(error);
            }
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastClear = cleared;
        return;
    }
    if (auto* begin = std::get_if<Begin>(&note)) {
        // Reset before the open is tried, so an open that fails leaves no stale test id, and this
        // test's answers are dropped.
        m_test = 0;
        m_position = 0;
        if (!ensureOpen(false))
            return;
        try {
            m_test = m_store->beginTest(begin->utc, begin->offset, begin->bank, begin->length);

        } catch (const StoreError& error) {
            failed(error);
        }
        return;
    }
    if (auto* answer = std::get_if<Answer>(&note)) {
        // Counted even for answers that are dropped, so positions keep the asking order: the first
        // answer is 1.
        ++m_position;
        if (m_test == 0 || !m_store)
            return; // the test's start was not recorded
        const IdentifiedQuestion question = IdentifyQuestion(answer->question);
        AnswerRow row;
        // Any chosenLine outside 0 to kShownAnswers-1, such as -1, leaves row.chosen at -1 (none).
        // Otherwise the shown line is mapped to its canonical index.
        if (answer->chosenLine >= 0 && answer->chosenLine < kShownAnswers)
            row.chosen = question.canonicalOfShown[static_cast<std::size_t>(answer->chosenLine)];
        row.right = answer->right;
        row.milliseconds = answer->milliseconds;
        try {
            m_store->recordAnswer(m_test, m_position, question, row);
        } catch (const StoreError& error) {
            failed(error);
        }
        return;
    }
    if (auto* end = std::get_if<End>(&note)) {
        // Cleared before the write, so even if endTest fails, no later note is attached to this
        // test.
        const std::int64_t test = m_test;
        m_test = 0;
        if (test == 0 || !m_store)
            return;
        try {
            m_store->endTest(test, end->utc, end->how, end->score);
        } catch (const StoreError& error) {
            failed(error);
        }
    }
}

void StatsRecorder::failed(const StoreError& error)
{
    report(error);
    if (error.kind() == StoreError::Kind::Corrupt || error.kind() == StoreError::Kind::Foreign) {
        // Damaged while in use: set aside at once and begin anew.
        m_store.reset();
        // A new store has no row for the running test. ensureOpen(true) skips the retry wait so
        // the new file is begun at once.
        m_test = 0;
        try {
            SetStoreAside(m_options.path, "corrupt", m_options.utcNow());
        } catch (const StoreError& asideError) {
            report(asideError);
        }
        ensureOpen(true);
    } else if (error.kind() == StoreError::Kind::Full) {
        // The log holds many copies of the same few pages: where the file has free
        // pages for them (after trimming), moving them in and emptying the log makes
        // room for the next answers. Where it has none, this fails and changes nothing.
        if (m_store)
            m_store->checkpoint();
    } else if (error.kind() == StoreError::Kind::Unwritable) {
        // The next Begin reopens through ensureOpen(false), which is limited to one try per
        // retrySeconds.
        m_store.reset(); // tried again at a later test
        m_test = 0;
    }
}

void StatsRecorder::report(const StoreError& error)
{
    const std::int64_t now = m_options.utcNow();
    // Throttled per kind, with the enum's value as the index. With an interval of 86400, a Full
    // reported at t is silent at t+100 and reported again at t+86400.
    std::int64_t& last = m_reportedAt[static_cast<std::size_t>(error.kind())];
    if (last != kNeverReported && now - last < m_options.maintenanceIntervalSeconds)
        return;
    last = now;
    if (m_options.problem)
        m_options.problem(StatsProblem{error.kind(), error.what()});
}

} // namespace muhe::stats

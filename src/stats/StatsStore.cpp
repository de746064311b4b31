// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stats/StatsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace muhe::stats {
namespace {

// Version 1, created in one transaction.
const char* const kSchema = R"(
CREATE TABLE banks(id INTEGER PRIMARY KEY, identity TEXT NOT NULL UNIQUE);
CREATE TABLE questions(id INTEGER PRIMARY KEY, identity INTEGER NOT NULL UNIQUE,
                       text BLOB NOT NULL, answers BLOB NOT NULL);
CREATE TABLE tests(id INTEGER PRIMARY KEY, started INTEGER NOT NULL, utc_offset INTEGER NOT NULL,
                   bank INTEGER NOT NULL, length INTEGER NOT NULL,
                   ended INTEGER, outcome INTEGER, score INTEGER);
CREATE INDEX tests_by_start ON tests(started);
CREATE TABLE answers(test INTEGER NOT NULL, position INTEGER NOT NULL, question INTEGER NOT NULL,
                     chosen INTEGER NOT NULL, key INTEGER NOT NULL, right INTEGER NOT NULL,
                     ms INTEGER NOT NULL, PRIMARY KEY(test, position)) WITHOUT ROWID;
PRAGMA user_version = 1;
)";

// The statements that take a store of version `from` to from + 1; none yet.
const char* Migration(std::int64_t from)
{
    // The constructor calls this for each version from the file's up to kStoreVersion. A null
    // result makes the file Foreign.
    switch (from) {
    default:
        return nullptr;
    }
}

// Joins the answers with line feeds: {"A","B","C"} gives "A\nB\nC", and an empty list gives an
// empty string.
std::string joinAnswers(const std::vector<std::string>& answers)
{
    std::string joined;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (i > 0)
            joined += '\n'; // a bank line holds none
        joined += answers[i];
    }
    return joined;
}

bool exists(const std::string& path)
{
    struct stat info;
    // Any successful stat counts, a folder included.
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

StatsStore::StatsStore(const std::string& path) : m_db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
{
    // Another writer (a second quiz by mistake, the sqlite3 shell) is waited for
    // briefly; the recorder does this off the answer path.
    sqlite3_busy_timeout(m_db.handle(), 250);
    // Reading the header tells a database from anything else.
    const std::int64_t version = m_db.integer("PRAGMA user_version");
    // A fresh empty file has version 0 and no objects. Another program's database usually has
    // version 0 but does have objects, which is how the two are told apart.
    const std::int64_t objects = m_db.integer("SELECT count(*) FROM sqlite_master");
    if (version > kStoreVersion)
        throw StoreError(StoreError::Kind::Foreign, path + ": a statistics store of a newer version");
    if (version == 0 && objects != 0)
        throw StoreError(StoreError::Kind::Foreign, path + ": a database, but not a statistics store");
    // An existing file is judged before anything is written to it, so that one set
    // aside keeps its bytes.
    if (version > 0) {
        // All four tables must be present by name. Their columns are checked when prepare()
        // compiles its statements.
        if (m_db.integer("SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                         "('banks','questions','tests','answers')") != 4)
            throw StoreError(StoreError::Kind::Foreign, path + ": a database, but not a statistics store");
        // quick_check yields "ok" or a description of the damage, and that description goes into
        // the error message.
        const std::string check = m_db.text("PRAGMA quick_check");
        if (check != "ok")
            throw StoreError(StoreError::Kind::Corrupt, path + ": " + check);
        // Prepared before the journal mode is switched, so a file with our table names but other
        // columns is rejected as Foreign before anything is written to it.
        if (version == kStoreVersion)
            prepare(path);
    } else {
        // Only possible before the first page is written, which the log's mode does.
        m_db.exec("PRAGMA auto_vacuum=INCREMENTAL");
    }
    // Switching to WAL can fail, for instance when the folder cannot be written. That failure is
    // reported as Unwritable.
    if (m_db.text("PRAGMA journal_mode=WAL") != "wal")
        throw StoreError(StoreError::Kind::Unwritable, path + ": cannot use a write-ahead log");
    m_db.exec("PRAGMA synchronous=NORMAL");
    // The log is emptied at every checkpoint (1000 pages); keep it from staying large.
    m_db.exec("PRAGMA journal_size_limit=4194304");
    if (version == 0) {
        // The schema and its user_version are committed together. On failure the transaction is
        // rolled back, so no half schema is left behind, and the error is rethrown.
        m_db.exec("BEGIN IMMEDIATE");
        try {
            m_db.exec(kSchema);
            m_db.exec("COMMIT");
        } catch (...) {
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    // A new file starts at kStoreVersion and so needs no migration. An older file runs each step
    // in turn.
    for (std::int64_t v = version == 0 ? kStoreVersion : version; v < kStoreVersion; ++v) {
        const char* migration = Migration(v);
        if (migration == nullptr)
            throw StoreError(StoreError::Kind::Foreign, path + ": no migration from version " + std::to_string(v));
        m_db.exec(migration);
    }
    // New and migrated files are prepared here, once their tables exist.
    if (!m_insertTest)
        prepare(path);
}

// Compiles the three statements once, for reuse on every test and answer. A compile error of kind
// Other means the tables exist with other columns.
void StatsStore::prepare(const std::string& path)
{
    try {
        m_insertTest = std::make_unique<Statement>(
            m_db, "INSERT INTO tests(started, utc_offset, bank, length) VALUES(?1, ?2, ?3, ?4)");
        m_insertAnswer = std::make_unique<Statement>(
            m_db, "INSERT OR REPLACE INTO answers(test, position, question, chosen, key, right, ms) "
                  "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        // The outcome IS NULL condition makes a second end of the same test change nothing, so the
        // first outcome stays.
        m_endTest = std::make_unique<Statement>(m_db, "UPDATE tests SET ended = ?2, outcome = ?3, score = ?4 "
                                                      "WHERE id = ?1 AND outcome IS NULL");
    } catch (const StoreError& error) {
        // Our table names with other columns: a store of another program.
        if (error.kind() == StoreError::Kind::Other)
            throw StoreError(StoreError::Kind::Foreign, path + ": " + error.what());
        throw;
    }
}

StatsStore::~StatsStore() = default;

// INSERT OR IGNORE then SELECT reuses an existing row, and the result is cached until clear(). If
// the SELECT finds no row, 0 is returned and cached.
std::int64_t StatsStore::bankId(std::string_view identity)
{
    const auto found = m_bankIds.find(std::string(identity));
    if (found != m_bankIds.end())
        return found->second;
    Statement insert(m_db, "INSERT OR IGNORE INTO banks(identity) VALUES(?1)");
    insert.bindText(1, identity).run();
    Statement select(m_db, "SELECT id FROM banks WHERE identity = ?1");
    select.bindText(1, identity);
    const std::int64_t id = select.step() ? select.integer(0) : 0;
    select.reset();
    m_bankIds.emplace(std::string(identity), id);
    return id;
}

std::int64_t StatsStore::questionId(const IdentifiedQuestion& question)
{
    const auto found = m_questionIds.find(question.identity);
    if (found != m_questionIds.end())
        return found->second;
    Statement insert(m_db, "INSERT OR IGNORE INTO questions(identity, text, answers) VALUES(?1, ?2, ?3)");
    // The unsigned identity is stored through a signed cast, so 2^64-1 is stored as -1. The lookup
    // below casts the same way, so the two still match.
    insert.bind(1, static_cast<std::int64_t>(question.identity))
        .bind(2, question.text)
        .bind(3, joinAnswers(question.answers))
        .run();
    Statement select(m_db, "SELECT id FROM questions WHERE identity = ?1");
    select.bind(1, static_cast<std::int64_t>(question.identity));
    const std::int64_t id = select.step() ? select.integer(0) : 0;
    select.reset();
    m_questionIds.emplace(question.identity, id);
    return id;
}

std::int64_t StatsStore::beginTest(std::int64_t startedUtc, std::int32_t utcOffsetMinutes, std::string_view bank,
                                   std::int32_t length)
{
    // bankId may add a bank row in its own autocommit transaction, before the test's row is
    // inserted.
    const std::int64_t bank_ = bankId(bank);
    m_insertTest->bind(1, startedUtc).bind(2, utcOffsetMinutes).bind(3, bank_).bind(4, length).run();
    // Returns the rowid of the insert just made on this connection, which is the new test's id.
    return sqlite3_last_insert_rowid(m_db.handle());
}

void StatsStore::recordAnswer(std::int64_t test, std::int32_t position, const IdentifiedQuestion& question,
                              const AnswerRow& answer)
{
    // The question and the answer in one transaction: a kill leaves both or neither.
    const bool own = sqlite3_get_autocommit(m_db.handle()) != 0;
    if (own)
        m_db.exec("BEGIN IMMEDIATE");
    try {
        const std::int64_t question_ = questionId(question);
        m_insertAnswer->bind(1, test)
            .bind(2, position)
            .bind(3, question_)
            .bind(4, answer.chosen)
            .bind(5, question.key)
            .bind(6, answer.right ? 1 : 0)
            .bind(7, answer.milliseconds)
            .run();
        if (own)
            m_db.exec("COMMIT");
    } catch (...) {
        // Only a transaction opened here is rolled back. Inside a batch the transaction, and its
        // fate, stays with the caller.
        if (own) {
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            m_questionIds.erase(question.identity); // its row may have gone with the rollback
        }
        throw;
    }
}

void StatsStore::endTest(std::int64_t test, std::int64_t endedUtc, TestEnd how, std::int32_t score)
{
    // The outcome is stored as the enum's integer, 1 to 3.
    m_endTest->bind(1, test).bind(2, endedUtc).bind(3, static_cast<std::int64_t>(how)).bind(4, score).run();
}

void StatsStore::clear()
{
    m_db.exec("BEGIN IMMEDIATE");
    try {
        // Answers are deleted before the tests, and the tests before the questions and banks they
        // refer to, all in one transaction.
        m_db.exec("DELETE FROM answers; DELETE FROM tests; DELETE FROM questions; DELETE FROM banks;");
        m_db.exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // The caches are emptied only after the commit, since the cached ids no longer exist.
    // incremental_vacuum then gives the freed pages back, as the file was created with incremental
    // auto_vacuum.
    m_questionIds.clear();
    m_bankIds.clear();
    m_db.exec("PRAGMA incremental_vacuum");
}

std::int64_t StatsStore::usedBytes()
{
    // Example: 5000 pages, 1000 of them free, at 4096 bytes each gives 16384000.
    return (m_db.integer("PRAGMA page_count") - m_db.integer("PRAGMA freelist_count")) *
           m_db.integer("PRAGMA page_size");
}

std::int64_t StatsStore::trim(std::int64_t nowUtc, const StoreLimits& limits)
{
    std::int64_t removed = 0;
    // The condition's ?1 is spliced into both deletes. Each test's answers go before the test
    // itself, in one transaction. removed counts only the test rows, since sqlite3_changes reports
    // the second statement.
    auto removeWhere = [&](const char* condition, std::int64_t value) {
        const std::string tests = std::string("SELECT id FROM tests WHERE ") + condition;
        m_db.exec("BEGIN IMMEDIATE");
        try {
            Statement answers(m_db, ("DELETE FROM answers WHERE test IN (" + tests + ")").c_str());
            answers.bind(1, value).run();
            Statement testRows(m_db, ("DELETE FROM tests WHERE id IN (" + tests + ")").c_str());
            testRows.bind(1, value).run();
            removed += sqlite3_changes(m_db.handle());
            m_db.exec("COMMIT");
        } catch (...) {
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    };
    // Example: now 1700000000 with the default two years (63072000 seconds) removes the tests
    // started before 1636928000.
    removeWhere("started < ?1", nowUtc - limits.maximumAgeSeconds);
    // Oldest first, by order of recording (a kiosk's clock may have been wrong): a
    // twentieth of the tests at a time, until the pages in use fit.
    while (usedBytes() > limits.maximumBytes) {
        // Deleted pages go to the free list, so usedBytes falls on each pass even before any
        // vacuum.
        const std::int64_t count = m_db.integer("SELECT count(*) FROM tests");
        if (count == 0)
            break;
        // Example: with 1000 tests the step is 50. OFFSET 49 finds the 50th lowest id, and every
        // test up to that id is removed. Below 20 tests, they go one at a time.
        const std::int64_t step = std::max<std::int64_t>(1, count / 20);
        Statement nth(m_db, "SELECT id FROM tests ORDER BY id LIMIT 1 OFFSET ?1");
        nth.bind(1, step - 1);
        const std::int64_t last = nth.step() ? nth.integer(0) : 0;
        nth.reset();
        removeWhere("id <= ?1", last);
    }
    // Questions no longer answered are dropped only when tests were removed. The cache is emptied
    // because some of its ids are now gone.
    if (removed > 0) {
        m_db.exec("DELETE FROM questions WHERE id NOT IN (SELECT question FROM answers)");
        m_questionIds.clear();
    }
    m_db.exec("PRAGMA incremental_vacuum");
    return removed;
}

void StatsStore::checkpoint() noexcept
{
    // TRUNCATE mode moves the log into the file and truncates the log to zero bytes. The result is
    // ignored, as the declaration promises.
    sqlite3_wal_checkpoint_v2(m_db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void StatsStore::beginBatch()
{
    // recordAnswer sees this open transaction and joins it instead of beginning its own.
    m_db.exec("BEGIN IMMEDIATE");
}

void StatsStore::commitBatch()
{
    m_db.exec("COMMIT");
}

std::string SetStoreAside(const std::string& path, const std::string& reason, std::int64_t nowUtc)
{
    const std::time_t time = static_cast<std::time_t>(nowUtc);
    std::tm utc{};
    gmtime_r(&time, &utc);
    // Example: path stats.db, reason "corrupt" and now 0 give "stats.db.corrupt-19700101-000000".
    // If that name is taken, "-2", then "-3", and so on is added.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string base = path;
    base += '.';
    base += reason;
    base += '-';
    base += stamp;
    std::string target = base;
    for (int n = 2; exists(target); ++n)
        target = base + "-" + std::to_string(n);
    // A main file that is already gone (ENOENT) does not stop its -wal and -shm from being moved.
    if (std::rename(path.c_str(), target.c_str()) != 0 && errno != ENOENT)
        throw StoreError(StoreError::Kind::Unwritable,
                         path + ": cannot be set aside as " + target + ": " + std::strerror(errno));
    // The log files take the new base name, so the set-aside database still finds its log beside
    // it.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (exists(from) && std::rename(from.c_str(), (target + suffix).c_str()) != 0)
            throw StoreError(StoreError::Kind::Unwritable, from + ": cannot be set aside: " + std::strerror(errno));
    }
    return target;
}

void CopyStore(const std::string& path, const std::string& copyPath)
{
    const std::string part = copyPath + ".part";
    // A part left by an interrupted copy is removed first, since VACUUM INTO will not write over
    // an existing file.
    std::remove(part.c_str());
    try {
        {
            Database store(path, SQLITE_OPEN_READONLY);
            // VACUUM INTO reads the store inside one read transaction, so the copy is one
            // consistent moment even while a recorder commits.
            Statement(store, "VACUUM INTO ?1").bindText(1, part).run();
        }
        {
            // The copy keeps the store's WAL mode, which needs a writable folder even to be read.
            Database copy(part, SQLITE_OPEN_READWRITE);
            copy.exec("PRAGMA journal_mode=DELETE");
        }
        const int file = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
        // The copy is flushed to disk before the rename, so the name copyPath never points at
        // unsynced bytes.
        const bool synced = file >= 0 && ::fsync(file) == 0;
        // errno is saved before close() can change it.
        const int error = errno;
        if (file >= 0)
            ::close(file);
        if (!synced || std::rename(part.c_str(), copyPath.c_str()) != 0)
            throw StoreError(error == ENOSPC || errno == ENOSPC ? StoreError::Kind::Full : StoreError::Kind::Unwritable,
                             copyPath + ": " + std::strerror(synced ? errno : error));
    } catch (...) {
        // On any failure the partial copy is removed, and copyPath is left as it was.
        std::remove(part.c_str());
        throw;
    }
}

} // namespace muhe::stats

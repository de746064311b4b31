// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stats/Sqlite.h"

#include <sqlite3.h>

namespace muhe::stats {

StoreError::Kind KindOfSqliteError(int code)
{
    // Extended codes keep their primary code in the low byte, so SQLITE_IOERR_WRITE lands on the
    // SQLITE_IOERR case.
    switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StoreError::Kind::Corrupt;
    case SQLITE_FULL:
        return StoreError::Kind::Full;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return StoreError::Kind::Unwritable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError::Kind::Busy;
    // Here the full extended code is compared, which the constructor makes the connection report.
    case SQLITE_IOERR:
        // A write that found no room shows as an I/O error on some file systems.
        return (code == SQLITE_IOERR_WRITE || code == SQLITE_IOERR_FSYNC || code == SQLITE_IOERR_TRUNCATE)
                   ? StoreError::Kind::Full
                   : StoreError::Kind::Other;
    default:
        return StoreError::Kind::Other;
    }
}

Database::Database(const std::string& path, int flags) : m_path(path)
{
    // NOMUTEX opens the connection without SQLite's own mutex, so only one thread at a time may
    // use it.
    const int code = sqlite3_open_v2(path.c_str(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // A failed open can still return a handle, whose message is read before it is closed;
        // without one, only the code's generic text is left. The destructor does not run after a
        // throw from the constructor, so the close happens here.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw StoreError(KindOfSqliteError(code), path + ": " + message);
    }
    // Extended codes let KindOfSqliteError tell a failed write, fsync or truncate from other I/O
    // errors.
    sqlite3_extended_result_codes(m_db, 1);
}

Database::~Database()
{
    sqlite3_close_v2(m_db);
}

void Database::fail(int code, std::string_view what) const
{
    // The message names the file, the connection's last error and the SQL or step that failed.
    std::string message = m_path + ": " + sqlite3_errmsg(m_db) + " (";
    message += what;
    message += ")";
    throw StoreError(KindOfSqliteError(code), message);
}

void Database::exec(const char* sql)
{
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        fail(code, sql);
}

std::int64_t Database::integer(const char* sql)
{
    Statement statement(*this, sql);
    // No row gives 0; after a row the statement is reset before it is finalized.
    const std::int64_t value = statement.step() ? statement.integer(0) : 0;
    statement.reset();
    return value;
}

std::string Database::text(const char* sql)
{
    Statement statement(*this, sql);
    std::string value = statement.step() ? statement.bytes(0) : std::string();
    statement.reset();
    return value;
}

Statement::Statement(Database& db, const char* sql) : m_db(db)
{
    // A length of -1 compiles the string up to its terminating NUL; a failure throws with the SQL
    // in the message.
    const int code = sqlite3_prepare_v2(db.handle(), sql, -1, &m_statement, nullptr);
    if (code != SQLITE_OK)
        db.fail(code, sql);
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

Statement& Statement::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(m_statement, index, value);
    return *this;
}

Statement& Statement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
    return *this;
}

Statement& Statement::bind(int index, std::string_view bytes)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
    sqlite3_bind_blob64(m_statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindText(int index, std::string_view text)
{
    sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

bool Statement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    // Reset on completion and on error alike, so the same statement can be stepped again after
    // either.
    sqlite3_reset(m_statement);
    if (code != SQLITE_DONE)
        m_db.fail(code, sqlite3_sql(m_statement));
    return false;
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::string Statement::bytes(int column) const
{
    // The blob pointer is fetched before its size, the order SQLite needs; a NULL column or an
    // empty blob gives a null pointer and so an empty string.
    const void* data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

} // namespace muhe::stats

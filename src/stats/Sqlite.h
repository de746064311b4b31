// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A thin hold on SQLite for the store and the reader: a connection and prepared
// statements that close themselves, and every failure as a StoreError that says what
// kind of trouble it is, so that the recorder can decide what to do about it.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace muhe::stats {

class StoreError final : public std::runtime_error
{
public:
    enum class Kind {
        Corrupt,    // damaged, or not a database at all
        Foreign,    // a database, but not a statistics store this program knows
        Full,       // the disk is full
        Unwritable, // a read-only folder or file, no permission, the file cannot be opened
        Busy,       // another program holds the file locked
        Other,
    };
    StoreError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The kind of a SQLite result code (extended codes are reduced to their primary one).
StoreError::Kind KindOfSqliteError(int code);

class Database final
{
public:
    // flags: SQLITE_OPEN_* flags. Throws StoreError.
    Database(const std::string& path, int flags);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return m_db; }
    void exec(const char* sql);
    // The first column of the first row as an integer (0 without a row).
    std::int64_t integer(const char* sql);
    std::string text(const char* sql);
    // Throws the StoreError for a result code, with the connection's message.
    [[noreturn]] void fail(int code, std::string_view what) const;

private:
    std::string m_path;
    sqlite3* m_db = nullptr;
};

class Statement final
{
public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bindNull(int index);
    Statement& bind(int index, std::string_view bytes); // as a blob
    Statement& bindText(int index, std::string_view text);
    // True while there is a row; throws on failure. Resets itself once done.
    bool step();
    // Runs a statement that returns no row to its end.
    void run();
    void reset();

    std::int64_t integer(int column) const;
    bool isNull(int column) const;
    std::string bytes(int column) const;

private:
    Database& m_db;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace muhe::stats

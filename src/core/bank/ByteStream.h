// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace muhe {

// The bank storage's errors. Each carries the message the loader turns into its own.
class StorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A container header that is not one: wrong tag, or a length the file cannot hold.
class EInvalidOperation final : public StorageError
{
public:
    using StorageError::StorageError;
};

// A span to decrypt that is not whole blocks.
class EAESError final : public StorageError
{
public:
    using StorageError::StorageError;
};

// A stream that delivered or took fewer bytes than a block.
class EStreamError final : public StorageError
{
public:
    using StorageError::StorageError;
};

// A file that cannot be opened for reading; the message names the file.
class EFOpenError final : public StorageError
{
public:
    using StorageError::StorageError;
};

namespace storagemessages {
inline constexpr char kInvalidFileFormat[] = "Invalid file format!";
inline constexpr char kInvalidBufferSize[] = "Invalid buffer size for decryption";
inline constexpr char kStreamReadError[] = "Stream read error";
inline constexpr char kStreamWriteError[] = "Stream write error";
} // namespace storagemessages

// A growable in-memory byte stream with a position, as the bank's readers and the
// decryption pass it around. The bytes live in a std::string so that text moves out
// of it without a copy.
class ByteStream final
{
public:
    ByteStream() = default;
    explicit ByteStream(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::string& bytes() { return m_bytes; }
    const std::string& bytes() const { return m_bytes; }
    int64_t size() const { return static_cast<int64_t>(m_bytes.size()); }
    int64_t position() const { return m_position; }

    // Any position at or beyond 0 is allowed, also past the end: reads there give 0
    // bytes and a write fills the gap with zero bytes. A negative one is taken as 0.
    void seek(int64_t position) { m_position = position < 0 ? 0 : position; }

    // New bytes are zero; the position is kept even when it now lies past the end.
    void setSize(std::size_t size) { m_bytes.resize(size); }

    // Empties the stream and moves the position to 0.
    void clear()
    {
        m_bytes.clear();
        m_position = 0;
    }

    // Copies up to count bytes from the position on; returns how many came (fewer at
    // the end, 0 for a count of 0 or less) and advances by that many.
    int64_t read(void* buffer, int64_t count);

    // Writes count bytes at the position, growing the stream as needed; returns count
    // (0 for a count of 0 or less) and advances by it.
    int64_t write(const void* buffer, int64_t count);

    // Moves the bytes out and leaves the stream empty at position 0.
    std::string takeBytes();

private:
    std::string m_bytes;
    int64_t m_position = 0;
};

} // namespace muhe

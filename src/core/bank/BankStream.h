// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A bank file read piece by piece: its bytes, their decryption, and the lines of the
// plaintext. Memory stays at one piece and the line being put together, whatever the
// size of the bank.

#include "bank/Aes.h"
#include "bank/ByteStream.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace muhe {

// Bytes taken in pieces, from the first on.
class ByteSource
{
public:
    virtual ~ByteSource() = default;

    // How many bytes the source holds in all, known before the first read.
    virtual std::uint64_t size() const = 0;

    // Up to count bytes into buffer; fewer only at the end, 0 once it is reached.
    // Throws EStreamError(kStreamReadError) when the bytes cannot be read.
    virtual std::size_t read(char* buffer, std::size_t count) = 0;
};

// A regular file as a ByteSource.
class FileSource final : public ByteSource
{
public:
    // Throws EFOpenError naming the file when it is missing, no regular file, or
    // cannot be opened for reading.
    explicit FileSource(const std::string& path);

    std::uint64_t size() const override { return m_size; }
    std::size_t read(char* buffer, std::size_t count) override;

private:
    std::ifstream m_file;
    std::uint64_t m_size = 0;
};

// The plaintext of a bank file (8-byte prefix, then AES-128-ECB blocks), decrypted a
// piece at a time with the key text's first 16 bytes (a shorter text is filled with
// zero bytes). The prefix is never looked at.
class BankPlaintextReader
{
public:
    // The largest piece; also the largest read asked of the source.
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    // Checks the size before anything is read: a source of 8 bytes or fewer, or one
    // whose length behind the 8 bytes is not whole blocks, raises
    // EAESError(kInvalidBufferSize), so that no plaintext of a bad file goes out.
    BankPlaintextReader(ByteSource& source, std::string_view keyText);

    // Bytes of plaintext the whole file gives.
    std::uint64_t plaintextSize() const { return m_plaintextSize; }

    // The next piece of plaintext, whole blocks of at most kPieceBytes; empty once all
    // is read. The view is valid until the next call. A source that ends before the
    // size it gave raises EStreamError(kStreamReadError).
    std::string_view next();

private:
    void readExactly(char* buffer, std::size_t count);

    ByteSource& m_source;
    AesDecryptSchedule128 m_schedule{};
    std::uint64_t m_plaintextSize;
    std::uint64_t m_left;
    std::string m_piece;
};

// Receives the lines of a bank, in file order and untrimmed, without their breaks.
class BankLineSink
{
public:
    virtual ~BankLineSink() = default;

    // Called once before the first line with the size of the plaintext to come, so
    // that a sink may make room; the lines together are never longer.
    virtual void expect(std::uint64_t /*plaintextBytes*/) {}

    // The view is valid only during the call.
    virtual void addLine(std::string_view line) = 0;
};

// The bank's line rule (that of QuestionList::assignText) over text that comes in
// pieces: from the first byte, as long as it is not NUL, a line runs to the next CR,
// LF or NUL; then one CR and after it one LF are stepped over. A NUL at the start of
// a line or inside it ends the text: what follows is filler.
class BankLineSplitter
{
public:
    explicit BankLineSplitter(BankLineSink& sink) : m_sink(sink) {}

    void feed(std::string_view piece);

    // Hands on a last line that has no break after it.
    void finish();

    std::size_t lineCount() const { return m_lineCount; }

    // True once a NUL has ended the text, or after finish.
    bool ended() const { return m_ended; }

private:
    void emit(std::string_view tail);

    BankLineSink& m_sink;
    std::string m_partial; // the start of a line that runs on into the next piece
    bool m_skipLineFeed = false;
    bool m_ended = false;
    std::size_t m_lineCount = 0;
};

// Decrypts the bank in source and hands its lines to sink through a splitter; returns
// how many lines there were. Throws the StorageError of the reader.
std::size_t ReadBankLines(ByteSource& source, std::string_view keyText, BankLineSink& sink);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/BankStream.h"

#include "common/Files.h"

#include <cstring>

namespace muhe {

namespace {

// The prefix that comes before the first AES block; it is subtracted from the file size to get the
// plaintext size.
constexpr std::uint64_t kPrefixBytes = 8;

// NUL counts as a line end, so a line stops at filler as well as at CR or LF.
bool isLineEnd(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

} // namespace

FileSource::FileSource(const std::string& path)
{
    // A folder opens on some systems and then reports a size it cannot deliver.
    if (!FileExists(path))
        throw EFOpenError("Cannot open file \"" + path + "\". It is missing or no regular file.");
    // Opening at the end lets tellg give the size. A failed open or tellg yields -1 and throws,
    // and so does a failed seek back to the start.
    m_file.open(path, std::ios::binary | std::ios::ate);
    const std::streamoff end = m_file ? static_cast<std::streamoff>(m_file.tellg()) : -1;
    if (end < 0 || !m_file.seekg(0))
        throw EFOpenError("Cannot open file \"" + path + "\". It cannot be read.");
    m_size = static_cast<std::uint64_t>(end);
}

// A short read at the end sets eof but not bad, so gcount gives the bytes actually got. Later
// calls see eof and return 0.
std::size_t FileSource::read(char* buffer, std::size_t count)
{
    if (count == 0 || m_file.eof())
        return 0;
    m_file.read(buffer, static_cast<std::streamsize>(count));
    if (m_file.bad())
        throw EStreamError(storagemessages::kStreamReadError);
    return static_cast<std::size_t>(m_file.gcount());
}

// For example, 8+32 bytes give 32 bytes of plaintext, while 8+20 give 20, and 20 & 15 = 4 throws.
// A key text over 16 bytes is cut, and a shorter one is zero-filled.
BankPlaintextReader::BankPlaintextReader(ByteSource& source, std::string_view keyText)
    : m_source(source), m_plaintextSize(source.size() > kPrefixBytes ? source.size() - kPrefixBytes : 0),
      m_left(m_plaintextSize)
{
    if (m_plaintextSize == 0 || (m_plaintextSize & 15) != 0)
        throw EAESError(storagemessages::kInvalidBufferSize);
    uint8_t key[16] = {};
    if (!keyText.empty())
        std::memcpy(key, keyText.data(), keyText.size() < sizeof key ? keyText.size() : sizeof key);
    BuildDecryptSchedule(key, m_schedule);
    m_piece.resize(kPieceBytes);
    // The prefix is never looked at.
    readExactly(m_piece.data(), kPrefixBytes);
}

// The loop is needed because a source may return fewer bytes than asked. A 0 before count is
// reached means the source ended short of the size it gave.
void BankPlaintextReader::readExactly(char* buffer, std::size_t count)
{
    while (count > 0) {
        const std::size_t got = m_source.read(buffer, count);
        if (got == 0)
            throw EStreamError(storagemessages::kStreamReadError);
        buffer += got;
        count -= got;
    }
}

std::string_view BankPlaintextReader::next()
{
    // Since the plaintext size and kPieceBytes are both multiples of 16, each piece is whole
    // blocks. For example, 70000 bytes give 65536, then 4464, then empty.
    const std::size_t count = m_left < kPieceBytes ? static_cast<std::size_t>(m_left) : kPieceBytes;
    if (count == 0)
        return {};
    readExactly(m_piece.data(), count);
    auto* data = reinterpret_cast<uint8_t*>(m_piece.data());
    for (std::size_t offset = 0; offset < count; offset += 16)
        DecryptBlock(data + offset, data + offset, m_schedule);
    m_left -= count;
    return std::string_view(m_piece.data(), count);
}

void BankLineSplitter::emit(std::string_view tail)
{
    ++m_lineCount;
    // With no carried start, the view goes straight to the sink without a copy.
    if (m_partial.empty()) {
        m_sink.addLine(tail);
        return;
    }
    m_partial.append(tail);
    m_sink.addLine(m_partial);
    m_partial.clear();
}

void BankLineSplitter::feed(std::string_view piece)
{
    // After a NUL, every later piece is ignored.
    if (m_ended || piece.empty())
        return;
    std::size_t position = 0;
    // A CR at the end of the last piece ended its line; an LF right after it belongs to it.
    if (m_skipLineFeed) {
        m_skipLineFeed = false;
        if (piece[0] == '\n')
            position = 1;
    }
    const std::size_t size = piece.size();
    while (position < size) {
        std::size_t end = position;
        while (end < size && !isLineEnd(piece[end]))
            ++end;
        if (end == size) {
            m_partial.append(piece.substr(position));
            return;
        }
        const char breaker = piece[end];
        if (breaker == '\0') {
            // A NUL where a line would start ends the text without a line.
            if (end > position || !m_partial.empty())
                emit(piece.substr(position, end - position));
            m_ended = true;
            return;
        }
        emit(piece.substr(position, end - position));
        position = end + 1;
        if (breaker == '\r') {
            // A CR as the last byte of a piece sets the flag, so an LF opening the next piece is
            // skipped rather than read as an empty line.
            if (position == size)
                m_skipLineFeed = true;
            else if (piece[position] == '\n')
                ++position;
        }
    }
}

void BankLineSplitter::finish()
{
    // A text ending in CR LF leaves nothing carried, so no extra empty line follows.
    if (!m_ended && !m_partial.empty())
        emit({});
    m_ended = true;
}

std::size_t ReadBankLines(ByteSource& source, std::string_view keyText, BankLineSink& sink)
{
    BankPlaintextReader reader(source, keyText);
    BankLineSplitter splitter(sink);
    // The sink hears the size before any line arrives.
    sink.expect(reader.plaintextSize());
    // Behind a NUL there is only filler, which need not be read.
    while (!splitter.ended()) {
        const std::string_view piece = reader.next();
        if (piece.empty())
            break;
        splitter.feed(piece);
    }
    splitter.finish();
    return splitter.lineCount();
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/ByteStream.h"

#include <cstring>

namespace muhe {

int64_t ByteStream::read(void* buffer, int64_t count)
{
    // The position may lie past the end after a seek, so left can be negative; that, or a count of
    // 0 or less, reads nothing. With 10 bytes, position 4 and count 8, taken is 6.
    const int64_t left = size() - m_position;
    if (count <= 0 || left <= 0)
        return 0;
    const int64_t taken = count < left ? count : left;
    std::memcpy(buffer, m_bytes.data() + m_position, static_cast<std::size_t>(taken));
    m_position += taken;
    return taken;
}

int64_t ByteStream::write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    const int64_t end = m_position + count;
    // Growing by resize zero-fills any gap between the old end and a position that was set past
    // it.
    if (end > size())
        m_bytes.resize(static_cast<std::size_t>(end));
    std::memcpy(m_bytes.data() + m_position, buffer, static_cast<std::size_t>(count));
    m_position = end;
    return count;
}

std::string ByteStream::takeBytes()
{
    std::string taken = std::move(m_bytes);
    clear();
    return taken;
}

} // namespace muhe

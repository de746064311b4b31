// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "SourceRecord.h"

namespace muhe::import {

// Each call builds a fresh FieldPlaces and so walks from the field's start, which costs time
// linear in offset; to place many characters of one field, keep one FieldPlaces and ask it in
// increasing offsets.
SourcePlace Field::PlaceOf(std::size_t offset) const
{
    return FieldPlaces(*this).At(offset);
}

SourcePlace FieldPlaces::At(std::size_t offset)
{
    // A cell places every character at the cell itself, so there is no walk and the offset is
    // ignored.
    if (m_field.inCell)
        return m_field.start;
    if (offset < m_offset) { // asked backwards: start again
        m_offset = 0;
        m_escape = 0;
        m_place = m_field.start;
    }
    const std::string& text = m_field.text;
    const std::vector<std::size_t>& escapes = m_field.escapes;
    for (; m_offset < offset && m_offset < text.size(); ++m_offset) {
        const auto byte = static_cast<unsigned char>(text[m_offset]);
        // UTF-8 continuation bytes (10xxxxxx) add no column, so a multi-byte character moves the
        // column once.
        if ((byte & 0xC0u) == 0x80u)
            continue;
        while (m_escape < escapes.size() && escapes[m_escape] < m_offset)
            ++m_escape;
        // An escape at this offset stood for two source characters, so it takes one column more.
        if (m_escape < escapes.size() && escapes[m_escape] == m_offset)
            ++m_place.column;
        if (byte == '\n') {
            ++m_place.line;
            m_place.column = 1;
        } else if (!(byte == '\r' && m_offset + 1 < text.size() && text[m_offset + 1] == '\n')) {
            ++m_place.column;
        }
    }
    return m_place;
}

// Only exact multiples take a larger unit: 65536 gives "64 KiB", 1536 gives "1536 bytes", and 0
// gives "0 bytes".
std::string SizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t kKibibyte = 1024;
    if (bytes >= kKibibyte * kKibibyte && bytes % (kKibibyte * kKibibyte) == 0)
        return std::to_string(bytes / (kKibibyte * kKibibyte)) + " MiB";
    if (bytes >= kKibibyte && bytes % kKibibyte == 0)
        return std::to_string(bytes / kKibibyte) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace muhe::import

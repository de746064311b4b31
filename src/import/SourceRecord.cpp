// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "SourceRecord.h"

#include <algorithm>

namespace muhe::import {

SourcePlace Field::PlaceOf(std::size_t offset) const
{
    if (inCell)
        return start;
    SourcePlace place = start;
    auto escape = escapes.begin();
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0u) == 0x80u)
            continue;
        while (escape != escapes.end() && *escape < i)
            ++escape;
        if (escape != escapes.end() && *escape == i)
            ++place.column;
        if (byte == '\n') {
            ++place.line;
            place.column = 1;
        } else if (!(byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            ++place.column;
        }
    }
    return place;
}

} // namespace muhe::import

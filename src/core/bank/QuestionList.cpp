// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuestionList.h"

namespace muhe {

namespace {

// Walks the lines of text as the bank defines them and hands each one's bounds on.
template <typename Visit> void forEachLine(const std::string& text, Visit visit)
{
    const std::size_t size = text.size();
    std::size_t position = 0;
    while (position < size && text[position] != '\0') {
        std::size_t end = position;
        while (end < size && text[end] != '\r' && text[end] != '\n' && text[end] != '\0')
            ++end;
        visit(position, end - position);
        position = end;
        if (position < size && text[position] == '\r')
            ++position;
        if (position < size && text[position] == '\n')
            ++position;
    }
}

} // namespace

void QuestionList::assignText(std::string text)
{
    // Count first, so that the bounds take one allocation of the exact size: a
    // doubling vector would briefly hold half as much again for a large bank.
    std::size_t count = 0;
    forEachLine(text, [&count](std::size_t, std::size_t) { ++count; });

    std::vector<Line> lines;
    lines.reserve(count);
    forEachLine(text, [&lines](std::size_t offset, std::size_t length) { lines.push_back({offset, length}); });

    // Nothing above touched the list, so a failed allocation leaves it as it was.
    m_text = std::move(text);
    m_lines = std::move(lines);
}

} // namespace muhe

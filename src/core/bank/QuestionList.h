// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace muhe {

// Every line of the decrypted bank, in file order and untrimmed.
// The lines are kept as one text and the bounds of each line, so that a bank of
// a hundred megabytes costs about its own size once more, not a string per line.
class QuestionList final
{
public:
    std::size_t size() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    std::string_view at(std::size_t index) const
    {
        const Line& line = m_lines.at(index);
        return std::string_view(m_text).substr(line.offset, line.length);
    }

    void clear()
    {
        m_text.clear();
        m_text.shrink_to_fit();
        m_lines.clear();
        m_lines.shrink_to_fit();
    }

    // Room for this many bytes of line text, so that appending does not reallocate.
    void reserveText(std::uint64_t bytes) { m_text.reserve(static_cast<std::size_t>(bytes)); }

    void append(std::string_view line)
    {
        m_lines.push_back({m_text.size(), line.size()});
        m_text.append(line);
    }

    // Takes the text over and records its lines: from the first byte, as long as it
    // is not NUL, a line runs to the next CR, LF or NUL; then one CR and after it one
    // LF are stepped over. CR LF is one break, LF CR two; a final break adds no line.
    void assignText(std::string text);

private:
    struct Line
    {
        std::size_t offset;
        std::size_t length;
    };
    std::string m_text;
    std::vector<Line> m_lines;
};

} // namespace muhe

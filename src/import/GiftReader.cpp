// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "GiftReader.h"

#include "TextDecoding.h"
#include "Utf8.h"

#include <algorithm>
#include <optional>

namespace muhe::import {

namespace {

constexpr std::string_view kTrue = "\xE5\xAF\xB9";  // 对
constexpr std::string_view kFalse = "\xE9\x94\x99"; // 错

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The whole text with its line starts, so that any offset has a place.
class Placed final
{
public:
    explicit Placed(std::string text) : m_text(std::move(text))
    {
        m_lineStarts.push_back(0);
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            if (m_text[i] == '\n')
                m_lineStarts.push_back(i + 1);
        }
    }

    const std::string& Text() const { return m_text; }
    std::string& MutableText() { return m_text; }
    const std::vector<std::size_t>& LineStarts() const { return m_lineStarts; }

    // Places are asked for mostly in increasing offsets on a line (every answer of a
    // long one-line question): the count goes on from the last place asked, so that
    // naming them all takes time linear in the line.
    SourcePlace PlaceOf(std::size_t offset) const
    {
        const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
        const auto line = static_cast<std::size_t>(after - m_lineStarts.begin());
        const std::size_t start = m_lineStarts[line - 1];
        if (line != m_lastLine || offset < m_lastOffset) {
            m_lastLine = line;
            m_lastOffset = start;
            m_lastColumn = 1;
        }
        m_lastColumn += CountCharacters(std::string_view(m_text).substr(m_lastOffset, offset - m_lastOffset));
        m_lastOffset = offset;
        return {line, m_lastColumn};
    }

private:
    std::string m_text;
    std::vector<std::size_t> m_lineStarts;
    mutable std::size_t m_lastLine = 0;
    mutable std::size_t m_lastOffset = 0;
    mutable std::size_t m_lastColumn = 1;
};

// Offset of the first unescaped character of set in [from, to), or to.
std::size_t findUnescaped(std::string_view text, std::size_t from, std::size_t to, std::string_view set)
{
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (set.find(text[i]) != std::string_view::npos)
            return i;
    }
    return to;
}

class BlockReader final
{
public:
    BlockReader(const Placed& placed, MessageLog& log, const RecordSink& sink)
        : m_placed(placed), m_text(placed.Text()), m_log(log), m_sink(sink)
    {}

    void Read(std::size_t begin, std::size_t end);

private:
    Field field(std::size_t begin, std::size_t end) const;
    void note(std::size_t at, std::string kind, std::string text) const
    {
        m_log.Add(m_placed.PlaceOf(at), Level::Note, std::move(kind), std::move(text));
    }
    bool readAnswers(std::size_t begin, std::size_t end, SourceRecord& record) const;

    const Placed& m_placed;
    std::string_view m_text;
    MessageLog& m_log;
    const RecordSink& m_sink;
};

// The unescaped text of [begin, end), placed at its first character.
Field BlockReader::field(std::size_t begin, std::size_t end) const
{
    while (begin < end && isBlank(m_text[begin]))
        ++begin;
    Field result;
    result.start = m_placed.PlaceOf(begin);
    for (std::size_t i = begin; i < end; ++i) {
        char c = m_text[i];
        if (c == '\\' && i + 1 < end) {
            c = m_text[++i];
            result.escapes.push_back(result.text.size());
            if (c == 'n')
                c = ' ';
        }
        result.text += c;
    }
    return result;
}

bool BlockReader::readAnswers(std::size_t begin, std::size_t end, SourceRecord& record) const
{
    // The general feedback, "####" after the last answer, is meant for every answer:
    // the explanation. An answer's own feedback ("#" after it) is not.
    for (std::size_t hash = findUnescaped(m_text, begin, end, "#"); hash < end;
         hash = findUnescaped(m_text, hash + 1, end, "#")) {
        if (m_text.substr(hash, 4) == "####") {
            record.explanation = field(hash + 4, end);
            end = hash;
            break;
        }
    }
    const std::string_view inside = TrimBlanks(m_text.substr(begin, end - begin));
    const std::size_t question = record.place.line;
    auto skip = [&](const std::string& kind) {
        note(begin, "question skipped",
             "the question on line " + std::to_string(question) + " is " + kind +
                 "; only multiple choice and true/false come in");
        return false;
    };
    if (inside.empty())
        return skip("an essay question");
    if (inside.front() == '#')
        return skip("a numeric question");
    std::string_view truth = inside.substr(0, findUnescaped(inside, 0, inside.size(), "#"));
    truth = TrimBlanks(truth);
    if (truth == "T" || truth == "TRUE" || truth == "F" || truth == "FALSE") {
        if (truth.size() != inside.size())
            note(begin, "feedback dropped", "the feedback after # is dropped");
        for (const std::string_view answer : {kTrue, kFalse}) {
            Field cell;
            cell.text = std::string(answer);
            cell.start = m_placed.PlaceOf(begin);
            record.answers.push_back(std::move(cell));
        }
        record.form = RightAnswerForm::Index;
        record.rightIndex = truth.front() == 'T' ? 0 : 1;
        return true;
    }
    if (findUnescaped(m_text, begin, end, ">") != end &&
        m_text.substr(begin, end - begin).find("->") != std::string_view::npos)
        return skip("a matching question");

    std::size_t rights = 0;
    std::size_t wrongs = 0;
    bool weighted = false;
    bool feedback = false;
    std::size_t at = findUnescaped(m_text, begin, end, "=~");
    while (at < end) {
        const bool right = m_text[at] == '=';
        const std::size_t next = findUnescaped(m_text, at + 1, end, "=~");
        std::size_t textBegin = at + 1;
        while (textBegin < next && isBlank(m_text[textBegin]))
            ++textBegin;
        if (textBegin < next && m_text[textBegin] == '%')
            weighted = true;
        const std::size_t hash = findUnescaped(m_text, textBegin, next, "#");
        feedback = feedback || hash != next;
        if (right) {
            record.rightIndex = record.answers.size();
            ++rights;
        } else {
            ++wrongs;
        }
        record.answers.push_back(field(textBegin, hash));
        at = next;
    }
    if (wrongs == 0 && !weighted)
        return skip("a short-answer question");
    if (weighted || rights > 1)
        return skip("a question with several right answers or weights");
    if (rights == 0)
        return skip("a question without a right answer");
    if (feedback)
        note(begin, "feedback dropped", "the feedback after # is dropped; the question is kept");
    record.form = RightAnswerForm::Index;
    return true;
}

void BlockReader::Read(std::size_t begin, std::size_t end)
{
    while (begin < end && isBlank(m_text[begin]))
        ++begin;
    if (begin >= end)
        return;
    SourceRecord record;
    if (m_text.substr(begin, 2) == "::") {
        const std::size_t close = m_text.find("::", begin + 2);
        if (close != std::string_view::npos && close < end)
            begin = close + 2;
    }
    while (begin < end && isBlank(m_text[begin]))
        ++begin;
    if (m_text[begin] == '[') {
        for (const std::string_view format : {"[html]", "[moodle]", "[plain]", "[markdown]"}) {
            if (m_text.substr(begin, format.size()) == format)
                begin += format.size();
        }
    }
    const std::size_t open = findUnescaped(m_text, begin, end, "{");
    record.place = m_placed.PlaceOf(begin);
    if (open == end) {
        note(begin, "question skipped", "text without {answers} is a description, not a question; skipped");
        return;
    }
    const std::size_t close = findUnescaped(m_text, open + 1, end, "}");
    if (close == end) {
        m_log.Add(m_placed.PlaceOf(open), Level::Error, "unclosed brace", "the { of these answers is never closed",
                  "end the answers with }");
        return;
    }
    if (!TrimBlanks(m_text.substr(close + 1, end - close - 1)).empty()) {
        note(close + 1, "question skipped",
             "the question on line " + std::to_string(record.place.line) +
                 " has text after its answers (a missing-word question); only multiple choice and true/false come in");
        return;
    }
    record.question = field(begin, open);
    if (!readAnswers(open + 1, close, record))
        return;
    m_sink(std::move(record));
}

} // namespace

void GiftReader::ReadText(std::string_view text, MessageLog& log, const RecordSink& sink)
{
    Placed placed{std::string(text)};
    // Comment and category lines are blanked out in place, so that every offset keeps
    // its place; a blank line that was blank in the source ends a question.
    std::vector<bool> separates;
    const std::vector<std::size_t>& starts = placed.LineStarts();
    std::string& masked = placed.MutableText();
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const std::size_t begin = starts[line];
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 1 : masked.size();
        const std::string_view content = TrimBlanks(std::string_view(masked).substr(begin, end - begin));
        separates.push_back(content.empty());
        if (content.substr(0, 2) == "//" || content.substr(0, 10) == "$CATEGORY:")
            std::fill(masked.begin() + static_cast<std::ptrdiff_t>(begin),
                      masked.begin() + static_cast<std::ptrdiff_t>(end), ' ');
    }
    BlockReader reader(placed, log, sink);
    std::size_t blockBegin = 0;
    for (std::size_t line = 0; line < starts.size(); ++line) {
        if (!separates[line])
            continue;
        reader.Read(blockBegin, starts[line]);
        blockBegin = line + 1 < starts.size() ? starts[line + 1] : masked.size();
    }
    reader.Read(blockBegin, masked.size());
}

void GiftReader::Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const
{
    ReadText(DecodeText(bytes, m_options.encoding, log).utf8, log, sink);
}

} // namespace muhe::import

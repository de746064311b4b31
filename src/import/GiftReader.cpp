// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "GiftReader.h"

#include "ImportText.h"
#include "Pictures.h"
#include "TextDecoding.h"
#include "Utf8.h"

#include <algorithm>
#include <optional>

namespace muhe::import {

namespace {

// The two answers a true/false question is given: index 0 is right for T or TRUE, index 1 for F or
// FALSE.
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
    // No line is 0, so the first PlaceOf always starts its count at a line start.
    mutable std::size_t m_lastLine = 0;
    mutable std::size_t m_lastOffset = 0;
    mutable std::size_t m_lastColumn = 1;
};

// Offset of the first unescaped character of set in [from, to), or to.
std::size_t findUnescaped(std::string_view text, std::size_t from, std::size_t to, std::string_view set)
{
    // A backslash skips itself and the character after it, so "\=" never matches '='; a backslash
    // just before to skips past it and to is returned.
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

// An HTML picture in a question's text, <img src="…">, as Moodle writes it.
struct ImageTag
{
    // Offsets into the whole text, so the question's text can be cut around the tag.
    std::size_t begin = 0; // of "<img"
    std::size_t end = 0;   // past its ">"
    std::string source;    // the src attribute, GIFT's escapes undone
};

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    // Only the text is lowered, so prefix must be given in lower-case ASCII.
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The src of a tag's text (between "<img" and ">"), escapes undone; empty when it has none.
std::string sourceOf(std::string_view tag)
{
    for (std::size_t at = 0; at + 3 <= tag.size(); ++at) {
        // "src" must start the tag text or follow a blank, so that data-src is not taken; a match
        // without '=' after it goes on searching.
        if (!startsWithNoCase(tag.substr(at), "src") || (at > 0 && !isBlank(tag[at - 1])))
            continue;
        std::size_t i = at + 3;
        // Backslashes are passed over here because GIFT writes '=' as "\=" inside a question's
        // text.
        while (i < tag.size() && (isBlank(tag[i]) || tag[i] == '\\'))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && isBlank(tag[i]))
            ++i;
        const char quote = i < tag.size() && (tag[i] == '"' || tag[i] == '\'') ? tag[i] : '\0';
        if (quote != '\0')
            ++i;
        std::string value;
        for (; i < tag.size(); ++i) {
            const char c = tag[i];
            // A quoted value ends at its own quote, or at the tag's end when it is never closed; a
            // bare value ends at a blank or '/'.
            if (quote != '\0' ? c == quote : (isBlank(c) || c == '/'))
                break;
            if (c == '\\' && i + 1 < tag.size())
                value += tag[++i];
            else
                value += c;
        }
        return value;
    }
    return {};
}

// "%E6%A0%87.png" -> "标.png": Moodle writes a file's name in src as a URL does.
std::string percentDecoded(std::string_view text)
{
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '%' with two hex digits after it is decoded: "%E6" gives the byte 14 * 16 + 6 =
        // 230, while "%zz" stays as it is.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The <img> tags in [begin, end).
std::vector<ImageTag> imageTags(std::string_view text, std::size_t begin, std::size_t end)
{
    std::vector<ImageTag> tags;
    for (std::size_t at = begin; at + 5 <= end; ++at) {
        // "<img" must be followed by a blank, '/' or '>', so a tag such as "<image" is not taken;
        // at + 5 <= end keeps text[at + 4] in range.
        if (text[at] != '<' || !startsWithNoCase(text.substr(at + 1), "img") ||
            !(isBlank(text[at + 4]) || text[at + 4] == '/' || text[at + 4] == '>'))
            continue;
        const std::size_t close = text.find('>', at);
        // An <img with no '>' before end stops the search, and the rest stays part of the text.
        if (close == std::string_view::npos || close >= end)
            break;
        std::string source = sourceOf(text.substr(at + 4, close - at - 4));
        constexpr std::string_view kPluginFile = "@@PLUGINFILE@@/";
        // The @@PLUGINFILE@@/ prefix is dropped so that only the file's name, decoded below, is
        // left to look up.
        if (source.compare(0, kPluginFile.size(), kPluginFile) == 0)
            source.erase(0, kPluginFile.size());
        tags.push_back({at, close + 1, percentDecoded(source)});
        at = close;
    }
    return tags;
}

// Turns one block of text between separating blank lines into a SourceRecord and passes it to the
// sink only when the question is kept; each left-out block gets a note or an error instead. It
// holds references, so the Placed text, log, sink and options must outlive it.
class BlockReader final
{
public:
    BlockReader(const Placed& placed, MessageLog& log, const RecordSink& sink, const ReadOptions& options)
        : m_placed(placed), m_text(placed.Text()), m_log(log), m_sink(sink), m_options(options)
    {}

    void Read(std::size_t begin, std::size_t end);

private:
    Field field(std::size_t begin, std::size_t end) const;
    void note(std::size_t at, std::string kind, std::string text) const
    {
        m_log.Add(m_placed.PlaceOf(at), Level::Note, std::move(kind), std::move(text));
    }
    bool readAnswers(std::size_t begin, std::size_t end, SourceRecord& record) const;
    // The question's text without its pictures, which are returned.
    std::vector<ImageTag> readQuestion(std::size_t begin, std::size_t end, SourceRecord& record) const;

    const Placed& m_placed;
    std::string_view m_text;
    MessageLog& m_log;
    const RecordSink& m_sink;
    const ReadOptions& m_options;
};

// The unescaped text of [begin, end), placed at its first character.
Field BlockReader::field(std::size_t begin, std::size_t end) const
{
    // Leading blanks are skipped so that the field is placed at its first visible character;
    // trailing blanks are kept.
    while (begin < end && isBlank(m_text[begin]))
        ++begin;
    Field result;
    result.start = m_placed.PlaceOf(begin);
    for (std::size_t i = begin; i < end; ++i) {
        char c = m_text[i];
        // Each escape keeps the character after the backslash and records its offset in the
        // result: "a\=b" gives "a=b" with escapes {1}, and "\n" gives a space. A backslash at end
        // - 1 is kept as it is.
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

std::vector<ImageTag> BlockReader::readQuestion(std::size_t begin, std::size_t end, SourceRecord& record) const
{
    // Without pictures the whole text is the question; otherwise the text parts around the tags
    // are joined with single spaces and the tags are left out.
    std::vector<ImageTag> tags = imageTags(m_text, begin, end);
    if (tags.empty()) {
        record.question = field(begin, end);
        return tags;
    }
    // The text around the pictures; a part after the first is placed one blank after it.
    bool first = true;
    std::size_t from = begin;
    for (std::size_t i = 0; i <= tags.size(); ++i) {
        const std::size_t to = i < tags.size() ? tags[i].begin : end;
        if (!TrimBlanks(m_text.substr(from, to - from)).empty()) {
            Field part = field(from, to);
            if (first) {
                record.question = std::move(part);
                first = false;
            } else {
                // Escape offsets of a later part move by the text before it plus the space: "ab"
                // then "c\=d" (escape 1) gives "ab c=d" with the escape at 1 + 3 = 4.
                const std::size_t shift = record.question.text.size() + 1;
                record.question.text += ' ' + part.text;
                for (const std::size_t escape : part.escapes)
                    record.question.escapes.push_back(escape + shift);
            }
        }
        if (i < tags.size())
            from = tags[i].end;
    }
    // A question that is all pictures gets an empty text placed at its start.
    if (first)
        record.question = field(begin, begin);
    return tags;
}

bool BlockReader::readAnswers(std::size_t begin, std::size_t end, SourceRecord& record) const
{
    // The general feedback, "####" after the last answer, is meant for every answer:
    // the explanation. An answer's own feedback ("#" after it) is not.
    for (std::size_t hash = findUnescaped(m_text, begin, end, "#"); hash < end;
         hash = findUnescaped(m_text, hash + 1, end, "#")) {
        // Only an unescaped "#" run of four counts; the answers are then read up to it, so the
        // explanation never becomes an answer's feedback.
        if (m_text.substr(hash, 4) == "####") {
            record.explanation = field(hash + 4, end);
            end = hash;
            break;
        }
    }
    const std::string_view inside = TrimBlanks(m_text.substr(begin, end - begin));
    // The question's line goes into each left-out note, which is placed at the answers' start.
    const std::size_t question = record.place.line;
    // pattern: the note, with the question's line as %1.
    auto skip = [&](const char* pattern) {
        note(begin, "gift-left-out", Fill(pattern, {std::to_string(question)}));
        return false;
    };
    if (inside.empty())
        return skip(Tr("the question on line %1 is an essay question; only multiple choice and true/false come in"));
    if (inside.front() == '#')
        return skip(Tr("the question on line %1 is a numeric question; only multiple choice and true/false come in"));
    std::string_view truth = inside.substr(0, findUnescaped(inside, 0, inside.size(), "#"));
    truth = TrimBlanks(truth);
    if (truth == "T" || truth == "TRUE" || truth == "F" || truth == "FALSE") {
        // Text after the '#' makes truth shorter than inside, so "{T#well done}" keeps the
        // question and notes the lost feedback.
        if (truth.size() != inside.size())
            note(begin, "gift-text-dropped", Tr("the feedback after # is dropped"));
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
    // An unescaped '>' together with "->" anywhere in the answers marks a matching question.
    if (findUnescaped(m_text, begin, end, ">") != end &&
        m_text.substr(begin, end - begin).find("->") != std::string_view::npos)
        return skip(Tr("the question on line %1 is a matching question; only multiple choice and true/false come "
                       "in"));

    std::size_t rights = 0;
    std::size_t wrongs = 0;
    bool weighted = false;
    bool feedback = false;
    // Each answer runs from its unescaped '=' or '~' to the next one; a '%' first marks a weight,
    // and an unescaped '#' cuts off that answer's own feedback.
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
            // The last '=' seen gives the right index; with more than one the question is left out
            // below anyway.
            record.rightIndex = record.answers.size();
            ++rights;
        } else {
            ++wrongs;
        }
        record.answers.push_back(field(textBegin, hash));
        at = next;
    }
    // The order of checks picks the kind: "{=Paris =paris}" has no wrong answer and is
    // short-answer, "{=a ~b =c}" has two right ones, and "{~a ~b}" has none.
    if (wrongs == 0 && !weighted)
        return skip(Tr("the question on line %1 is a short-answer question; only multiple choice and true/false "
                       "come in"));
    if (weighted || rights > 1)
        return skip(Tr("the question on line %1 is a question with several right answers or weights; only "
                       "multiple choice and true/false come in"));
    if (rights == 0)
        return skip(Tr("the question on line %1 is a question without a right answer; only multiple choice and "
                       "true/false come in"));
    if (feedback)
        note(begin, "gift-text-dropped", Tr("the feedback after # is dropped; the question is kept"));
    record.form = RightAnswerForm::Index;
    return true;
}

void BlockReader::Read(std::size_t begin, std::size_t end)
{
    while (begin < end && isBlank(m_text[begin]))
        ++begin;
    // A block of blanks alone, such as the text after the last question or between two blank
    // lines, yields nothing.
    if (begin >= end)
        return;
    SourceRecord record;
    // A "::title::" is dropped and the question text starts after it; a title never closed inside
    // the block stays part of the text.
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
    // The place is taken after the title and format tag, so notes name the line where the
    // question's text starts.
    record.place = m_placed.PlaceOf(begin);
    if (open == end) {
        note(begin, "gift-left-out", Tr("text without {answers} is a description, not a question; skipped"));
        return;
    }
    const std::size_t close = findUnescaped(m_text, open + 1, end, "}");
    if (close == end) {
        m_log.Add(m_placed.PlaceOf(open), Level::Error, "unclosed-brace", Tr("the { of these options is never closed"),
                  Tr("end the options with }"));
        return;
    }
    // Any text after '}' other than blanks marks a missing-word question, which is left out before
    // its answers are read.
    if (!TrimBlanks(m_text.substr(close + 1, end - close - 1)).empty()) {
        note(close + 1, "gift-left-out",
             Fill(Tr("the question on line %1 has text after its options (a missing-word question); only multiple "
                     "choice and true/false come in"),
                  {std::to_string(record.place.line)}));
        return;
    }
    const std::vector<ImageTag> pictures = readQuestion(begin, open, record);
    // Pictures are checked only for a kept question, so a left-out one reports no picture error.
    if (!readAnswers(open + 1, close, record))
        return;
    // With several pictures an error is logged, no picture is taken, and the record still goes to
    // the sink.
    if (pictures.size() > 1) {
        m_log.Add(record.place, Level::Error, "two-pictures",
                  Fill(Tr("the question's text holds %1 pictures (<img>), but a question shows one"),
                       {std::to_string(pictures.size())}),
                  Tr("keep one <img> in the question's text"));
    } else if (pictures.size() == 1) {
        Field name;
        name.text = pictures.front().source;
        // The picture's name is placed at its <img> tag, so a missing file is reported there.
        name.start = m_placed.PlaceOf(pictures.front().begin);
        TakeNamedPicture(name, record, m_options, m_log);
    }
    m_sink(std::move(record));
}

} // namespace

void GiftReader::ReadText(std::string_view text, MessageLog& log, const RecordSink& sink) const
{
    // Placed copies the text so that its own copy can be blanked in place below.
    Placed placed{std::string(text)};
    // Comment and category lines are blanked out in place, so that every offset keeps
    // its place; a blank line that was blank in the source ends a question.
    std::vector<bool> separates;
    const std::vector<std::size_t>& starts = placed.LineStarts();
    std::string& masked = placed.MutableText();
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const std::size_t begin = starts[line];
        // end stops before the '\n', so blanking keeps line breaks and every line start.
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 1 : masked.size();
        const std::string_view content = TrimBlanks(std::string_view(masked).substr(begin, end - begin));
        // Whether a line separates is decided before it is blanked, so a comment line joins the
        // block after it, where Read skips its spaces.
        separates.push_back(content.empty());
        // Only lines starting with these exact prefixes after blanks are blanked; "$category:" in
        // lower case stays text.
        if (content.substr(0, 2) == "//" || content.substr(0, 10) == "$CATEGORY:")
            std::fill(masked.begin() + static_cast<std::ptrdiff_t>(begin),
                      masked.begin() + static_cast<std::ptrdiff_t>(end), ' ');
    }
    BlockReader reader(placed, log, sink, m_options);
    std::size_t blockBegin = 0;
    for (std::size_t line = 0; line < starts.size(); ++line) {
        if (!separates[line])
            continue;
        // A block runs from the line after the previous blank line up to this blank line; a run of
        // blank lines gives empty blocks that Read skips.
        reader.Read(blockBegin, starts[line]);
        blockBegin = line + 1 < starts.size() ? starts[line + 1] : masked.size();
    }
    // The text after the last blank line is the last block, so a file without a blank line is read
    // as one question.
    reader.Read(blockBegin, masked.size());
}

void GiftReader::Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const
{
    // The bytes are decoded with the options' encoding, and any decoding messages go to the same
    // log before the text is read.
    ReadText(DecodeText(bytes, m_options.encoding, log).utf8, log, sink);
}

} // namespace muhe::import

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "AikenReader.h"

#include "ImportText.h"
#include "Pictures.h"
#include "TextDecoding.h"
#include "Utf8.h"

#include <optional>

namespace muhe::import {

namespace {

// Offset of the option's text when line is "X. text" or "X) text" for the letter
// expected next, else nullopt.
std::optional<std::size_t> optionText(std::string_view line, char letter)
{
    // The letter must be exactly the one expected next, so "B." before any "A." line is not an
    // option; for "A) x" the offset is 3.
    if (line.size() < 2 || line[0] != letter || (line[1] != '.' && line[1] != ')'))
        return std::nullopt;
    std::size_t at = 2;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    // A line of only "A." gives the line's length, so its option text is empty.
    return at;
}

// Collects one question across lines and hands it to the sink only when its ANSWER line arrives;
// everything it holds is cleared after each question.
class Pending final
{
public:
    Pending(MessageLog& log, const RecordSink& sink, const ReadOptions& options)
        : m_log(log), m_sink(sink), m_options(options)
    {}

    bool Empty() const { return !m_record; }
    bool HasOptions() const { return m_record && !m_record->answers.empty(); }
    // With two options held the next letter is 'C'.
    char NextLetter() const { return static_cast<char>('A' + (m_record ? m_record->answers.size() : 0)); }

    void Question(Field&& line)
    {
        if (!m_record) {
            m_record.emplace();
            m_record->place = line.start;
            m_record->question = std::move(line);
            return;
        }
        // A question over several lines is one text.
        m_record->question.text += ' ' + line.text;
    }
    // Called only while a question is pending, which ReadText checks first.
    void Option(Field&& text) { m_record->answers.push_back(std::move(text)); }
    void Picture(Field&& name)
    {
        if (m_picture) {
            m_log.Add(m_record->place, Level::Error, "two-pictures",
                      Fill(Tr("the question has PICTURE lines on lines %1 and %2, but shows one picture"),
                           {std::to_string(m_picture->start.line), std::to_string(name.start.line)}),
                      Tr("keep one PICTURE line"));
            // The first picture is kept, but the flag stops Answer from taking either.
            m_twoPictures = true;
            return;
        }
        m_picture = std::move(name);
    }
    void Answer(Field&& letter)
    {
        m_record->rightAnswer = std::move(letter);
        m_record->form = RightAnswerForm::LetterOrText;
        if (m_picture && !m_twoPictures)
            TakeNamedPicture(*m_picture, *m_record, m_options, m_log);
        // The record is moved out, then reset clears it so the next line starts a new question.
        m_sink(std::move(*m_record));
        reset();
    }
    // At a blank line or the end: a question without its ANSWER line.
    void Abandon()
    {
        if (!m_record)
            return;
        m_log.Add(m_record->place, Level::Error, "no-answer-line",
                  Tr("the question has no ANSWER: line after its options"), Tr("add a line such as ANSWER: B"));
        reset();
    }

private:
    void reset()
    {
        m_record.reset();
        m_picture.reset();
        m_twoPictures = false;
    }

    // Pending lives only inside one ReadText call, which is given the log and sink it refers to.
    MessageLog& m_log;
    const RecordSink& m_sink;
    const ReadOptions& m_options;
    std::optional<SourceRecord> m_record;
    std::optional<Field> m_picture; // the file a PICTURE: line names
    bool m_twoPictures = false;
};

// The length of a "PICTURE:" label that starts line (also "图片：" and a full-width
// colon), else 0: an extension of Aiken, which has no pictures of its own.
std::size_t pictureLabel(std::string_view line)
{
    for (const std::string_view label :
         {std::string_view("PICTURE:"), std::string_view("PICTURE\xEF\xBC\x9A"),
          std::string_view("\xE5\x9B\xBE\xE7\x89\x87:"), std::string_view("\xE5\x9B\xBE\xE7\x89\x87\xEF\xBC\x9A")}) {
        // Lengths are in bytes, so the caller skips the label by byte offset.
        if (line.substr(0, label.size()) == label)
            return label.size();
    }
    return 0;
}

} // namespace

void AikenReader::ReadText(std::string_view text, MessageLog& log, const RecordSink& sink) const
{
    Pending pending(log, sink, m_options);
    // Blank lines are counted too, so line numbers match the file.
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // A last line without a line feed takes the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        const std::string_view line = TrimBlanks(raw);
        if (line.empty()) {
            // A blank line ends a question only once it has options; before that the lines after
            // it still join the question text.
            if (pending.HasOptions())
                pending.Abandon();
            continue;
        }
        // Indent is counted in characters, so columns are character positions, not bytes.
        const std::size_t indent = CountCharacters(raw.substr(0, static_cast<std::size_t>(line.data() - raw.data())));
        auto fieldAt = [&](std::size_t offset) {
            Field field;
            field.text = std::string(line.substr(offset));
            // For "  A. text" the indent is 2 and the option's offset 3, so its column is 6.
            field.start = {lineNumber, 1 + indent + CountCharacters(line.substr(0, offset))};
            return field;
        };
        // The label is case-sensitive; the full-width colon takes three bytes, hence 9.
        const std::size_t colon = line.substr(0, 7) == "ANSWER:"              ? 7
                                  : line.substr(0, 9) == "ANSWER\xEF\xBC\x9A" ? 9 // ANSWER：
                                                                              : 0;
        // PICTURE lines are tested first, so they never become question text or options.
        if (const std::size_t label = pictureLabel(line); label > 0) {
            if (pending.Empty()) {
                log.Add({lineNumber, 1 + indent}, Level::Error, "picture-without-question",
                        Tr("a PICTURE line without a question before it"),
                        Tr("put the PICTURE line after its question's text, before its ANSWER line"));
                continue;
            }
            std::size_t at = label;
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
                ++at;
            pending.Picture(fieldAt(at));
            continue;
        }
        if (colon > 0) {
            // An ANSWER line needs at least one option before it; a question with only text is
            // dropped as well.
            if (!pending.HasOptions()) {
                log.Add({lineNumber, 1}, Level::Error, "answer-without-options",
                        Tr("an ANSWER line without a question and its options before it"));
                pending.Abandon();
                continue;
            }
            std::size_t at = colon;
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
                ++at;
            Field letter = fieldAt(at);
            pending.Answer(std::move(letter));
            continue;
        }
        if (!pending.Empty()) {
            if (const std::optional<std::size_t> at = optionText(line, pending.NextLetter())) {
                pending.Option(fieldAt(*at));
                continue;
            }
            // After the first option any other line is reported and skipped, leaving the question
            // open for its ANSWER line.
            if (pending.HasOptions()) {
                log.Add({lineNumber, 1 + indent}, Level::Error, "not-an-option",
                        Fill(Tr("expected option %1. or the ANSWER: line"), {std::string(1, pending.NextLetter())}),
                        Tr("write the options as \"A. text\" or \"A) text\", in order"));
                continue;
            }
        }
        // Lines before the first option join the question text.
        pending.Question(fieldAt(0));
    }
    // A question still open at the end of the text is reported and dropped.
    pending.Abandon();
}

void AikenReader::Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const
{
    // The bytes are decoded to UTF-8 with the configured encoding before any line is looked at;
    // the same log is passed to the decoder.
    ReadText(DecodeText(bytes, m_options.encoding, log).utf8, log, sink);
}

} // namespace muhe::import

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "RecordBuilder.h"

#include "Gb2312Repertoire.h"
#include "Utf8.h"
#include "common/Gb2312.h"
#include "quiz/RecordWriter.h"

#include <optional>

namespace muhe::import {

namespace {

constexpr std::string_view kFullWidthOpen = "\xEF\xBC\x88";  // （
constexpr std::string_view kFullWidthClose = "\xEF\xBC\x89"; // ）

// A line break inside a cell becomes one blank.
std::string foldLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The letter a single character stands for (A-Z, either case, half or full
// width), as 0 for A.
std::optional<std::size_t> letterIndex(std::string_view text, std::size_t& length)
{
    if (text.empty())
        return std::nullopt;
    char32_t c = DecodeUtf8At(text, 0, length);
    if (c >= 0xFF21 && c <= 0xFF3A)
        c -= 0xFEE0;
    if (c >= 0xFF41 && c <= 0xFF5A)
        c -= 0xFEE0;
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    if (c < 'A' || c > 'Z')
        return std::nullopt;
    return static_cast<std::size_t>(c - 'A');
}

// Length of the prefix naming letter index at the start of text, or 0.
std::size_t prefixLength(std::string_view text, std::size_t index)
{
    std::size_t at = 0;
    bool bracketed = false;
    for (const std::string_view open : {std::string_view("("), kFullWidthOpen}) {
        if (text.substr(0, open.size()) == open) {
            at = open.size();
            bracketed = true;
        }
    }
    std::size_t length = 0;
    const std::optional<std::size_t> letter = letterIndex(text.substr(at), length);
    if (!letter || *letter != index)
        return 0;
    at += length;
    static constexpr std::string_view kAfterLetter[] = {".", "\xEF\xBC\x8E", "\xE3\x80\x81", ")", "\xEF\xBC\x89",
                                                        ":", "\xEF\xBC\x9A"};
    const std::string_view rest = text.substr(at);
    for (const std::string_view close : kAfterLetter) {
        if (rest.substr(0, close.size()) != close)
            continue;
        const bool closesBracket = close == ")" || close == kFullWidthClose;
        if (bracketed != closesBracket)
            return 0;
        return at + close.size();
    }
    return 0;
}

std::string letterName(std::size_t index)
{
    return std::string(1, static_cast<char>('A' + index));
}

// "1,3", "A C", "AC": several right answers named at once.
bool namesSeveral(std::string_view value)
{
    std::size_t names = 0;
    std::size_t i = 0;
    while (i < value.size()) {
        std::size_t length = 0;
        const char32_t c = DecodeUtf8At(value, i, length);
        const bool separator = c == ',' || c == ';' || c == ' ' || c == 0xFF0C || c == 0x3001 || c == 0xFF1B;
        std::size_t letterLength = 0;
        const bool letter =
            letterIndex(value.substr(i), letterLength) && letterIndex(value.substr(i), letterLength) < 4;
        const bool digit = c >= '1' && c <= '9';
        if (!separator && !letter && !digit)
            return false;
        names += separator ? 0 : 1;
        i += length;
    }
    return names >= 2;
}

// The answer a right answer written with its own prefix ("B.北京") stands for.
std::optional<std::size_t> prefixedAnswer(std::string_view right, const std::vector<std::string>& answers)
{
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const std::size_t length = prefixLength(right, i);
        if (length > 0 && TrimBlanks(right.substr(length)) == answers[i])
            return i;
    }
    return std::nullopt;
}

} // namespace

bool StripSourcePrefixes(std::vector<std::string>& answers)
{
    std::vector<std::size_t> lengths;
    bool any = false;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const std::size_t length = answers[i].empty() ? 0 : prefixLength(answers[i], i);
        if (!answers[i].empty() && length == 0)
            return false;
        lengths.push_back(length);
        any = any || length > 0;
    }
    if (!any)
        return false;
    for (std::size_t i = 0; i < answers.size(); ++i)
        answers[i] = std::string(TrimBlanks(std::string_view(answers[i]).substr(lengths[i])));
    return true;
}

RecordBuilder::RecordBuilder(FixOptions options, MessageLog& log) : m_options(options), m_log(log), m_fixer(options) {}

std::string RecordBuilder::cleanField(const Field& field, bool& clean)
{
    const std::string folded = foldLineBreaks(m_fixer.Apply(field, m_log, clean));
    const std::string_view trimmed = TrimBlanks(folded);
    if (!m_options.fix)
        return std::string(trimmed);
    const std::string_view wide = TrimBlanks(trimmed, true);
    if (wide.size() != trimmed.size())
        m_log.Add(field.start, Level::Fix, "blank trimmed", "full-width or no-break blanks around the text removed");
    return std::string(wide);
}

ImportedLine RecordBuilder::Build(SourceRecord&& source)
{
    ImportedLine line;
    line.file = m_log.Files().empty() ? 0 : m_log.Files().size() - 1;
    line.place = source.place;
    const std::size_t errorsBefore = m_log.Count(Level::Error);
    auto error = [&](SourcePlace place, std::string kind, std::string text, std::string suggestion = {}) {
        m_log.Add(place, Level::Error, std::move(kind), std::move(text), std::move(suggestion));
    };
    const std::size_t errorsBeforeRight = m_log.Count(Level::Error);

    bool clean = true;
    const std::string question = cleanField(source.question, clean);
    std::vector<std::string> answers;
    for (const Field& answer : source.answers) {
        answers.push_back(cleanField(answer, clean));
        line.answerPlaces.push_back(answer.start);
    }
    // Empty cells after the last answer: a question with fewer answers than columns.
    while (answers.size() > 2 && answers.back().empty()) {
        answers.pop_back();
        line.answerPlaces.pop_back();
    }
    StripSourcePrefixes(answers);

    std::string right;
    const SourcePlace rightPlace = source.rightAnswer.start;
    std::optional<std::size_t> named; // the answer the value names
    if (source.form == RightAnswerForm::Index) {
        named = source.rightIndex;
    } else {
        right = cleanField(source.rightAnswer, clean);
        std::size_t length = 0;
        const std::optional<std::size_t> letter = letterIndex(right, length);
        const std::string_view afterLetter = std::string_view(right).substr(letter ? length : 0);
        bool isText = false;
        for (const std::string& answer : answers)
            isText = isText || answer == right;
        // A-D always name an answer; a later letter does unless it is an answer's text.
        const bool isLetter = letter && (*letter < 4 || !isText) &&
                              (afterLetter.empty() || afterLetter == "." || afterLetter == "\xEF\xBC\x8E");
        const int number = right.size() == 1 && right[0] >= '0' && right[0] <= '9' ? right[0] - '0' : -1;
        if (isLetter) {
            named = *letter;
        } else if (source.form == RightAnswerForm::PositionOrText && number >= 0) {
            if (number >= 1 && static_cast<std::size_t>(number) <= answers.size()) {
                named = static_cast<std::size_t>(number - 1);
                if (isText && answers[*named] != right)
                    m_log.Add(rightPlace, Level::Warning, "right answer reads two ways",
                              "the right answer " + right + " reads as answer " + right + " (\"" + answers[*named] +
                                  "\") and as the text of another answer; answer " + right + " was taken",
                              "write the answer's text or its letter");
            } else if (!isText) {
                error(rightPlace, "right answer names no answer",
                      "the right answer " + right + " names no answer: the question has " +
                          std::to_string(answers.size()) + " answers");
            }
        } else if (const std::optional<std::size_t> prefixed = prefixedAnswer(right, answers); !isText && prefixed) {
            named = prefixed; // "B. 北京" for the answer 北京 in place B
        } else if (!isText && namesSeveral(right)) {
            error(rightPlace, "several right answers",
                  "the right answer \"" + right + "\" names several answers; the quiz judges one right answer",
                  "keep one right answer, or leave the question out");
        }
    }
    if (named && *named >= answers.size()) {
        error(rightPlace, "right answer names no answer",
              "the right answer " + letterName(*named) + " names no answer: the question has " +
                  std::to_string(answers.size()) + " answers");
        named.reset();
    }
    if (named)
        right = answers[*named];
    line.rightAnswerReported = m_log.Count(Level::Error) > errorsBeforeRight;
    const std::string explanation = cleanField(source.explanation, clean);

    // Every character was checked by the fixer, so nothing is left outside here.
    const Gb2312Repertoire& repertoire = Gb2312Repertoire::Instance();
    bool outside = false;
    BankRecord record;
    record.question = repertoire.Encode(question, outside);
    for (const std::string& answer : answers)
        record.answers.push_back(repertoire.Encode(answer, outside));
    record.rightAnswer = repertoire.Encode(right, outside);
    record.explanation = repertoire.Encode(explanation, outside);
    clean = clean && !outside;
    try {
        line.bankLine = WriteBankLine(record);
        line.written = true;
    } catch (const RecordFieldError& refused) {
        const RecordField field = refused.field();
        const Field& where = field.kind == RecordField::Kind::Question ? source.question
                             : field.kind == RecordField::Kind::Answer && field.answer < source.answers.size()
                                 ? source.answers[field.answer]
                             : field.kind == RecordField::Kind::Explanation ? source.explanation
                                                                            : source.rightAnswer;
        const std::string separator = refused.separator() == "|" ? "|" : Gb2312ToUtf8(refused.separator());
        const std::size_t at = where.text.find(separator == "|" ? std::string("|") : separator);
        const std::string what = field.kind == RecordField::Kind::Question      ? "the question"
                                 : field.kind == RecordField::Kind::Answer      ? "answer " + letterName(field.answer)
                                 : field.kind == RecordField::Kind::Explanation ? std::string("the explanation")
                                                                                : std::string("the right answer");
        if (separator == "|")
            error(where.PlaceOf(where.text.rfind('|')), "separator in a field",
                  what + " ends in |, which would join the || after it in the bank line",
                  "write another character than |");
        else
            error(at == std::string::npos ? where.start : where.PlaceOf(at), "separator in a field",
                  what + " holds \"" + separator + "\", which the bank line uses between " +
                      (separator == "||" ? "answers" : "fields"),
                  "write it another way (for example \xEF\xBD\x9C\xEF\xBD\x9C or \xE2\x96\xA1)");
    }
    line.hasError = !clean || m_log.Count(Level::Error) > errorsBefore;
    return line;
}

ImportedLine RecordBuilder::BuildBankTextLine(const Field& field)
{
    ImportedLine line;
    line.file = m_log.Files().empty() ? 0 : m_log.Files().size() - 1;
    line.place = field.start;
    bool clean = true;
    const std::string fixed = m_fixer.Apply(field, m_log, clean);
    bool outside = false;
    line.bankLine = Gb2312Repertoire::Instance().Encode(fixed, outside);
    line.written = true;
    line.hasError = !clean || outside;
    return line;
}

} // namespace muhe::import

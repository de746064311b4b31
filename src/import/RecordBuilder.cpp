// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "RecordBuilder.h"

#include "GbkRepertoire.h"
#include "ImportText.h"
#include "PictureReader.h"
#include "Utf8.h"
#include "common/Gb2312.h"
#include "quiz/RecordWriter.h"

#include <algorithm>
#include <optional>

namespace muhe::import {

namespace {

constexpr std::string_view kFullWidthOpen = "\xEF\xBC\x88";  // （
constexpr std::string_view kFullWidthClose = "\xEF\xBC\x89"; // ）

// Chinese, Japanese and Korean text is written without blanks between words, so a
// line break there is only where the cell wrapped.
bool isCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// The quiz puts its own heading "解析：" before every explanation, so an explanation
// that starts with such a label is shown with two ("解析：解释：…").
constexpr std::string_view kExplanationLabels[] = {"答案解析", "解析", "解释"};
constexpr std::string_view kLabelColons[] = {"\xEF\xBC\x9A", ":"}; // ： and :

// The bytes of text's leading label with the blanks around it and its colon, or 0.
std::size_t explanationLabelLength(std::string_view whole)
{
    // The view runs from the first non-blank of whole to its end. The length returned is measured
    // from the start of whole, so the blanks before the label are counted too. For example, "解析：
    // 北京" is 16 bytes with 6 after the trimmed rest begins, so this returns 10.
    const std::string_view text = whole.substr(static_cast<std::size_t>(TrimBlanks(whole, true).data() - whole.data()));
    // The first label followed by one of the colons decides the result; a label with no colon
    // after it is not taken.
    for (const std::string_view label : kExplanationLabels) {
        if (text.substr(0, label.size()) != label)
            continue;
        for (const std::string_view colon : kLabelColons) {
            if (text.substr(label.size(), colon.size()) != colon)
                continue;
            const std::string_view rest = text.substr(label.size() + colon.size());
            // The length covers the leading blanks, the label, the colon and the blanks after the
            // colon. It is whole's size minus the size of the trimmed rest.
            return whole.size() - TrimBlanks(rest, true).size();
        }
    }
    // No label, or a label with no colon, leaves the explanation as it is.
    return 0;
}

// Where a bank text line's fourth field starts: after its third "■", or npos.
std::size_t explanationStart(std::string_view line)
{
    constexpr std::string_view kSeparator = "\xE2\x96\xA0"; // ■
    std::size_t at = 0;
    // For "a■b■c■d" the three finds land after each "■", and the result is the index of "d". A
    // line with fewer than three separators gives npos.
    for (int separators = 0; separators < 3; ++separators) {
        at = line.find(kSeparator, at);
        if (at == std::string_view::npos)
            return std::string::npos;
        at += kSeparator.size();
    }
    return at;
}

// The character that ends text[0, end), or 0 at the start.
char32_t characterBefore(std::string_view text, std::size_t end)
{
    if (end == 0)
        return 0;
    std::size_t start = end - 1;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the last character.
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u)
        --start;
    std::size_t length = 0;
    return DecodeUtf8At(text, start, length);
}

// The line breaks inside a cell, each run of them as one: nothing between two CJK
// characters ("其简称源\n自西周" is one word), one blank anywhere else.
std::string foldLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Each pass copies the text up to the next break. It then handles the whole run of '\r'
        // and '\n' as a single break.
        const std::size_t run = text.find_first_of("\r\n", i);
        if (run == std::string_view::npos) {
            out.append(text, i);
            break;
        }
        out.append(text, i, run - i);
        const std::size_t after = text.find_first_not_of("\r\n", run);
        // A break at the start has before == 0, and a break at the end has next == 0. Neither is
        // CJK, so a blank is added there, and cleanField's trim removes it again.
        const char32_t before = characterBefore(text, run);
        std::size_t length = 0;
        const char32_t next = after == std::string_view::npos ? 0 : DecodeUtf8At(text, after, length);
        // "north\r\nsouth" becomes "north south", while a break between two CJK characters is
        // simply dropped.
        if (!(isCjk(before) && isCjk(next)))
            out += ' ';
        i = after == std::string_view::npos ? text.size() : after;
    }
    return out;
}

// The letter a single character stands for (A-Z, either case, half or full
// width), as 0 for A.
std::optional<std::size_t> letterIndex(std::string_view text, std::size_t& length)
{
    if (text.empty())
        return std::nullopt;
    // Only the first character is looked at; length receives its byte count, so callers can step
    // past it.
    char32_t c = DecodeUtf8At(text, 0, length);
    // Full-width 'Ａ'..'Ｚ' minus 0xFEE0 lands on ASCII 'A'..'Z'. Full-width lower case lands on
    // 'a'..'z' and is folded to upper case by the next step.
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
    // An optional opening bracket, ASCII or full-width, may come first. The letter after it must
    // be the one for index.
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
    // One of these marks must follow the letter. The text after the mark is not checked, so "A.北京"
    // gives 2.
    static constexpr std::string_view kAfterLetter[] = {".", "\xEF\xBC\x8E", "\xE3\x80\x81", ")", "\xEF\xBC\x89",
                                                        ":", "\xEF\xBC\x9A"};
    const std::string_view rest = text.substr(at);
    for (const std::string_view close : kAfterLetter) {
        if (rest.substr(0, close.size()) != close)
            continue;
        // Brackets must pair. "(B)" for index 1 gives 3, but "B)" and "(B." give 0.
        const bool closesBracket = close == ")" || close == kFullWidthClose;
        if (bracketed != closesBracket)
            return 0;
        return at + close.size();
    }
    return 0;
}

std::string letterName(std::size_t index)
{
    // Index 0 gives "A" and 2 gives "C"; used for option names in messages.
    return std::string(1, static_cast<char>('A' + index));
}

// "1,3", "A C", "AC": several right answers named at once.
bool namesSeveral(std::string_view value)
{
    std::size_t names = 0;
    std::size_t i = 0;
    // Every character must be a separator, a letter A-D in either case or width, or a digit 1-9.
    // Anything else means the value is not a list of names.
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
        // Only letters and digits are counted. So "A C" and "13" count two names and return true,
        // while a lone "A" returns false.
        names += separator ? 0 : 1;
        i += length;
    }
    return names >= 2;
}

// The answer a right answer written with its own prefix ("B.北京") stands for.
std::optional<std::size_t> prefixedAnswer(std::string_view right, const std::vector<std::string>& answers)
{
    // The first answer whose own prefix starts right, and whose text equals the rest of right
    // after trimming, is taken.
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const std::size_t length = prefixLength(right, i);
        if (length > 0 && TrimBlanks(right.substr(length)) == answers[i])
            return i;
    }
    return std::nullopt;
}

} // namespace

// All or nothing. If any non-empty answer lacks its position's prefix, nothing is changed and
// false is returned. For example, {"A.x","C.y"} fails because the second answer would need "B".
bool StripSourcePrefixes(std::vector<std::string>& answers)
{
    std::vector<std::size_t> lengths;
    bool any = false;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // An empty answer needs no prefix and is stripped of nothing.
        const std::size_t length = answers[i].empty() ? 0 : prefixLength(answers[i], i);
        if (!answers[i].empty() && length == 0)
            return false;
        lengths.push_back(length);
        any = any || length > 0;
    }
    // When no answer carried a prefix, there is nothing to strip. The answers stay as they are and
    // false is returned.
    if (!any)
        return false;
    // {"A.北京","B、上海",""} becomes {"北京","上海",""}, with the blanks after each prefix trimmed.
    for (std::size_t i = 0; i < answers.size(); ++i)
        answers[i] = std::string(TrimBlanks(std::string_view(answers[i]).substr(lengths[i])));
    return true;
}

// The fixer gets the same options that decide whether cleanField trims wide blanks.
RecordBuilder::RecordBuilder(FixOptions options, MessageLog& log) : m_options(options), m_log(log), m_fixer(options) {}

std::string RecordBuilder::cleanField(const Field& field, bool& clean)
{
    // The fixer runs first and may clear clean. The NUL check below looks at the unfixed
    // field.text, so the place of the first NUL found is given in source terms.
    std::string fixed = m_fixer.Apply(field, m_log, clean);
    if (const std::size_t nul = field.text.find('\0'); nul != std::string::npos) {
        m_log.Add(field.PlaceOf(nul), Level::Error, "control-character", Tr("a NUL byte would end the bank there"),
                  Tr("remove it from the cell"));
        fixed.erase(std::remove(fixed.begin(), fixed.end(), '\0'), fixed.end());
        clean = false;
    }
    // Line breaks are folded after NULs are removed, and blanks are trimmed after the folding.
    const std::string folded = foldLineBreaks(fixed);
    const std::string_view trimmed = TrimBlanks(folded);
    // Without --fix, full-width and no-break blanks at the ends stay in the text, and nothing is
    // logged.
    if (!m_options.fix)
        return std::string(trimmed);
    const std::string_view wide = TrimBlanks(trimmed, true);
    if (wide.size() != trimmed.size())
        m_log.Add(field.start, Level::Fix, "blank-trimmed",
                  Tr("full-width or no-break blanks around the text removed"));
    return std::string(wide);
}

ImportedLine RecordBuilder::Build(SourceRecord&& source)
{
    ImportedLine line;
    // The index of the file most recently added to the log, or 0 when the log has no files.
    line.file = m_log.Files().empty() ? 0 : m_log.Files().size() - 1;
    line.place = source.place;
    // Errors logged from here on, including those from the picture, make the line faulty through
    // the count taken at the end.
    const std::size_t errorsBefore = m_log.Count(Level::Error);
    auto error = [&](SourcePlace place, std::string kind, std::string text, std::string suggestion = {}) {
        m_log.Add(place, Level::Error, std::move(kind), std::move(text), std::move(suggestion));
    };

    bool clean = true;
    const std::string question = cleanField(source.question, clean);
    std::vector<std::string> answers;
    std::vector<std::size_t> sourceIndex; // of each answer in source.answers
    for (const Field& answer : source.answers) {
        answers.push_back(cleanField(answer, clean));
        // At this point the answer's index equals its index in source.answers. It keeps pointing
        // at the source cell when answers are removed later.
        sourceIndex.push_back(answers.size() - 1);
        line.answerPlaces.push_back(answer.start);
    }
    // A cell that held only its letter ("B.") is as empty as one that held nothing,
    // also where the other answers carry no letters.
    StripSourcePrefixes(answers);
    // This catches answers that are only their letter, such as "B.". StripSourcePrefixes leaves
    // them in place when the other answers carry no letters.
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (!answers[i].empty() && prefixLength(answers[i], i) == answers[i].size())
            answers[i].clear();
    }
    // Empty cells after the last answer: a question with fewer answers than columns.
    while (!answers.empty() && answers.back().empty()) {
        answers.pop_back();
        sourceIndex.pop_back();
        line.answerPlaces.pop_back();
    }
    if (question.empty())
        error(source.question.start, "empty-question", Tr("the question is empty"));
    // When the record has no answer cells at all, the error falls back to the record's own place.
    if (answers.empty() || answers.front().empty())
        error(source.answers.empty() ? source.place : source.answers.front().start, "first-answer-empty",
              Tr("option A is empty; the quiz never asks a question without a first option"),
              Tr("write the option, or leave the question out"));

    std::string right;
    const SourcePlace rightPlace = source.rightAnswer.start;
    // Said here, it is not said again by the bank's checks; what is reported about
    // the other fields does not count.
    auto rightAnswerError = [&](std::string kind, std::string text, std::string suggestion = {}) {
        error(rightPlace, std::move(kind), std::move(text), std::move(suggestion));
        line.rightAnswerReported = true;
    };
    std::optional<std::size_t> named; // the answer the value names
    // An index form gives the answer's position directly, and the text of the right-answer cell is
    // not read.
    if (source.form == RightAnswerForm::Index) {
        named = source.rightIndex;
    } else {
        right = cleanField(source.rightAnswer, clean);
        std::size_t length = 0;
        const std::optional<std::size_t> letter = letterIndex(right, length);
        const std::string_view afterLetter = std::string_view(right).substr(letter ? length : 0);
        bool isText = false;
        // isText tells whether the value is exactly one answer's text.
        for (const std::string& answer : answers)
            isText = isText || answer == right;
        // A-D always name an answer; a later letter does unless it is an answer's text.
        const bool isLetter = letter && (*letter < 4 || !isText) &&
                              (afterLetter.empty() || afterLetter == "." || afterLetter == "\xEF\xBC\x8E");
        // A single ASCII digit gives its value, and anything else gives -1. A digit is read as a
        // position only in the PositionOrText form.
        const int number = right.size() == 1 && right[0] >= '0' && right[0] <= '9' ? right[0] - '0' : -1;
        if (isLetter) {
            named = *letter;
        } else if (source.form == RightAnswerForm::PositionOrText && number >= 0) {
            // Positions count from 1, so "2" names option B. For example, "2" among {"1","3","2"}
            // takes option B, with a warning because "2" is also option C's text.
            if (number >= 1 && static_cast<std::size_t>(number) <= answers.size()) {
                named = static_cast<std::size_t>(number - 1);
                if (isText && answers[*named] != right)
                    m_log.Add(rightPlace, Level::Warning, "right-answer-ambiguous",
                              Fill(Tr("the right answer %1 reads as option %2 (\"%3\") and as the text of another "
                                      "option; option %2 was taken"),
                                   {right, letterName(*named), answers[*named]}),
                              Tr("write the option's text or its letter"));
            } else if (!isText) {
                // "0", or a digit past the last option, is an error only when the value is not
                // also an answer's text.
                rightAnswerError("no-such-answer",
                                 Fill(Tr("the right answer %1 names no option: the question has %2 options"),
                                      {right, std::to_string(answers.size())}));
            }
        } else if (const std::optional<std::size_t> prefixed = prefixedAnswer(right, answers); !isText && prefixed) {
            named = prefixed; // "B. 北京" for the answer 北京 in place B
        } else if (!isText && namesSeveral(right)) {
            rightAnswerError("several-right-answers",
                             Fill(Tr("the right answer \"%1\" names several options; the quiz judges one right "
                                     "answer"),
                                  {right}),
                             Tr("keep one right answer, or leave the question out"));
        }
    }
    // A letter past the answers, for example "D" with three options, is reported here, and right
    // keeps its written text.
    if (named && *named >= answers.size()) {
        rightAnswerError("no-such-answer", Fill(Tr("the right answer %1 names no option: the question has %2 options"),
                                                {letterName(*named), std::to_string(answers.size())}));
        named.reset();
    }
    // An empty first option was already reported above, so only later ones are reported here.
    if (named && answers[*named].empty() && *named > 0) {
        rightAnswerError("no-such-answer", Fill(Tr("the right answer %1 names an empty option"), {letterName(*named)}));
        named.reset();
    }
    // The line carries the answer's text and not its letter. When nothing was named, right keeps
    // the cleaned text as written.
    if (named)
        right = answers[*named];
    std::string explanation = cleanField(source.explanation, clean);
    const std::string_view sourceText = source.explanation.text;
    // The offset skips the source's leading blanks, which cleanField trimmed, so that offsets in
    // the cleaned explanation line up with the source text.
    dropExplanationLabel(explanation, source.explanation,
                         static_cast<std::size_t>(TrimBlanks(sourceText, true).data() - sourceText.data()));

    // An empty answer between others is left out; the right answer is kept as its
    // text, so it stays the one its letter named before the answers after it moved up.
    for (std::size_t i = answers.size(); i-- > 1;) {
        if (!answers[i].empty())
            continue;
        m_log.Add(line.answerPlaces[i], Level::Warning, "empty-answer",
                  Fill(Tr("option %1 is empty and was left out; the options after it move up"), {letterName(i)}),
                  Tr("write the option, or move the later options into its place"));
        answers.erase(answers.begin() + static_cast<std::ptrdiff_t>(i));
        sourceIndex.erase(sourceIndex.begin() + static_cast<std::ptrdiff_t>(i));
        line.answerPlaces.erase(line.answerPlaces.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // The fixer reported every character left outside; it stays itself in the line.
    const GbkRepertoire& repertoire = GbkRepertoire::Instance();
    // One flag serves all the fields; any character outside the repertoire marks the whole line.
    bool outside = false;
    BankRecord record;
    record.question = repertoire.Encode(question, outside);
    for (const std::string& answer : answers)
        record.answers.push_back(repertoire.Encode(answer, outside));
    record.rightAnswer = repertoire.Encode(right, outside);
    record.explanation = repertoire.Encode(explanation, outside);
    clean = clean && !outside;
    // With reading turned off, the line gets no picture and no picture messages.
    if (source.picture && m_readPictures)
        record.picture = StorePicture(*source.picture, line);
    try {
        line.bankLine = WriteBankLine(record);
        line.written = true;
    } catch (const RecordFieldError& refused) {
        const RecordField field = refused.field();
        // field.answer indexes the answers as left after removals. sourceIndex maps it back to the
        // cell the operator wrote.
        const std::size_t answer = field.answer < sourceIndex.size() ? sourceIndex[field.answer] : field.answer;
        const Field& where = field.kind == RecordField::Kind::Question ? source.question
                             : field.kind == RecordField::Kind::Answer && answer < source.answers.size()
                                 ? source.answers[answer]
                             : field.kind == RecordField::Kind::Explanation ? source.explanation
                                                                            : source.rightAnswer;
        // The separator comes back from the writer in GB2312. It is turned into UTF-8 so it can be
        // found in the source text.
        const std::string separator = refused.separator() == "|" ? "|" : Gb2312ToUtf8(refused.separator());
        // When the separator cannot be found in the source text, the message below falls back to
        // the field's start.
        const std::size_t at = where.text.find(separator == "|" ? std::string("|") : separator);
        const std::string what = field.kind == RecordField::Kind::Question ? std::string(Tr("the question"))
                                 : field.kind == RecordField::Kind::Answer ? Fill(Tr("option %1"), {letterName(answer)})
                                 : field.kind == RecordField::Kind::Explanation ? std::string(Tr("the explanation"))
                                                                                : std::string(Tr("the right answer"));
        // A field ending in "|" is reported at its last '|'. The error says the bank line's "||"
        // would join with it.
        if (separator == "|")
            error(where.PlaceOf(where.text.rfind('|')), "separator-in-field",
                  Fill(Tr("%1 ends in |, which would join the || after it in the bank line"), {what}),
                  Tr("write another character than |"));
        else
            error(at == std::string::npos ? where.start : where.PlaceOf(at), "separator-in-field",
                  Fill(separator == "||" ? Tr("%1 holds \"%2\", which the bank line uses between options")
                                         : Tr("%1 holds \"%2\", which the bank line uses between fields"),
                       {what, separator}),
                  Tr("write it another way (for example ｜｜ or □)"));
    }
    // A record is faulty when a fix could not be made cleanly, a character fell outside the
    // repertoire, or any error was logged while it was built.
    line.hasError = !clean || m_log.Count(Level::Error) > errorsBefore;
    return line;
}

std::string RecordBuilder::StorePicture(const SourcePicture& picture, ImportedLine& line)
{
    const std::string shown = picture.name.empty() ? std::string(Tr("of the question")) : picture.name;
    // The name made from the raw bytes, with no extension, is the cache key. The stored picture's
    // own name comes from its normalised bytes.
    const std::string source = PictureContentName(picture.bytes, "");
    if (const auto found = m_stored.find(source); found != m_stored.end()) {
        const Stored& again = found->second;
        // A picture seen before is not decoded, written or noted again; only this line's place and
        // name differ.
        line.picture = LinePicture{picture.place, picture.name, again.name, again.width, again.height, again.bytes};
        return again.name;
    }
    StoredPicture stored;
    try {
        stored = NormalisePicture(picture.bytes);
    } catch (const PictureRefused& refused) {
        // The refusal's kind decides the message and the suggestion: "damaged", "too large", or
        // any other kind.
        const bool damaged = refused.kind() == "damaged";
        m_log.Add(picture.place, Level::Error, damaged ? "picture-unreadable" : "picture-refused",
                  Fill(damaged ? Tr("the picture %1 cannot be read: %2") : Tr("the picture %1 is refused: %2"),
                       {shown, refused.what()}),
                  damaged                         ? Tr("open it in a picture viewer and save it again as JPEG or PNG")
                  : refused.kind() == "too large" ? Tr("save it smaller: a JPEG or PNG of a few megapixels")
                                                  : Tr("save it as JPEG or PNG"));
        line.hasError = true;
        // A refused picture is not cached, so it is read and reported again for each question that
        // shows it.
        return {};
    }
    std::string name = PictureContentName(stored.bytes, stored.extension);
    // Without a sink, pictures are only checked and nothing is written. If Put throws, the picture
    // is not entered into the cache.
    if (m_pictures)
        m_pictures->Put(name, stored.bytes);
    if (stored.scaled())
        m_log.Add(picture.place, Level::Note, "picture-scaled",
                  Fill(Tr("the picture %1 is stored at %2 x %3, scaled down from %4 x %5: no screen shows more"),
                       {shown, std::to_string(stored.width), std::to_string(stored.height),
                        std::to_string(stored.sourceWidth), std::to_string(stored.sourceHeight)}));
    line.picture = LinePicture{picture.place, picture.name, name, stored.width, stored.height, stored.bytes.size()};
    // The entry is made only after a successful store, so later questions reuse this name and
    // these dimensions.
    m_stored.emplace(source, Stored{name, stored.width, stored.height, stored.bytes.size()});
    return name;
}

void RecordBuilder::dropExplanationLabel(std::string& explanation, const Field& source, std::size_t sourceOffset)
{
    const std::size_t length = explanationLabelLength(explanation);
    if (length == 0)
        return;
    // The label as quoted in messages, without the blanks around it and without the characters
    // after its colon.
    const std::string_view labelled = TrimBlanks(std::string_view(explanation).substr(0, length), true);
    const std::string label(labelled);
    // The label's place: past the blanks before it, which the source has too.
    sourceOffset += static_cast<std::size_t>(labelled.data() - explanation.data());
    // When the offset falls past the source text, the message is placed at the field's start.
    const SourcePlace place = sourceOffset < source.text.size() ? source.PlaceOf(sourceOffset) : source.start;
    const std::string said =
        Fill(Tr("the explanation starts with \"%1\", and the quiz shows its own \"解析：\" before it"), {label});
    // Without --fix, only a warning is given, and the explanation keeps its label.
    if (!m_options.fix) {
        m_log.Add(place, Level::Warning, "explanation-label", said, Fill(Tr("--fix removes \"%1\""), {label}));
        return;
    }
    m_log.Add(place, Level::Fix, "explanation-label", Fill(Tr("%1; \"%2\" removed"), {said, label}));
    // Removes the label, its colon and the blanks after it.
    explanation.erase(0, length);
}

ImportedLine RecordBuilder::BuildBankTextLine(const Field& field)
{
    ImportedLine line;
    line.file = m_log.Files().empty() ? 0 : m_log.Files().size() - 1;
    line.place = field.start;
    bool clean = true;
    std::string fixed = m_fixer.Apply(field, m_log, clean);
    // The explanation is the fourth field, after the third separator.
    const std::size_t fixedStart = explanationStart(fixed);
    if (fixedStart != std::string::npos) {
        std::string explanation = fixed.substr(fixedStart);
        const std::size_t before = explanation.size();
        // The offset of the source explanation is looked up in the unfixed field text, so that
        // messages point into the source.
        dropExplanationLabel(explanation, field, explanationStart(field.text));
        // The line is rebuilt only when the label was actually removed.
        if (explanation.size() != before)
            fixed.replace(fixedStart, std::string::npos, explanation);
    }
    bool outside = false;
    line.bankLine = GbkRepertoire::Instance().Encode(fixed, outside);
    line.written = true;
    // Only the fixer and the repertoire make this line faulty. A label found in the explanation
    // gives a warning or a fix, not an error.
    line.hasError = !clean || outside;
    return line;
}

} // namespace muhe::import

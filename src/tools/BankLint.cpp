// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankLint.h"

#include "ToolText.h"
#include "common/Gb2312.h"
#include "common/Text.h"
#include "quiz/Judging.h"
#include "quiz/QuestionRecord.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace muhe::tool {

namespace {

// Matched as one two-byte unit at either end of a field by stripFullWidthSpaces.
constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

std::string quoted(const std::string& gb)
{
    // Messages quote bank text after DisplayText, so bytes it cannot convert still show as <XX>.
    return "\"" + DisplayText(gb) + "\"";
}

bool startsWithPrefix(const std::string& text)
{
    // Tries each of the first kJudgedPrefixes prefixes; compare at position 0 on a text shorter
    // than the prefix simply fails to match.
    for (std::size_t i = 0; i < kJudgedPrefixes; ++i) {
        if (text.compare(0, AnswerPrefix(i).size(), AnswerPrefix(i)) == 0)
            return true;
    }
    return false;
}

// The answer a right answer of only a prefix's letter (Ｂ) names, or kJudgedPrefixes.
std::size_t fullWidthLetter(const std::string& text)
{
    for (std::size_t i = 0; i < kJudgedPrefixes; ++i) {
        const std::string prefix = AnswerPrefix(i);
        // The prefix without its last byte is the bare letter, and the text must equal it exactly,
        // so a letter with anything around it is not taken.
        if (text == std::string_view(prefix).substr(0, prefix.size() - 1))
            return i;
    }
    return kJudgedPrefixes;
}

// Narrows a view rather than erasing from a string, so that a field of a million
// blanks takes time linear in its length.
std::string stripFullWidthSpaces(const std::string& text)
{
    std::string_view rest = TrimView(text);
    // Each pass peels at most one full-width space from each end, then the blanks TrimView
    // removes; the loop stops only after a pass that changes nothing, so layers of both kinds
    // mixed together all come off.
    for (bool changed = true; changed;) {
        const std::size_t before = rest.size();
        if (rest.substr(0, 2) == kFullWidthSpace)
            rest.remove_prefix(2);
        // The size check keeps substr from starting before the view; the leading test needs none,
        // as substr(0, 2) on a shorter view just yields fewer bytes.
        if (rest.size() >= 2 && rest.substr(rest.size() - 2) == kFullWidthSpace)
            rest.remove_suffix(2);
        rest = TrimView(rest);
        changed = rest.size() != before;
    }
    return std::string(rest);
}

// Why no shown answer is judged right, for the operator who has to mend the line.
std::string whyNeverRight(const QuestionRecord& record)
{
    // The checks run from the most certain cause to the least, and the first that fits is the one
    // given, so an earlier reason hides any later one.
    if (record.rightAnswer.empty())
        return Tr("can never be judged right: the right answer is empty");
    const std::string right0 = quoted(record.rightAnswer);
    // Only answers past the shown ones are tried here: a right answer that matches one of those is
    // told as the cause before any guess.
    for (std::size_t i = kShownAnswers; i < record.answers.size(); ++i) {
        if (IsRightAnswer(record.answers[i], record.rightAnswer))
            return Fill(Tr("can never be judged right: no option equals the right answer %1 (it matches option %2, "
                           "which is never shown)"),
                        {right0, import::AnswerLetter(i)});
    }
    // A letter where the text belongs, as answer keys write it: B or Ｂ.
    std::size_t letter = 4;
    const std::string& given = record.rightAnswer;
    // A single ASCII A to D is read as a letter directly; anything else is tried as a full-width
    // letter, which yields kJudgedPrefixes when none matches.
    if (given.size() == 1 && given[0] >= 'A' && given[0] <= 'D')
        letter = static_cast<std::size_t>(given[0] - 'A');
    else
        letter = fullWidthLetter(given);
    // The letter counts only when that answer exists and is shown, so B on a line with one answer
    // falls through to the later checks.
    if (letter < record.answers.size() && letter < std::size_t{kShownAnswers})
        return Fill(Tr("can never be judged right: no option equals the right answer %1 (a letter: write the text of "
                       "option %2, %3, instead)"),
                    {right0, import::AnswerLetter(letter), quoted(Trim(RemoveAnswerPrefixes(record.answers[letter])))});
    if (startsWithPrefix(record.rightAnswer))
        return Fill(Tr("can never be judged right: no option equals the right answer %1 (write the right answer "
                       "without its prefix Ａ. Ｂ. Ｃ. or Ｄ.)"),
                    {right0});
    // Both sides are compared with full-width spaces removed, and the answers also without
    // prefixes; if that makes them equal, the spaces were the only difference.
    const std::string right = stripFullWidthSpaces(record.rightAnswer);
    for (std::size_t i = 0; i < record.answers.size() && i < std::size_t{kShownAnswers}; ++i) {
        if (stripFullWidthSpaces(RemoveAnswerPrefixes(record.answers[i])) == right)
            return Fill(Tr("can never be judged right: no option equals the right answer %1 (a full-width space "
                           "around option %2 or the right answer spoils the match)"),
                        {right0, import::AnswerLetter(i)});
    }
    // Reached when no particular cause was found; the message still quotes the right answer.
    return Fill(Tr("can never be judged right: no option equals the right answer %1"), {right0});
}

} // namespace

std::string DisplayText(const std::string& gb)
{
    const std::string_view text(gb);
    std::string shown;
    std::size_t from = 0;
    // Each pass converts the rest; on failure the bytes before error.offset() are converted, the
    // byte at that offset is written as <XX> in hex, and conversion resumes just after it. The
    // loop ends only when a remaining tail converts whole, so each bad byte costs one more pass.
    for (;;) {
        const std::string_view rest = text.substr(from);
        try {
            return shown + Gb18030ToUtf8(rest);
        } catch (const EncodingError& error) {
            // Room for the four characters of <XX> and the terminating zero.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "<%02X>", static_cast<unsigned char>(rest[error.offset()]));
            shown += Gb18030ToUtf8(rest.substr(0, error.offset()));
            shown += escaped;
            from += error.offset() + 1;
        }
    }
}

void LineReporter::Report(import::Level level, std::string kind, std::string text, std::optional<std::size_t> answer)
{
    // An answer index past answerPlaces falls back to the line's place, so a check may name an
    // answer whose place the import did not record.
    const import::SourcePlace place =
        answer && *answer < m_line.answerPlaces.size() ? m_line.answerPlaces[*answer] : m_line.place;
    m_log.AddTo(m_line.file, place, level, std::move(kind), std::move(text));
    // Sticky: a later warning never clears an error already set on the line.
    m_line.hasError = m_line.hasError || level == import::Level::Error;
}

void LintBankLines(std::vector<import::ImportedLine>& lines, import::MessageLog& log, const LineNamer& nameOf)
{
    using import::Level;
    // nameOf when given, else RecordName of the other line's place.
    const auto named = [&](const import::ImportedLine& line) {
        return nameOf ? nameOf(line) : import::RecordName(line.place);
    };
    // The same stem with other answers is another question (下列四组字中… asks many);
    // only a question whose answers are the same as well is asked twice.
    std::unordered_map<std::string, std::size_t> firstLineOfQuestion;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        import::ImportedLine& line = lines[index];
        // Lines not written get no messages and never enter the duplicate map, so they are never
        // named as an earlier copy.
        if (!line.written)
            continue;
        LineReporter reporter(log, line);
        const auto report = [&reporter](Level level, const char* kind, std::string text,
                                        std::optional<std::size_t> answer = std::nullopt) {
            reporter.Report(level, kind, std::move(text), answer);
        };

        const std::string& bankLine = line.bankLine;
        const QuestionRecord record = ParseQuestionRecord(bankLine);
        // An empty line and one with too few fields stop here, before the duplicate check, so
        // neither is ever taken as a question asked twice.
        if (Trim(bankLine).empty()) {
            report(Level::Error, "cannot-be-shown", Tr("cannot be shown: the line is empty"));
            continue;
        }
        if (record.status == RecordStatus::TooFewFields) {
            report(Level::Error, "cannot-be-shown",
                   Tr("cannot be shown: it needs three fields, question■options■right answer"));
            continue;
        }

        // A "■" inside the explanation ends it there: the rest is never shown.
        ByteList fields;
        const std::size_t fieldCount =
            static_cast<std::size_t>(SplitAtCharacters(Trim(bankLine), kFieldSeparator, fields, 0));
        if (fieldCount > 5 || record.badPicture)
            report(Level::Warning, "too-many-fields",
                   Fill(Tr("has %1 fields; the explanation is the fourth, and the text after its ■ is never shown (a "
                           "fifth field names a picture only as a bank names it, by the SHA-256 of its content)"),
                        {std::to_string(fieldCount)}));

        std::vector<std::string> texts; // the answers as the player reads them
        // The key is the question followed by each answer as the player reads it, each after
        // kAnswerSeparator, so answers that differ only in prefix or surrounding blanks give the
        // same key.
        std::string key = record.question;
        for (const std::string& answer : record.answers) {
            texts.push_back(Trim(RemoveAnswerPrefixes(answer)));
            key += std::string(kAnswerSeparator) + texts.back();
        }
        // emplace keeps the first index for a key, so every later copy names the first line, not
        // the one just before it.
        const auto [earlier, isNew] = firstLineOfQuestion.emplace(key, index);
        if (!isNew)
            report(Level::Warning, "same-question",
                   Fill(Tr("asks the same question with the same options as %1"), {named(lines[earlier->second])}));

        // This comes after the duplicate check, so a line with too few answers can still be
        // reported as a repeat.
        if (record.status == RecordStatus::TooFewAnswers) {
            report(Level::Error, "cannot-be-shown",
                   Tr("cannot be shown: it needs at least two options separated by ||"));
            continue;
        }
        // An answer that is only its prefix ("Ａ.") is as empty as one without it.
        if (!CanBeAnswered(bankLine)) {
            // The quiz takes no answer while the first answer line is empty, so it never asks such a line.
            report(Level::Error, "first-answer-empty",
                   Tr("cannot be answered: option A is empty, and the quiz never asks such a question"), 0);
            continue;
        }
        if (record.answers.size() > std::size_t{kShownAnswers})
            report(Level::Warning, "too-many-answers",
                   Fill(Tr("has %1 options; only the first four are shown (|| always starts a new option, so an "
                           "option cannot hold ||)"),
                        {std::to_string(record.answers.size())}));

        bool canBeRight = false;
        // Only shown answers are judged; texts holds one entry per answer, so indexing it by i
        // stays in range.
        const std::size_t shown = std::min(record.answers.size(), std::size_t{kShownAnswers});
        for (std::size_t i = 0; i < shown; ++i) {
            // An empty answer line takes no click.
            if (texts[i].empty()) {
                report(Level::Warning, "empty-answer",
                       record.answers[i].empty()
                           ? Fill(Tr("option %1 is empty and cannot be chosen"), {import::AnswerLetter(i)})
                           : Fill(Tr("option %1 is empty: the screen shows only its letter %2"),
                                  {import::AnswerLetter(i), quoted(record.answers[i])}),
                       i);
                continue;
            }
            canBeRight = canBeRight || IsRightAnswer(record.answers[i], record.rightAnswer);
            // Each option is compared with every earlier one and reported once, against the first
            // equal: with A, B and C all equal, B names A and C names A.
            for (std::size_t j = 0; j < i; ++j) {
                if (texts[j] == texts[i]) {
                    report(Level::Error, "equal-answers",
                           Fill(Tr("options %1 and %2 are equal (%3): both would count as right, or neither"),
                                {import::AnswerLetter(j), import::AnswerLetter(i), quoted(texts[i])}),
                           i);
                    break;
                }
            }
        }
        // Only when no shown, non-empty option matches; a right answer the import already reported
        // is not reported twice.
        if (!canBeRight && !line.rightAnswerReported)
            report(Level::Error, "never-right", whyNeverRight(record));
    }
}

} // namespace muhe::tool

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankLint.h"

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

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

std::string quoted(const std::string& gb)
{
    return "\"" + DisplayText(gb) + "\"";
}

bool startsWithPrefix(const std::string& text)
{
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
    for (bool changed = true; changed;) {
        const std::size_t before = rest.size();
        if (rest.substr(0, 2) == kFullWidthSpace)
            rest.remove_prefix(2);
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
    if (record.rightAnswer.empty())
        return "can never be judged right: the right answer is empty";
    std::string text = "can never be judged right: no answer equals the right answer " + quoted(record.rightAnswer);
    for (std::size_t i = kShownAnswers; i < record.answers.size(); ++i) {
        if (IsRightAnswer(record.answers[i], record.rightAnswer))
            return text + " (it matches answer " + std::to_string(i + 1) + ", which is never shown)";
    }
    // A letter where the text belongs, as answer keys write it: B or Ｂ.
    std::size_t letter = 4;
    const std::string& right0 = record.rightAnswer;
    if (right0.size() == 1 && right0[0] >= 'A' && right0[0] <= 'D')
        letter = static_cast<std::size_t>(right0[0] - 'A');
    else
        letter = fullWidthLetter(right0);
    if (letter < record.answers.size() && letter < std::size_t{kShownAnswers})
        return text + " (a letter: write the text of answer " + std::to_string(letter + 1) + ", " +
               quoted(Trim(RemoveAnswerPrefixes(record.answers[letter]))) + ", instead)";
    if (startsWithPrefix(record.rightAnswer))
        return text + " (write the right answer without its prefix \xEF\xBC\xA1. \xEF\xBC\xA2. \xEF\xBC\xA3. or "
                      "\xEF\xBC\xA4.)";
    const std::string right = stripFullWidthSpaces(record.rightAnswer);
    for (std::size_t i = 0; i < record.answers.size() && i < std::size_t{kShownAnswers}; ++i) {
        if (stripFullWidthSpaces(RemoveAnswerPrefixes(record.answers[i])) == right)
            return text + " (a full-width space around answer " + std::to_string(i + 1) +
                   " or the right answer spoils the match)";
    }
    return text;
}

} // namespace

std::string DisplayText(const std::string& gb)
{
    const std::string_view text(gb);
    std::string shown;
    std::size_t from = 0;
    for (;;) {
        const std::string_view rest = text.substr(from);
        try {
            return shown + Gb18030ToUtf8(rest);
        } catch (const EncodingError& error) {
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
    const import::SourcePlace place =
        answer && *answer < m_line.answerPlaces.size() ? m_line.answerPlaces[*answer] : m_line.place;
    m_log.AddTo(m_line.file, place, level, std::move(kind), std::move(text));
    m_line.hasError = m_line.hasError || level == import::Level::Error;
}

void LintBankLines(std::vector<import::ImportedLine>& lines, import::MessageLog& log, const LineNamer& nameOf)
{
    using import::Level;
    const auto named = [&](const import::ImportedLine& line) {
        return nameOf ? nameOf(line) : import::RecordName(line.place);
    };
    // The same stem with other answers is another question (下列四组字中… asks many);
    // only a question whose answers are the same as well is asked twice.
    std::unordered_map<std::string, std::size_t> firstLineOfQuestion;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        import::ImportedLine& line = lines[index];
        if (!line.written)
            continue;
        LineReporter reporter(log, line);
        const auto report = [&reporter](Level level, const char* kind, std::string text,
                                        std::optional<std::size_t> answer = std::nullopt) {
            reporter.Report(level, kind, std::move(text), answer);
        };

        const std::string& bankLine = line.bankLine;
        const QuestionRecord record = ParseQuestionRecord(bankLine);
        if (Trim(bankLine).empty()) {
            report(Level::Error, "cannot be shown", "cannot be shown: the line is empty");
            continue;
        }
        if (record.status == RecordStatus::TooFewFields) {
            report(Level::Error, "cannot be shown",
                   "cannot be shown: it needs three fields, question\xE2\x96\xA0"
                   "answers\xE2\x96\xA0right answer");
            continue;
        }

        // A "■" inside the explanation ends it there: the rest is never shown.
        ByteList fields;
        const std::size_t fieldCount =
            static_cast<std::size_t>(SplitAtCharacters(Trim(bankLine), kFieldSeparator, fields, 0));
        if (fieldCount > 5 || record.badPicture)
            report(Level::Warning, "more than four fields",
                   "has " + std::to_string(fieldCount) +
                       " fields; the explanation is the fourth, and the text after its \xE2\x96\xA0 is never shown "
                       "(a fifth field names a picture only as a bank names it, by the SHA-256 of its content)");

        std::vector<std::string> texts; // the answers as the player reads them
        std::string key = record.question;
        for (const std::string& answer : record.answers) {
            texts.push_back(Trim(RemoveAnswerPrefixes(answer)));
            key += std::string(kAnswerSeparator) + texts.back();
        }
        const auto [earlier, isNew] = firstLineOfQuestion.emplace(key, index);
        if (!isNew)
            report(Level::Warning, "same question",
                   "asks the same question with the same answers as " + named(lines[earlier->second]));

        if (record.status == RecordStatus::TooFewAnswers) {
            report(Level::Error, "cannot be shown", "cannot be shown: it needs at least two answers separated by ||");
            continue;
        }
        // An answer that is only its prefix ("Ａ.") is as empty as one without it.
        if (!CanBeAnswered(bankLine)) {
            // The quiz takes no answer while the first answer line is empty, so it never asks such a line.
            report(Level::Error, "first answer empty",
                   "cannot be answered: answer 1 is empty, and the quiz never asks such a line", 0);
            continue;
        }
        if (record.answers.size() > std::size_t{kShownAnswers})
            report(Level::Warning, "more than four answers",
                   "has " + std::to_string(record.answers.size()) +
                       " answers; only the first four are shown (|| always starts a new answer, "
                       "so an answer cannot hold ||)");

        bool canBeRight = false;
        const std::size_t shown = std::min(record.answers.size(), std::size_t{kShownAnswers});
        for (std::size_t i = 0; i < shown; ++i) {
            // An empty answer line takes no click.
            if (texts[i].empty()) {
                report(Level::Warning, "empty answer",
                       "answer " + std::to_string(i + 1) +
                           (record.answers[i].empty()
                                ? " is empty and cannot be chosen"
                                : " is empty: the screen shows only its letter " + quoted(record.answers[i])),
                       i);
                continue;
            }
            canBeRight = canBeRight || IsRightAnswer(record.answers[i], record.rightAnswer);
            for (std::size_t j = 0; j < i; ++j) {
                if (texts[j] == texts[i]) {
                    report(Level::Error, "equal answers",
                           "answers " + std::to_string(j + 1) + " and " + std::to_string(i + 1) + " are equal (" +
                               quoted(texts[i]) + "): both would count as right, or neither",
                           i);
                    break;
                }
            }
        }
        if (!canBeRight && !line.rightAnswerReported)
            report(Level::Error, "never judged right", whyNeverRight(record));
    }
}

} // namespace muhe::tool

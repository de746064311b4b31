// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankLint.h"

#include "common/Gb2312.h"
#include "common/Text.h"
#include "quiz/Judging.h"
#include "quiz/QuestionRecord.h"
#include "quiz/ShownWhole.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace muhe::tool {

namespace {

constexpr std::array<std::string_view, 4> kPrefixes = {"\xA3\xC1.", "\xA3\xC2.", "\xA3\xC3.", "\xA3\xC4."};
constexpr std::string_view kFullWidthSpace = "\xA1\xA1";
// The quiz shrinks long text to half its size, then cuts it with "…".
constexpr const char* kTooLongQuestion =
    "the question is too long to be shown whole on a 1024 x 720 screen: its end is cut with \xE2\x80\xA6";
constexpr const char* kTooLongAnswer =
    " is too long to be shown whole on a 1024 x 720 screen: its end is cut with \xE2\x80\xA6";

std::string quoted(const std::string& gb)
{
    return "\"" + DisplayText(gb) + "\"";
}

bool startsWithPrefix(const std::string& text)
{
    return std::any_of(kPrefixes.begin(), kPrefixes.end(),
                       [&](std::string_view prefix) { return std::string_view(text).substr(0, 3) == prefix; });
}

std::string stripFullWidthSpaces(std::string text)
{
    for (bool changed = true; changed;) {
        changed = false;
        if (std::string_view(text).substr(0, 2) == kFullWidthSpace) {
            text.erase(0, 2);
            changed = true;
        }
        if (text.size() >= 2 && std::string_view(text).substr(text.size() - 2) == kFullWidthSpace) {
            text.erase(text.size() - 2);
            changed = true;
        }
        text = Trim(text);
    }
    return text;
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
            return shown + Gb2312ToUtf8(rest);
        } catch (const EncodingError& error) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "<%02X>", static_cast<unsigned char>(rest[error.offset()]));
            shown += Gb2312ToUtf8(rest.substr(0, error.offset()));
            shown += escaped;
            from += error.offset() + 1;
        }
    }
}

std::vector<Finding> LintBankLines(const std::vector<std::string>& lines)
{
    std::vector<Finding> findings;
    std::unordered_map<std::string, std::size_t> firstLineOfQuestion;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t number = index + 1;
        auto report = [&](Severity severity, std::string text) {
            findings.push_back({number, severity, std::move(text)});
        };

        const QuestionRecord record = ParseQuestionRecord(lines[index]);
        if (Trim(lines[index]).empty()) {
            report(Severity::Error, "cannot be shown: the line is empty");
            continue;
        }
        if (record.status == RecordStatus::TooFewFields) {
            report(Severity::Error, "cannot be shown: it needs three fields, question\xE2\x96\xA0"
                                    "answers\xE2\x96\xA0right answer");
            continue;
        }

        const auto [earlier, isNew] = firstLineOfQuestion.emplace(record.question, number);
        if (!isNew)
            report(Severity::Warning, "asks the same question as line " + std::to_string(earlier->second));
        if (!FitsWholeAtFloor(record.question, kQuestionBox))
            report(Severity::Warning, kTooLongQuestion);

        if (record.status == RecordStatus::TooFewAnswers) {
            report(Severity::Error, "cannot be shown: it needs at least two answers separated by ||");
            continue;
        }
        if (record.answers.front().empty()) {
            // The quiz takes no answer while the first answer line is empty, so it never asks such a line.
            report(Severity::Error, "cannot be answered: answer 1 is empty, and the quiz never asks such a line");
            continue;
        }
        if (record.answers.size() > std::size_t{kShownAnswers})
            report(Severity::Warning,
                   "has " + std::to_string(record.answers.size()) + " answers; only the first four are shown");

        bool canBeRight = false;
        for (std::size_t i = 0; i < record.answers.size() && i < std::size_t{kShownAnswers}; ++i) {
            // An empty answer line takes no click.
            if (record.answers[i].empty()) {
                report(Severity::Warning, "answer " + std::to_string(i + 1) + " is empty and cannot be chosen");
                continue;
            }
            if (!FitsWholeAtFloor(record.answers[i], kAnswerBox))
                report(Severity::Warning, "answer " + std::to_string(i + 1) + kTooLongAnswer);
            canBeRight = canBeRight || IsRightAnswer(record.answers[i], record.rightAnswer);
        }
        if (!canBeRight)
            report(Severity::Error, whyNeverRight(record));
    }
    return findings;
}

} // namespace muhe::tool

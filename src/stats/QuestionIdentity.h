// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What the statistics call a question, so that its figures survive a repacked bank,
// a new order of the lines and a new order of its answers.
//
// The identity is the first 63 bits of SHA-256 over the question's text and the set
// of its shown answers, each as the bank holds it in GBK: the question trimmed, each
// answer trimmed, stripped of its "Ａ." prefixes and trimmed again (as judging
// compares them), and the answers sorted bytewise. The right answer is not part of
// it: a corrected key keeps the question's history, and the answers recorded carry
// the key they were judged by, so the change shows. Changing the wording of the
// question or of an answer makes a new question.
//
// Answers are recorded by their canonical index, their place in that sorted set, so
// that a chosen answer keeps its meaning when the bank shows the answers in another
// order.

#include "quiz/QuestionRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace muhe::stats {

struct IdentifiedQuestion
{
    std::uint64_t identity = 0;
    std::string text;                 // the question, trimmed, GBK
    std::vector<std::string> answers; // the shown answers without prefixes, sorted bytewise
    // The canonical index of each shown answer line (-1 past the record's answers).
    std::array<int, kShownAnswers> canonicalOfShown{-1, -1, -1, -1};
    int key = -1; // canonical index of the right answer; -1 when no shown line is right
};

IdentifiedQuestion IdentifyQuestion(const QuestionRecord& record);

// The identity of a bank line; 0 for a line that cannot be shown. For the list of a
// bank's questions that "从未抽到" is found against.
std::uint64_t QuestionIdentityOfLine(std::string_view bankLine);

// A bank's identity for the store: 16 hexadecimal digits of SHA-256 of its bytes.
std::string BankIdentity(std::string_view bankBytes);

} // namespace muhe::stats

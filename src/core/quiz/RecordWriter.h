// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The one way from a question's parts to a bank line: every reader of an outside
// format goes through here, so that a field can never smuggle a separator in.

#include "Judging.h" // AnswerPrefix

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace muhe {

// A question as its author means it, in GB2312: the answers without prefixes, the
// right answer as the text of one of them.
struct BankRecord
{
    std::string question;
    std::vector<std::string> answers;
    std::string rightAnswer;
    std::string explanation = {}; // empty: the line gets no fourth field, unless there is a picture
    std::string picture = {};     // IsPictureName, or empty: the line gets no fifth field
};

// Which field of a record holds what a writer refuses.
struct RecordField
{
    enum class Kind { Question, Answer, RightAnswer, Explanation };
    Kind kind = Kind::Question;
    std::size_t answer = 0; // index into answers for Kind::Answer
};

// A field that holds "■" or "||", which the bank line cannot carry, or an answer
// that ends in "|" before the next one (separator() is then "|").
class RecordFieldError final : public std::runtime_error
{
public:
    RecordFieldError(RecordField field, std::size_t offset, std::string_view separator);
    RecordField field() const { return m_field; }
    std::size_t offset() const { return m_offset; } // byte offset of the separator in the field
    const std::string& separator() const { return m_separator; }

private:
    RecordField m_field;
    std::size_t m_offset;
    std::string m_separator;
};

// "question■Ａ.answer||Ｂ.answer...■right", and "■explanation" after it when there
// is one: the answers get their prefixes, the right answer does not. An
// explanation may hold "||", which separates nothing in the last field. Throws
// RecordFieldError for the first field holding a separator at a character
// boundary. A picture adds "■name" after the explanation field, empty or not;
// std::invalid_argument for a picture name that is not IsPictureName.
std::string WriteBankLine(const BankRecord& record);

} // namespace muhe

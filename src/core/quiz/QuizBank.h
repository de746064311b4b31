// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "bank/BankLoader.h"
#include "bank/QuestionList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace muhe {

// What a load of the bank measured, for the log and the operator panel.
struct BankFigures
{
    int64_t dictBytes = 0;
    uint32_t loadMilliseconds = 0;
    // Local time of the load as the panel shows it ("2026-12-14 10:43:49").
    std::string loadedAt;
};

// The bank the quiz asks from: its lines, how many of them can be answered
// (CanBeAnswered, counted once), and the figures of the load. The start-up, the
// panel's reload and the bank from a stick all load through Load, and all refuse
// a bank with nothing to answer by Refusal.
class QuizBank final
{
public:
    // Why a bank that loaded cannot be played.
    enum class Refusal { NothingToAnswer };

    // A load: the bank, or the loader's message (GB2312, bankmessages) when it did not load.
    struct Loaded;

    // Reads the two files into a bank of its own, so that a load that fails leaves
    // the bank in use untouched. milliseconds() is read before and after the load
    // (a tick counter); loadedAt is stored as given.
    static Loaded Load(const BankPaths& paths, const std::function<uint32_t()>& milliseconds, std::string loadedAt);

    QuizBank() = default;
    QuizBank(QuestionList lines, BankFigures figures);

    const QuestionList& lines() const { return m_lines; }
    int64_t lineCount() const { return static_cast<int64_t>(m_lines.size()); }
    int64_t answerable() const { return m_answerable; }
    const BankFigures& figures() const { return m_figures; }
    // Empty when the bank can be played.
    std::optional<Refusal> refusal() const;

    // "<event>: 250 lines, 248 to answer, dict.dat 31200 bytes, in 12 ms"
    std::string logLine(const std::string& event) const;

private:
    QuestionList m_lines;
    int64_t m_answerable = 0;
    BankFigures m_figures;
};

struct QuizBank::Loaded
{
    std::optional<QuizBank> bank;
    std::string message;
};

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuizBank.h"

#include "QuestionRecord.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace muhe {

// A failed load leaves bank empty and returns only the loader's message, so no figures are
// measured; on success the message is whatever LoadQuestionBank left in it.
QuizBank::Loaded QuizBank::Load(const BankPaths& paths, const std::function<uint32_t()>& milliseconds,
                                std::string loadedAt)
{
    Loaded loaded;
    QuestionList lines;
    const uint32_t start = milliseconds();
    if (!LoadQuestionBank(paths, lines, loaded.message))
        return loaded;
    BankFigures figures;
    // Unsigned: the difference stays right when the tick counter wraps.
    figures.loadMilliseconds = milliseconds() - start;
    // This file_size overload reports failure through error and does not throw, so an unreadable
    // or missing dict.dat records 0 bytes.
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(std::filesystem::path(paths.dictFileName), error);
    figures.dictBytes = error ? 0 : static_cast<int64_t>(bytes);
    figures.loadedAt = std::move(loadedAt);
    // The constructor counts the answerable lines once, so refusal and logLine never rescan the
    // bank.
    loaded.bank.emplace(std::move(lines), std::move(figures));
    return loaded;
}

QuizBank::QuizBank(QuestionList lines, BankFigures figures) : m_lines(std::move(lines)), m_figures(std::move(figures))
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        m_answerable += CanBeAnswered(m_lines.at(i)) ? 1 : 0;
}

// A bank whose lines all lack a usable first answer loads but is refused.
std::optional<QuizBank::Refusal> QuizBank::refusal() const
{
    if (m_answerable == 0)
        return Refusal::NothingToAnswer;
    return std::nullopt;
}

std::string QuizBank::logLine(const std::string& event) const
{
    return event + ": " + std::to_string(lineCount()) + " lines, " + std::to_string(m_answerable) +
           " to answer, dict.dat " + std::to_string(m_figures.dictBytes) + " bytes, in " +
           std::to_string(m_figures.loadMilliseconds) + " ms";
}

} // namespace muhe

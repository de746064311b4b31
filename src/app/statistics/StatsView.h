// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What the statistics page shows, read and analysed in one call that needs no
// window (ReadStatsView), so that the page runs it off the window's thread and the
// benchmark measures the very same work.

#include "stats/ItemAnalysis.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace muhe::app {

struct StatsSource
{
    QString storePath;
    // The folder of the bank in use, for the questions never drawn; empty: not known.
    QString bankFolder;
    std::int64_t nowUtc = 0;
    std::int32_t utcOffsetMinutes = 0;
};

struct QuestionRow
{
    QString text;
    QStringList answers; // canonical order, as figures.choices counts them
    stats::QuestionFigures figures;
};

struct StatsView
{
    enum class State {
        Ready,      // the store was read (it may hold no test)
        Missing,    // no file at the path
        Unreadable, // damaged, another program's, locked, no permission
    };
    State state = State::Ready;
    // Why the store could not be read, for the log and below the operator's message.
    QString problem;
    // Only the kind of trouble: locked by another program (try again) or not.
    bool busy = false;
    stats::StatsReport report;
    std::vector<QuestionRow> questions; // the report's order: hardest first
    bool bankKnown = false;
    QStringList neverDrawn; // the bank's questions that no test drew, in bank order
    qint64 readMilliseconds = 0;
    qint64 analysisMilliseconds = 0;
};

// Reads the store and the bank and analyses them; never throws.
StatsView ReadStatsView(const StatsSource& source);

// The flags in Chinese, joined by "、"; empty without one.
QString FlagsText(unsigned flags);

} // namespace muhe::app

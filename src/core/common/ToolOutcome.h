// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// How muhe-bank tells other programs how a command ended: by its exit status, and
// with --summary by a last line error=KEY on standard output. Callers act on these,
// never on the words of its messages, which are for people and may be translated.
// The keys and statuses are an interface: a key keeps its meaning and its status.

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace muhe {

enum class ToolOutcome {
    Done,        // 0, no key
    Findings,    // 1, no key: done, and lines with errors were found or left out
    Failed,      // 1, failed: any failure without a key of its own
    Usage,       // 2, usage: the command line is wrong
    Unreadable,  // 3, unreadable: an input cannot be read (missing, rights, I/O, not a file)
    TooLarge,    // 4, too-large: nothing to write, an input was refused by its size
    NoQuestions, // 5, no-questions: no question that can be packed or written
    FaultyLines, // 6, faulty-lines: pack without --skip-bad found errors, wrote nothing
    NoSpace,     // 7, no-space: the disk is full or the quota used up
    WrongKey,    // 8, wrong-key: the folder holds a bank under another key
    NoPrevious,  // 9, no-previous: restore finds no kept bank
    Busy,        // 10, busy: another run is writing the bank folder (the last)
};

struct ToolOutcomeCode
{
    ToolOutcome outcome;
    int exitStatus;
    const char* key; // nullptr for an outcome that is no failure
};

inline constexpr ToolOutcomeCode kToolOutcomes[] = {
    {ToolOutcome::Done, 0, nullptr},
    {ToolOutcome::Findings, 1, nullptr},
    {ToolOutcome::Failed, 1, "failed"},
    {ToolOutcome::Usage, 2, "usage"},
    {ToolOutcome::Unreadable, 3, "unreadable"},
    {ToolOutcome::TooLarge, 4, "too-large"},
    {ToolOutcome::NoQuestions, 5, "no-questions"},
    {ToolOutcome::FaultyLines, 6, "faulty-lines"},
    {ToolOutcome::NoSpace, 7, "no-space"},
    {ToolOutcome::WrongKey, 8, "wrong-key"},
    {ToolOutcome::NoPrevious, 9, "no-previous"},
    {ToolOutcome::Busy, 10, "busy"},
};

// The table lists the outcomes in their order, so that an outcome is its index.
constexpr bool ToolOutcomesInOrder()
{
    for (std::size_t i = 0; i < std::size(kToolOutcomes); ++i) {
        if (static_cast<std::size_t>(kToolOutcomes[i].outcome) != i)
            return false;
    }
    return true;
}
static_assert(ToolOutcomesInOrder() && std::size(kToolOutcomes) == static_cast<std::size_t>(ToolOutcome::Busy) + 1,
              "kToolOutcomes lists every outcome in its order");

constexpr const ToolOutcomeCode& ToolOutcomeCodeOf(ToolOutcome outcome)
{
    return kToolOutcomes[static_cast<std::size_t>(outcome)];
}

constexpr int ToolExitStatus(ToolOutcome outcome)
{
    return ToolOutcomeCodeOf(outcome).exitStatus;
}

// The error= key; nullptr for Done and Findings.
constexpr const char* ToolOutcomeKey(ToolOutcome outcome)
{
    return ToolOutcomeCodeOf(outcome).key;
}
// The failure a key names; nothing for a key muhe-bank does not print.
std::optional<ToolOutcome> ToolOutcomeOfKey(std::string_view key);

// Whether a failed file operation's error number means the disk is full.
bool IsNoSpaceError(int errorNumber);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What the bank tool and the bank update step print for the operator panel:
// the check's and the pack's summaries, and the step's answer lines.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace muhe::app {

// A record the check leaves out: where the tool names it ("12", "12 (line 14)",
// "C12") and the first problem it found there.
struct LeftOutReason
{
    QString place;
    QString message;
};

struct CheckSummary
{
    int usable = 0;
    int leftOut = 0;
    int scrolls = 0;
    int pictures = 0; // usable questions that show a picture
    std::vector<LeftOutReason> reasons;
};

struct PackSummary
{
    int packed = 0;
    int leftOut = 0;
    int pictures = 0;     // questions packed with a picture
    int pictureFiles = 0; // the distinct pictures stored for them (one picture may serve several)
};

// usable=, left-out= and scrolls= in this order, then pictures= and up to five
// reason= lines; nothing when one of the first three is missing, out of order or not
// a count, or pictures= is not a count.
std::optional<CheckSummary> ParseCheckSummary(const QByteArray& output);
// packed=, left-out=, pictures= and picture-files=; the pack succeeded exactly when
// packed= was printed.
std::optional<PackSummary> ParsePackSummary(const QByteArray& output);

// Why a change of the bank did not happen: the step's codes and the bank tool's
// error= keys (one vocabulary, common/ToolOutcome.h), then what only the panel's
// side can see.
enum class UpdateError {
    BadRequest,
    BadValue, // a setting the step does not take (the settings requests)
    NotRemovable,
    Unreadable,
    TooLarge,
    NoQuestions,
    NoSpace,
    NoPrevious,
    Busy,
    Failed,
    Unreachable, // the step's socket, or the bank tool, could not be reached
    TimedOut,
};

// The code as the step or the tool writes it, and back; an unknown code is Failed.
UpdateError UpdateErrorFromCode(const QString& code);
const char* UpdateErrorCode(UpdateError error);
// One sentence for the operator, in Chinese.
QString UpdateErrorText(UpdateError error);

// The error=KEY line that ends the tool's summary when a command failed, as the
// error it names; nothing when there is none (the tool did its work, or it crashed).
std::optional<UpdateError> ParseToolFailure(const QByteArray& output);

// The final line of the step: "ok packed=N left-out=M pictures=P", "ok restored",
// "ok saved" (the settings requests) or "error CODE DETAIL".
struct StepAnswer
{
    enum class Kind { Packed, Restored, Saved, Error };
    Kind kind = Kind::Error;
    PackSummary pack;
    UpdateError error = UpdateError::Failed;
    QString detail;
};

// A "progress TEXT" line gives the text; any other line nothing.
std::optional<QString> ParseStepProgress(const QByteArray& line);
// A final line; nothing when the line is neither "ok ..." nor "error ...".
std::optional<StepAnswer> ParseStepAnswer(const QByteArray& line);

// The tool's name of a place as the operator reads it: "第 12 行", "单元格 C12".
QString DescribePlace(const QString& place);

} // namespace muhe::app

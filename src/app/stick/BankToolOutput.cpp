// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stick/BankToolOutput.h"

#include "common/ToolOutcome.h"

#include <QList>
#include <QRegularExpression>
#include <array>
#include <utility>

namespace muhe::app {

namespace {

// Reads a non-negative count written right after key, e.g. key "usable=" on "usable=12" gives 12;
// a line with another key, a value that is not a whole number (toInt fails on "12 x") or a
// negative value gives nothing.
std::optional<int> CountAfter(const QByteArray& line, const QByteArray& key)
{
    if (!line.startsWith(key))
        return std::nullopt;
    bool ok = false;
    const int value = line.mid(key.size()).toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// Accepts both "\n" and "\r\n" endings and drops only the empty lines at the end, so a trailing
// newline adds no line while empty lines in between stay; "a\r\nb\n\n" gives "a" and "b".
QList<QByteArray> Lines(const QByteArray& output)
{
    QList<QByteArray> lines = output.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Once this many reasons are kept, the check parse stops reading, so a pictures= line after the
// fifth reason is not seen and pictures stays 0.
constexpr int kMaxReasons = 5;

// One row of the table that UpdateErrorFromCode and UpdateErrorCode search, in opposite
// directions.
struct CodeName
{
    UpdateError error;
    const char* code;
};

// Being constexpr, this lets kCodes take the tool's keys when it is initialised at compile time.
constexpr const char* ToolKey(ToolOutcome outcome)
{
    return ToolOutcomeKey(outcome);
}

// The tool's keys from its own table, so that the two cannot drift apart.
constexpr std::array<CodeName, 12> kCodes{{
    {UpdateError::BadRequest, "bad-request"},
    {UpdateError::BadValue, "bad-value"},
    {UpdateError::NotRemovable, "not-removable"},
    {UpdateError::Unreadable, ToolKey(ToolOutcome::Unreadable)},
    {UpdateError::TooLarge, ToolKey(ToolOutcome::TooLarge)},
    {UpdateError::NoQuestions, ToolKey(ToolOutcome::NoQuestions)},
    {UpdateError::NoSpace, ToolKey(ToolOutcome::NoSpace)},
    {UpdateError::NoPrevious, ToolKey(ToolOutcome::NoPrevious)},
    {UpdateError::Busy, ToolKey(ToolOutcome::Busy)},
    {UpdateError::Failed, ToolKey(ToolOutcome::Failed)},
    {UpdateError::Unreachable, "unreachable"},
    {UpdateError::TimedOut, "timed-out"},
}};

} // namespace

// The first three lines must be usable=, left-out= and scrolls=, in that order, or there is no
// summary. Later pictures= lines set the picture count, with the last one winning, and a malformed
// one rejects the whole summary. reason= lines add reasons, and any other line is skipped.
std::optional<CheckSummary> ParseCheckSummary(const QByteArray& output)
{
    const QList<QByteArray> lines = Lines(output);
    if (lines.size() < 3)
        return std::nullopt;
    const std::optional<int> usable = CountAfter(lines[0], "usable=");
    const std::optional<int> leftOut = CountAfter(lines[1], "left-out=");
    const std::optional<int> scrolls = CountAfter(lines[2], "scrolls=");
    if (!usable || !leftOut || !scrolls)
        return std::nullopt;
    // Pictures start at 0 and reasons empty, so output with just the three counts is still a
    // summary.
    CheckSummary summary{*usable, *leftOut, *scrolls, 0, {}};
    for (qsizetype i = 3; i < lines.size() && summary.reasons.size() < kMaxReasons; ++i) {
        if (lines[i].startsWith("pictures=")) {
            const std::optional<int> pictures = CountAfter(lines[i], "pictures=");
            if (!pictures)
                return std::nullopt;
            summary.pictures = *pictures;
            continue;
        }
        if (!lines[i].startsWith("reason="))
            continue;
        // mid(7) drops "reason=". The text before the first tab becomes the first part and the
        // rest the second, so "reason=12\tno answer" gives "12" and "no answer". Without a tab the
        // first part is empty.
        const QString reason = QString::fromUtf8(lines[i].mid(7));
        const qsizetype tab = reason.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            summary.reasons.push_back({QString(), reason});
        else
            summary.reasons.push_back({reason.left(tab), reason.mid(tab + 1)});
    }
    return summary;
}

// Unlike the check summary, lines may come in any order and the last of a repeated key wins. Only
// packed= is required and the other counts default to 0. A malformed line, even a packed= one,
// matches no key and is skipped.
std::optional<PackSummary> ParsePackSummary(const QByteArray& output)
{
    std::optional<int> packed;
    int leftOut = 0;
    int pictures = 0;
    int pictureFiles = 0;
    for (const QByteArray& line : Lines(output)) {
        if (const std::optional<int> value = CountAfter(line, "packed="))
            packed = value;
        else if (const std::optional<int> left = CountAfter(line, "left-out="))
            leftOut = *left;
        else if (const std::optional<int> shown = CountAfter(line, "pictures="))
            pictures = *shown;
        else if (const std::optional<int> files = CountAfter(line, "picture-files="))
            pictureFiles = *files;
    }
    if (!packed)
        return std::nullopt;
    return PackSummary{*packed, leftOut, pictures, pictureFiles};
}

// The first matching entry wins; a code not in the table gives Failed.
UpdateError UpdateErrorFromCode(const QString& code)
{
    for (const CodeName& entry : kCodes) {
        if (code == QLatin1String(entry.code))
            return entry.error;
    }
    return UpdateError::Failed;
}

// An error not in the table gives "failed".
const char* UpdateErrorCode(UpdateError error)
{
    for (const CodeName& entry : kCodes) {
        if (entry.error == error)
            return entry.code;
    }
    return "failed";
}

// Failed, and any value the switch does not name, fall through to the general failure text.
QString UpdateErrorText(UpdateError error)
{
    switch (error) {
    case UpdateError::BadRequest:
        return QString::fromUtf8("更新题库的请求无效。");
    case UpdateError::BadValue:
        return QString::fromUtf8("设置的值不被接受。");
    case UpdateError::NotRemovable:
        return QString::fromUtf8("这个文件不在U盘上，只能使用U盘上的文件。");
    case UpdateError::Unreadable:
        return QString::fromUtf8("读不到这个文件：U盘可能已经拔出，或者文件已经损坏。");
    case UpdateError::TooLarge:
        return QString::fromUtf8("文件太大，题库工具不读这么大的文件。请把题目分成几个较小的文件。");
    case UpdateError::NoQuestions:
        return QString::fromUtf8("文件里没有可以使用的题目。");
    case UpdateError::NoSpace:
        return QString::fromUtf8("磁盘空间不足，新题库写不下。");
    case UpdateError::NoPrevious:
        return QString::fromUtf8("没有上一个题库可以恢复。");
    case UpdateError::Busy:
        return QString::fromUtf8("另一个题库更新正在进行，请等它结束后再试。");
    case UpdateError::Unreachable:
        return QString::fromUtf8("无法启动题库更新程序，请联系管理员。");
    case UpdateError::TimedOut:
        return QString::fromUtf8("题库更新用时太长，已经停止。");
    case UpdateError::Failed:
        break;
    }
    return QString::fromUtf8("题库更新失败。");
}

// Only the first error= line counts. Its code is trimmed before lookup, so "error=busy  " still
// gives Busy. Output without such a line gives nothing.
std::optional<UpdateError> ParseToolFailure(const QByteArray& output)
{
    for (const QByteArray& line : Lines(output)) {
        if (line.startsWith("error="))
            return UpdateErrorFromCode(QString::fromUtf8(line.mid(6)).trimmed());
    }
    return std::nullopt;
}

// The space belongs to the prefix; the rest is trimmed, so "progress 3/5\r" gives "3/5".
std::optional<QString> ParseStepProgress(const QByteArray& line)
{
    if (!line.startsWith("progress "))
        return std::nullopt;
    return QString::fromUtf8(line.mid(9)).trimmed();
}

// The whole line is trimmed first, then only these exact forms are accepted. The packed form needs
// all four counts in this order.
std::optional<StepAnswer> ParseStepAnswer(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    StepAnswer answer;
    if (text == QLatin1String("ok restored")) {
        answer.kind = StepAnswer::Kind::Restored;
        return answer;
    }
    if (text == QLatin1String("ok saved")) {
        answer.kind = StepAnswer::Kind::Saved;
        return answer;
    }
    static const QRegularExpression packed(
        QStringLiteral("^ok packed=(\\d+) left-out=(\\d+) pictures=(\\d+) picture-files=(\\d+)$"));
    if (const QRegularExpressionMatch match = packed.match(text); match.hasMatch()) {
        bool packedOk = false;
        bool leftOk = false;
        bool picturesOk = false;
        bool filesOk = false;
        answer.kind = StepAnswer::Kind::Packed;
        // \d+ accepts digit runs too long for an int; toInt then fails and the whole answer is
        // rejected.
        answer.pack = {match.captured(1).toInt(&packedOk), match.captured(2).toInt(&leftOk),
                       match.captured(3).toInt(&picturesOk), match.captured(4).toInt(&filesOk)};
        if (!packedOk || !leftOk || !picturesOk || !filesOk)
            return std::nullopt;
        return answer;
    }
    // The code is lowercase letters and hyphens, optionally followed by one space and free detail.
    // "error busy" gives Busy with an empty detail, because an unmatched group captures an empty
    // string.
    static const QRegularExpression error(QStringLiteral("^error ([a-z-]+)(?: (.*))?$"));
    if (const QRegularExpressionMatch match = error.match(text); match.hasMatch()) {
        answer.kind = StepAnswer::Kind::Error;
        answer.error = UpdateErrorFromCode(match.captured(1));
        answer.detail = match.captured(2);
        return answer;
    }
    return std::nullopt;
}

// The forms are tried in turn: a bare number, a number followed by "(line N)", and a cell of one
// to three capitals then digits, e.g. "B12". Anything else is returned unchanged.
QString DescribePlace(const QString& place)
{
    static const QRegularExpression row(QStringLiteral("^(\\d+)$"));
    static const QRegularExpression record(QStringLiteral("^(\\d+) \\(line (\\d+)\\)$"));
    static const QRegularExpression cell(QStringLiteral("^([A-Z]{1,3}\\d+)$"));
    if (const QRegularExpressionMatch match = row.match(place); match.hasMatch())
        return QString::fromUtf8("第 %1 行").arg(match.captured(1));
    if (const QRegularExpressionMatch match = record.match(place); match.hasMatch())
        return QString::fromUtf8("第 %1 行（文件第 %2 行）").arg(match.captured(1), match.captured(2));
    if (const QRegularExpressionMatch match = cell.match(place); match.hasMatch())
        return QString::fromUtf8("单元格 %1").arg(match.captured(1));
    return place;
}

} // namespace muhe::app

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Runs one reader of outside files over fuzzed bytes, with every fix on, and holds
// the lines it writes to the bank format's own rules.

#include "Messages.h"
#include "RecordBuilder.h"
#include "quiz/QuestionRecord.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace muhe::fuzz {

inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename Reader>
void ImportBytes(const Reader& reader, std::string_view bytes,
                 std::uint64_t maxPictureBytes = std::numeric_limits<std::uint64_t>::max())
{
    import::MessageLog log;
    log.StartFile("fuzz");
    import::RecordBuilder builder(import::FixOptions{true, true}, log);
    reader.Read(bytes, log, [&](import::SourceRecord&& record) {
        Require(!record.picture || record.picture->bytes.size() <= maxPictureBytes);
        const std::size_t answers = record.answers.size();
        const import::ImportedLine line = builder.Build(std::move(record));
        Require(line.answerPlaces.size() <= answers);
        if (!line.written)
            return;
        // The writer let no separator through: the quiz cuts the line into exactly the
        // answers that went in.
        const QuestionRecord parsed = ParseQuestionRecord(line.bankLine);
        if (parsed.status == RecordStatus::Shown)
            Require(parsed.answers.size() == line.answerPlaces.size());
    });
    for (const import::Message& message : log.Messages())
        Require(message.file == 0 && !message.text.empty());
}

} // namespace muhe::fuzz

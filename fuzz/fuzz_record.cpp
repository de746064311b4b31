// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// A bank line through the record parser and the judge, and the same bytes as an
// INI text through the settings reader.
#include "quiz/Judging.h"
#include "quiz/QuestionRecord.h"
#include "quiz/Scoring.h"
#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void fuzzRecord(std::string_view line)
{
    const muhe::QuestionRecord record = muhe::ParseQuestionRecord(line);
    // The draw's quick check must agree with the parser on every line.
    require(muhe::CanBeShown(line) == (record.status == muhe::RecordStatus::Shown));
    require(record.status != muhe::RecordStatus::Shown || record.answers.size() >= 2);
    for (const std::string& answer : record.answers)
        muhe::IsRightAnswer(answer, record.rightAnswer);
    // A right answer without prefixes is judged right against itself.
    if (muhe::RemoveAnswerPrefixes(record.rightAnswer) == record.rightAnswer)
        require(muhe::IsRightAnswer(record.rightAnswer, record.rightAnswer));
    const std::string stripped = muhe::RemoveAnswerPrefixes(line);
    require(stripped.size() <= line.size() && (line.size() - stripped.size()) % 3 == 0);
}

void fuzzIni(std::string_view content)
{
    const muhe::IniFile file = muhe::IniFile::FromBytes(content);
    for (std::string_view key : {"testcount", "pass", "90", ""})
        require(file.ReadString("system", key, "").size() <= muhe::IniFile::kMaxValueBytes);
    muhe::OperatorSettings settings;
    muhe::ReadOperatorSettings(file, settings);
    require(settings.sysPass.size() <= muhe::IniFile::kMaxValueBytes);
    muhe::DescriptionFor(settings.testCount, &file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzzRecord(input);
    fuzzIni(input);
    return 0;
}

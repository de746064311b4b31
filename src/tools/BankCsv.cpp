// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankCsv.h"

#include "BankLint.h"
#include "CsvWriter.h"
#include "common/Text.h"
#include "quiz/Judging.h"
#include "quiz/QuestionRecord.h"

namespace muhe::tool {

std::string BankLinesAsCsv(const std::vector<std::string>& lines, std::ostream& warnings)
{
    import::CsvWriter csv;
    csv.Row({"题目", "选项A", "选项B", "选项C", "选项D", "答案"});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QuestionRecord record = ParseQuestionRecord(lines[i]);
        std::vector<std::string> row;
        if (record.status != RecordStatus::Shown) {
            warnings << "line " << (i + 1) << ": not a question record; written whole into the question column\n";
            row = {DisplayText(Trim(lines[i])), "", "", "", "", ""};
            csv.Row(row);
            continue;
        }
        if (record.answers.size() > std::size_t{kShownAnswers})
            warnings << "line " << (i + 1) << ": answers past the fourth are never shown and are left out\n";
        row.push_back(DisplayText(record.question));
        std::string right = DisplayText(record.rightAnswer);
        for (std::size_t a = 0; a < std::size_t{kShownAnswers}; ++a) {
            if (a >= record.answers.size()) {
                row.emplace_back();
                continue;
            }
            row.push_back(DisplayText(Trim(RemoveAnswerPrefixes(record.answers[a]))));
            // The letter names the answer without doubt, even when two texts look alike.
            if (right == DisplayText(record.rightAnswer) && IsRightAnswer(record.answers[a], record.rightAnswer))
                right = std::string(1, static_cast<char>('A' + a));
        }
        row.push_back(right);
        csv.Row(row);
    }
    return csv.Take();
}

} // namespace muhe::tool

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "AikenReader.h"
#include "CsvReader.h"
#include "FileContent.h"
#include "GiftReader.h"
#include "ImportHelpers.h"
#include "TableRecords.h"
#include "TestFolder.h"
#include "TextDecoding.h"
#include "XlsxReader.h"
#include "common/Files.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace {

using muhe::test::AllMessages;
using muhe::test::HasMessage;
using muhe::test::Imported;
using muhe::test::ImportWith;

// One row of a reader's table-driven test: what the reader gets and what it must give back. The
// name is also the gtest test-name suffix, so it may hold only letters, digits and underscores.
struct ReaderCase
{
    const char* name;
    std::string input;
    // An empty string in this list stands for a row the reader refused: the row keeps its place
    // but holds no bank line.
    std::vector<std::string> lines;    // the bank lines, UTF-8
    std::vector<std::string> messages; // each found in one message
};

// Builds the text printed after a failed expectation, so a failing case shows every line and
// message the reader gave, not just the first difference.
std::string describe(const Imported& imported)
{
    std::string text = "lines:\n";
    for (const std::string& line : imported.lines)
        text += "  " + line + "\n";
    return text + "messages:\n" + AllMessages(imported);
}

// Checks one reader case. Lines must match exactly and in order. An empty message list demands
// that no message at all was logged, while a non-empty list only demands that each entry is found,
// so extra messages are tolerated.
void expectCase(const ReaderCase& c, const Imported& imported)
{
    EXPECT_EQ(imported.lines, c.lines) << describe(imported);
    for (const std::string& message : c.messages) {
        EXPECT_TRUE(HasMessage(imported, message)) << "missing: " << message << "\n" << describe(imported);
    }
    // Without this branch, a case that expects no messages would also pass when the reader warned
    // or failed silently into the log.
    if (c.messages.empty()) {
        EXPECT_TRUE(imported.messages.empty()) << describe(imported);
    }
}

// --- CSV ---------------------------------------------------------------------

class Csv : public testing::TestWithParam<ReaderCase>
{};

// Runs one CSV case through the CSV reader, with default read options except for the delimiter.
TEST_P(Csv, GivesRecordsAndMessages)
{
    muhe::import::ReadOptions options;
    // Only the "tabSeparated" case reads with a tab. Every other case relies on the reader's
    // default delimiter, which is a comma judging by their inputs.
    if (std::string(GetParam().name) == "tabSeparated")
        options.delimiter = '\t';
    expectCase(GetParam(), ImportWith(muhe::import::CsvReader(options), GetParam().input));
}

// "Unicode text" as spreadsheets save it: UTF-16 LE with its byte order mark.
std::string utf16le(const std::string& ascii)
{
    // Starts with the two-byte mark, then adds each character as a little-endian 16-bit code unit.
    std::string bytes = "\xFF\xFE";
    // Each character is followed by a zero high byte, which gives the right code unit only for
    // ASCII input. A non-ASCII byte here would make bytes that are no UTF-16 of that character.
    for (const char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// A header with four option columns and CR LF endings, shared by several CSV cases and by the
// content and limit tests below.
const std::string kHeader = "题目,选项A,选项B,选项C,选项D,答案\r\n";

// A material question of 206 characters, with 镕, which GBK has and GB2312 lacks.
const std::string kLongQuestion =
    "阅读材料：1998年3月，第九届全国人民代表大会第一次会议决定由朱镕基出任国务院总理。他在记者招待会上说：“不管前面"
    "是地雷阵还是万丈深渊，我都将勇往直前，义无反顾，鞠躬尽瘁，死而后已。”此后五年间，政府机构改革、国有企业改革、"
    "金融体制改革和住房制度改革相继推进，财政收入稳步增长，通货紧缩得到遏制，国民经济在亚洲金融危机的冲击下仍然保持"
    "了较快的发展速度，人民生活水平继续提高。下列对这一时期的叙述，与材料相符的是";

// The last argument names each instantiated test after its case, so a failure reads as
// Cases/Csv.GivesRecordsAndMessages/<name>.
INSTANTIATE_TEST_SUITE_P(
    Cases, Csv,
    testing::Values(
        ReaderCase{"quotedFieldsWithLineBreaks",
                   "题目,A,B,C,D,答案\r\n\"第一行\r\n第二行，\"\"引号\"\"\",甲,\"乙,丙\",丁,戊,A\r\n",
                   {"第一行第二行，\"引号\"■Ａ.甲||Ｂ.乙,丙||Ｃ.丁||Ｄ.戊■甲"},
                   {}},
        // Excel on Chinese Windows: GBK bytes, no byte order mark, CR LF.
        ReaderCase{"gbkWithoutByteOrderMark",
                   muhe::Utf8ToGb2312("题目,选项A,选项B,答案\r\n中国的首都？,北京,上海,A\r\n"),
                   {"中国的首都？■Ａ.北京||Ｂ.上海■北京"},
                   {}},
        ReaderCase{"utf16WithByteOrderMark", utf16le("Question,A,B,Answer\r\nq,x,y,y\r\n"), {"q■Ａ.x||Ｂ.y■y"}, {}},
        ReaderCase{"headerOnRow8",
                   "2024年题库\n说明：答案填字母\n\n,,\n第四行\n第五行\n第六行\n序号,Question,Option A,Option B,"
                   "Correct\n1,一加一？,2,3,a\n",
                   {"一加一？■Ａ.2||Ｂ.3■2"},
                   {"in: row 8: note: 5 rows above the header row were skipped"}},
        // Letters in either case and width, a text, and a number that is a text under 答案.
        ReaderCase{"rightAnswerAsLetterOrText",
                   kHeader + "q1,甲,乙,丙,丁,b\r\nq2,甲,乙,丙,丁,Ｃ\r\nq3,甲,乙,丙,丁,丁\r\nq4,1,2,3,4,3\r\n",
                   {"q1■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■乙", "q2■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■丙",
                    "q3■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■丁", "q4■Ａ.1||Ｂ.2||Ｃ.3||Ｄ.4■3"},
                   {}},
        // The quiz-site template: the right answer is the answer's number.
        ReaderCase{"rightAnswerAsPosition",
                   "Question - max 120 characters,Answer 1 - max 75 characters,Answer 2,Answer 3,Answer 4,"
                   "Time limit (sec),Correct answer(s) - choose at least one\n"
                   "一年几个月？,10,11,12,13,20,3\n"
                   "倒序,4,3,2,1,20,2\n"
                   "多选,甲,乙,丙,丁,20,\"1,3\"\n"
                   "越界,甲,乙,丙,丁,20,5\n",
                   {"一年几个月？■Ａ.10||Ｂ.11||Ｃ.12||Ｄ.13■12", "倒序■Ａ.4||Ｂ.3||Ｃ.2||Ｄ.1■3",
                    "多选■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■1,3", "越界■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■5"},
                   {"in: row 1, Time limit (sec) (F1): note: column \"Time limit (sec)\" is not used",
                    "in: row 3, Correct answer(s) - choose at least one (G3): warning: the right answer 2 reads as "
                    "option B (\"3\") and as the text of another option",
                    "in: row 4, Correct answer(s) - choose at least one (G4): error: the right answer \"1,3\" names "
                    "several options; the quiz judges one right answer",
                    "in: row 5, Correct answer(s) - choose at least one (G5): error: the right answer 5 names no "
                    "option: the question has 4 options"}},
        ReaderCase{"letterNamesNoAnswer",
                   "题目,A,B,C,答案\nq,甲,乙,丙,D\n",
                   {"q■Ａ.甲||Ｂ.乙||Ｃ.丙■D"},
                   {"in: row 2, 答案 (E2): error: the right answer D names no option: the question has 3 options"}},
        // The bank line cannot hold "||": the column is the separator's own.
        ReaderCase{"separatorInsideAnAnswer",
                   "题目,A,B,答案\nq,$-2|A^T||B|$,b,B\n",
                   {""},
                   {"in: row 2, A (B2): error: option A holds \"||\", which the bank line uses between options"}},
        ReaderCase{"fieldSeparatorInTheQuestion",
                   "题目,A,B,答案\n甲■乙,a,b,A\n",
                   {""},
                   {"in: row 2, 题目 (A2): error: the question holds \"■\""}},
        // Prefixes the source wrote become one "Ａ." each; a lone "A." is text.
        ReaderCase{
            "sourcePrefixes",
            kHeader + "q,A.甲,B、乙,(C)丙,Ｄ．丁,B\r\nr,A. Lincoln,Washington,,,A\r\n"
                      "s,A.甲,B.乙,,,B. 乙\r\n",
            {"q■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■乙", "r■Ａ.A. Lincoln||Ｂ.Washington■A. Lincoln", "s■Ａ.甲||Ｂ.乙■乙"},
            {}},
        ReaderCase{"blankRowsAndTrailingBlanks",
                   kHeader + ",,,,,\r\n  q  , 1/16 ,1/8,,,A\r\n\r\n",
                   {"q■Ａ.1/16||Ｂ.1/8■1/16"},
                   {}},
        ReaderCase{"noHeaderRow", "a,b,c\n1,2,3\n", {}, {"in: row 1: error: no header row found"}},
        ReaderCase{"unclosedQuote",
                   "题目,A,B,答案\nq,\"a,b,A\n",
                   {"q■Ａ.a,b,A■"},
                   {"in: row 2, A (B2): error: the quoted cell that starts here never ends"}},
        ReaderCase{"tabSeparated", "题目\tA\tB\t答案\nq\ta,1\tb\tA\n", {"q■Ａ.a,1||Ｂ.b■a,1"}, {}},
        // A cell full of characters GB2312 lacks: the first 20 are named, the rest counted.
        ReaderCase{"manyCharactersOutsideGb2312",
                   "题目,A,B,答案\nq,\"" +
                       [] {
                           // Builds 25 copies of the euro sign. The expected messages name the
                           // first 20 one by one and count the rest: 25 - 20 = 5 more characters.
                           std::string euros;
                           for (int i = 0; i < 25; ++i)
                               euros += "€";
                           return euros;
                       }() +
                       "\",b,B\n",
                   {"q■Ａ." +
                    [] {
                        // The same 25 euro signs again, because the expected bank line must carry
                        // the cell's text unchanged even though the cell is reported.
                        std::string euros;
                        for (int i = 0; i < 25; ++i)
                            euros += "€";
                        return euros;
                    }() +
                    "||Ｂ.b■b"},
                   {"in: row 2, A (B2): error: \"€\" (U+20AC) is not in GBK",
                    "in: row 2, A (B2): error: \"€\" (U+20AC)",
                    "in: row 2, A (B2): error: 5 more characters of this cell are not in GBK"}},
        // A character on the second line of a quoted cell is placed there, in row 2.
        ReaderCase{"placeInsideAMultiLineCell",
                   "题目,A,B,答案\n\"第一行\n第二⻛\",a,b,A\n",
                   {"第一行第二⻛■Ａ.a||Ｂ.b■a"},
                   {"in: row 2, 题目 (A2): error: \"⻛\" (U+2EDB) is not in GBK; --fix writes 风 (U+98CE)"}},
        // A break where the cell wrapped joins two CJK characters; elsewhere it is one blank.
        ReaderCase{
            "lineBreaksInCells",
            "题目,A,B,答案\n\"其简称源\n自西周\",\"Hello\r\nworld\",\"共计\n100人\",A\n"
            "\"先进的马\r\n克思主义。\n\n下一句\",\"甲\n\",\"\n乙\",B\n",
            {"其简称源自西周■Ａ.Hello world||Ｂ.共计 100人■Hello world", "先进的马克思主义。下一句■Ａ.甲||Ｂ.乙■乙"},
            {}},
        // An empty cell, or one with only its letter, is no answer: the ones after it move up,
        // and a right answer named by its letter stays the text that stood under that letter.
        ReaderCase{"emptyAnswerBetweenOthers",
                   kHeader + kLongQuestion + ",朱镕基任总理前后的改革,,改革开放的起步,改革的全面深化,C\r\n" +
                       kLongQuestion + ",甲,,丙,丁,C\r\nq,A.甲,B.,C.丙,D.丁,D\r\nr,甲,乙,,,A\r\n",
                   {kLongQuestion + "■Ａ.朱镕基任总理前后的改革||Ｂ.改革开放的起步||Ｃ.改革的全面深化■改革开放的起步",
                    kLongQuestion + "■Ａ.甲||Ｂ.丙||Ｃ.丁■丙", "q■Ａ.甲||Ｂ.丙||Ｃ.丁■丁", "r■Ａ.甲||Ｂ.乙■甲"},
                   {"in: row 2, 选项B (C2): warning: option B is empty and was left out; the options after it move up",
                    "in: row 3, 选项B (C3): warning: option B is empty and was left out",
                    "in: row 4, 选项B (C4): warning: option B is empty and was left out"}},
        ReaderCase{"emptyQuestionOrFirstAnswer",
                   kHeader + ",甲,乙,丙,丁,A\r\nq,,乙,丙,丁,B\r\nr,Ａ．,乙,,,B\r\ns,甲,,丙,,B\r\nt,甲,,,,A\r\n",
                   {"■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■甲", "q■Ａ.||Ｂ.乙||Ｃ.丙||Ｄ.丁■乙", "r■Ａ.||Ｂ.乙■乙",
                    "s■Ａ.甲||Ｂ.丙■B", "t■Ａ.甲■甲"},
                   {"in: row 2, 题目 (A2): error: the question is empty",
                    "in: row 3, 选项A (B3): error: option A is empty",
                    "in: row 4, 选项A (B4): error: option A is empty",
                    "in: row 5, 答案 (F5): error: the right answer B names an empty option",
                    "in: row 5, 选项B (C5): warning: option B is empty and was left out"}},
        // pack refuses the line, so check says why first.
        ReaderCase{"nulInACell",
                   "题目,A,B,答案\nq,a" + std::string(1, '\0') + "b,c,A\n",
                   {"q■Ａ.ab||Ｂ.c■ab"},
                   {"in: row 2, A (B2): error: a NUL byte would end the bank there"}},
        // The explanation column, wherever it stands; an empty cell gives no fourth field.
        ReaderCase{"explanationColumn",
                   "答案解析,题目,A,B,答案\n\"因为 \"\"甲\"\"，见 p.3 || p.4\",q1,甲,乙,A\n,q2,甲,乙,B\n"
                   "\"  \",q3,甲,乙,B\n",
                   {"q1■Ａ.甲||Ｂ.乙■甲■因为 \"甲\"，见 p.3 || p.4", "q2■Ａ.甲||Ｂ.乙■乙", "q3■Ａ.甲||Ｂ.乙■乙"},
                   {}},
        ReaderCase{
            "separatorInTheExplanation",
            "题目,A,B,答案,解析\nq,甲,乙,A,见■处\n",
            {""},
            {"in: row 2, 解析 (E2): error: the explanation holds \"■\", which the bank line uses between fields"}},
        // Rows after a record whose cells hold line breaks: the row and, in brackets, the line.
        ReaderCase{"rowsAfterMultiLineCells",
                   "题目,A,B,答案\n\"Which\nof these\",a,b,D\nq2,x,y,Z\nq3,x,y,A\n",
                   {"Which of these■Ａ.a||Ｂ.b■D", "q2■Ａ.x||Ｂ.y■Z", "q3■Ａ.x||Ｂ.y■x"},
                   {"in: row 2, 答案 (D2): error: the right answer D names no option",
                    "in: row 3, 答案 (D3): error: the right answer Z names no option"}}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

// Checks header recognition directly. For each header cell, the expected role, option index (0 for
// A, so "选项 B" gives 1, "答案D" gives 3) and positional flag must come back from MatchHeader.
TEST(Csv, HeaderNames)
{
    using muhe::import::ColumnRole;
    // The table's answer field matters only for the Answer role, and positional marks a
    // right-answer column that names options by number, as in the quiz-site template.
    const struct
    {
        const char* cell;
        ColumnRole role;
        std::size_t answer;
        bool positional;
    } cases[] = {
        {"题目", ColumnRole::Question, 0, false},
        {" question ", ColumnRole::Question, 0, false},
        {"Question - max 120 characters", ColumnRole::Question, 0, false},
        {"选项 B", ColumnRole::Answer, 1, false},
        {"选项Ｃ", ColumnRole::Answer, 2, false},
        {"答案D", ColumnRole::Answer, 3, false},
        {"D", ColumnRole::Answer, 3, false},
        {"Option a", ColumnRole::Answer, 0, false},
        {"Answer 1 - max 75 characters", ColumnRole::Answer, 0, false},
        {"Answer 4（必填）", ColumnRole::Answer, 3, false},
        {"答案", ColumnRole::RightAnswer, 0, false},
        {"正确答案：", ColumnRole::RightAnswer, 0, false},
        {"正确选项", ColumnRole::RightAnswer, 0, true},
        {"ANSWER", ColumnRole::RightAnswer, 0, false},
        {"Correct answer(s) - choose at least one", ColumnRole::RightAnswer, 0, true},
        {"解析", ColumnRole::Explanation, 0, false},
        {"答案解析", ColumnRole::Explanation, 0, false},
        {"解释", ColumnRole::Explanation, 0, false},
        {"说明（可不填）", ColumnRole::Explanation, 0, false},
        {"Explanation", ColumnRole::Explanation, 0, false},
        {"General feedback", ColumnRole::None, 0, false},
        {"Feedback", ColumnRole::Explanation, 0, false},
        {"难度", ColumnRole::Ignored, 0, false},
        {"Answers", ColumnRole::None, 0, false},
        {"序号", ColumnRole::None, 0, false},
        {"", ColumnRole::None, 0, false},
    };
    // The roles are compared as ints so that a mismatch prints plain numbers for the enum values.
    for (const auto& c : cases) {
        const muhe::import::HeaderMatch match = muhe::import::MatchHeader(c.cell);
        EXPECT_EQ(static_cast<int>(match.role), static_cast<int>(c.role)) << c.cell;
        EXPECT_EQ(match.answer, c.answer) << c.cell;
        EXPECT_EQ(match.positional, c.positional) << c.cell;
    }
}

// Checks how a message's place is printed and how it is written into the --report CSV. Each place
// yields both a printed line and a line/column field pair.
TEST(Messages, PlacesAreNamedAsTheOperatorFindsThem)
{
    using muhe::import::SourcePlace;
    // Column names used when a case sets named. The column letter in a place picks one of these
    // names, for example D gives "选项C".
    const std::vector<std::string> header = {"题目", "选项A", "选项B", "选项C", "正确答案"};
    const struct
    {
        // Places are built by aggregate initialisation. An empty place gives "in: error: x" with
        // no position and two empty report fields.
        SourcePlace place;
        bool named;          // the file's table has the header above
        std::string message; // as printed
        std::string report;  // the line, column and code of the --report row
    } cases[] = {
        // A text (GIFT, Aiken, bank text): its line and character column.
        {{3, 5}, false, "in: line 3, column 5: error: x", "3,5"},
        // A CSV record: the row and its cell named by the column's header.
        {{13, 30, 13, false, 4}, true, "in: row 13, 选项C (D13): error: x", "13,D"},
        // Below a cell of two lines the row is not the line; the cell still names it.
        {{15, 16, 13, false, 2}, true, "in: row 13, 选项A (B13): error: x", "13 (line 15),B"},
        // A workbook's cell, under its header, and in a column the header does not name.
        {{12, 5, 0, true}, true, "in: row 12, 正确答案 (E12): error: x", "12,E"},
        {{7, 28, 0, true}, true, "in: row 7 (AB7): error: x", "7,AB"},
        {{7, 2, 0, true}, false, "in: row 7 (B7): error: x", "7,B"},
        // A record as a whole.
        {{9, 0, 9}, true, "in: row 9: error: x", "9,"},
        {{}, false, "in: error: x", ","},
    };
    // Each case uses a fresh log, so Messages().front() is that case's one message.
    for (const auto& c : cases) {
        muhe::import::MessageLog log;
        // StartFile comes before Add so the message is tied to the file "in", which opens both the
        // printed text and the report row.
        log.StartFile("in");
        // Column names are set only for named cases. Without them, a cell is printed by its letter
        // and row alone, as "(B7)".
        if (c.named)
            log.SetColumnNames(header);
        log.Add(c.place, muhe::import::Level::Error, "no-such-answer", "x");
        EXPECT_EQ(muhe::import::FormatMessage(log, log.Messages().front()), c.message);
        const std::string report = muhe::import::MessagesAsCsv(log);
        // A report row is file, line, column, level, kind, text and one trailing empty field, each
        // row ended by CR LF. The search includes the CR LF on both sides so that it matches a
        // whole row.
        EXPECT_NE(report.find("\r\nin," + c.report + ",error,no-such-answer,x,\r\n"), std::string::npos) << report;
    }
}

// The readers name the cell of a problem by its column's header as the sheet writes
// it, whatever its order, and a letter names an option as the sheet does.
TEST(Messages, ReadersNameTheCellsOfTheirTable)
{
    // A 210-character question fills the question cell in each case, so each failing row carries a
    // long cell before the one that is named.
    const std::string question(210, 'q');
    const struct
    {
        std::string name;
        std::string csv;
        std::string expected;
    } cases[] = {
        {"answer column, header in another order", "序号,正确答案,题目,选项A,选项B\n1,E," + question + ",甲,乙\n",
         "in: row 2, 正确答案 (B2): error: the right answer E names no option"},
        {"a cell of two lines above: the row, not the line",
         "题目,A,B,答案\n\"第一行\n第二行\",甲,乙,甲\n" + question + ",丙,丁,E\n",
         "in: row 3, 答案 (D3): error: the right answer E names no option"},
        {"a character outside GBK in an option", "题目,选项A,选项B,答案\n" + question + ",\xE2\xBB\x9B,乙,B\n",
         "in: row 2, 选项A (B2): error: \""},
    };
    // Each case only checks that its expected message is among the others. The bank lines are not
    // checked here.
    for (const auto& c : cases) {
        const Imported imported = ImportWith(muhe::import::CsvReader({}), c.csv);
        EXPECT_TRUE(HasMessage(imported, c.expected)) << c.name << "\n" << AllMessages(imported);
    }
}

TEST(Messages, PastTheKeptOnesAreCountedNotHeld)
{
    // A log that keeps at most 3 messages. Five errors and one note are added, so 6 - 3 = 3 are
    // untold.
    muhe::import::MessageLog log(3);
    log.StartFile("bad.csv");
    // Rows 2 to 6 give five errors, one per row. With a limit of 3, only rows 2, 3 and 4 are kept.
    for (std::size_t row = 2; row <= 6; ++row)
        log.Add({row, 70, row, false}, muhe::import::Level::Error, "no such answer",
                "the right answer E names no option: the question has 2 options");
    // The note is added after the limit is reached, so it is counted but not kept either.
    log.Add({}, muhe::import::Level::Note, "not laid out", "no question was laid out as the screen shows it");
    EXPECT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(log.Untold(), 3u);
    // The counts and the lines at fault take in every message.
    EXPECT_EQ(log.Count(muhe::import::Level::Error), 5u);
    EXPECT_EQ(log.Count(muhe::import::Level::Note), 1u);
    // Counts are keyed by level and kind. The note's kind is kept apart from the errors' kind even
    // when dropped messages are counted.
    const auto& kinds = log.CountsByKind();
    EXPECT_EQ(kinds.at({muhe::import::Level::Error, "no such answer"}), 5u);
    EXPECT_EQ(kinds.at({muhe::import::Level::Note, "not laid out"}), 1u);
    ASSERT_EQ(log.ErrorLines().size(), 5u);
    EXPECT_EQ(log.ErrorLines().back().line, 6u);
    const std::string untold = "3 more messages are not listed: only the first 3 are kept; the counts include them all";
    EXPECT_EQ(muhe::import::UntoldText(log), untold);
    const std::string report = muhe::import::MessagesAsCsv(log);
    // Row 4 is the third and last kept message, so its row is in the report. Row 5 is past the
    // limit, so the next check expects it to be missing.
    EXPECT_NE(report.find("\r\nbad.csv,4,70,error,"), std::string::npos) << report;
    EXPECT_EQ(report.find("\r\nbad.csv,5,"), std::string::npos) << report;
    // The untold count becomes a report row of its own, with empty file, line and column, level
    // note and kind "untold".
    EXPECT_NE(report.find("\r\n,,,note,untold," + untold + ",\r\n"), std::string::npos) << report;
}

// Imports the shipped Excel example whole, from the examples folder named by MUHE_EXAMPLES_DIR at
// build time.
TEST(Csv, TheExcelExampleImportsWhole)
{
    const std::optional<std::string> bytes = muhe::ReadWholeFile(MUHE_EXAMPLES_DIR "/questions-excel.csv");
    ASSERT_TRUE(bytes);
    // Guards the test's premise: if the example were stored with plain LF endings, the CR LF path
    // would go untested while the test still passed.
    ASSERT_NE(bytes->find("\r\n"), std::string::npos);
    const Imported imported = ImportWith(muhe::import::CsvReader({}), *bytes);
    // Six questions are expected. Nothing else in the test holds when the count differs, so this
    // asserts rather than expects.
    ASSERT_EQ(imported.lines.size(), 6u) << describe(imported);
    // The cell's line break stood between two CJK characters.
    EXPECT_EQ(imported.lines[1], "电器着火时，下列做法中正确的是哪一项？（请选择最稳妥的做法）■Ａ.立即用水浇灭||"
                                 "Ｂ.先切断电源，再用干粉灭火器扑救||Ｃ.用湿毛巾拍打||Ｄ.打开门窗通风■"
                                 "先切断电源，再用干粉灭火器扑救");
    // The size is in bytes: 200 CJK characters take 3 bytes each in UTF-8, so more than 600 bytes
    // means the long question came through whole.
    EXPECT_GT(imported.lines[2].size(), 600u); // a question of 200 characters and more
    // rfind takes the last field separator, so this checks that the sixth line's last field is
    // exactly "100".
    EXPECT_EQ(imported.lines[5].substr(imported.lines[5].rfind("■")), "■100");
    // The only message allowed is the note about two rows above the header, which puts the header
    // on row 3.
    EXPECT_EQ(imported.messages, std::vector<std::string>{"in: row 3: note: 2 rows above the header row were skipped"});
}

// --- GIFT --------------------------------------------------------------------

class Gift : public testing::TestWithParam<ReaderCase>
{};

// Runs one GIFT case through the GIFT reader with default options.
TEST_P(Gift, GivesRecordsAndMessages)
{
    expectCase(GetParam(), ImportWith(muhe::import::GiftReader({}), GetParam().input));
}

// GIFT cases: each one checks escapes, true/false, skipped question kinds, feedback and where
// errors are placed. Names become test-name suffixes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Gift,
    testing::Values(
        ReaderCase{
            "titleCommentCategoryAndEscapes",
            "// 注释\n$CATEGORY: 常识\n\n::比例::比例 1\\:2 \\{注\\} \\= \\~ \\# \\\\ 是？{=一半 ~两倍\n~相等}\n",
            {"比例 1:2 {注} = ~ # \\ 是？■Ａ.一半||Ｂ.两倍||Ｃ.相等■一半"},
            {}},
        ReaderCase{"trueAndFalse",
                   "地球是圆的。{T}\n\n太阳绕地球转。{FALSE}\n",
                   {"地球是圆的。■Ａ.对||Ｂ.错■对", "太阳绕地球转。■Ａ.对||Ｂ.错■错"},
                   {}},
        ReaderCase{"otherKindsAreSkipped",
                   "配对{=甲 -> 1 =乙 -> 2}\n\n圆周率{#3.14:0.01}\n\n简答{=太阳能 =风能}\n\n作文{}\n\n"
                   "多选{~%50%甲 ~%50%乙 ~丙}\n\n填空 {=甲 ~乙} 之后\n\n说明文字\n",
                   {},
                   {"in: line 1, column 4: note: the question on line 1 is a matching question",
                    "on line 3 is a numeric question", "on line 5 is a short-answer question",
                    "on line 7 is an essay question", "on line 9 is a question with several right answers or weights",
                    "on line 11 has text after its options", "description, not a question"}},
        // The general feedback is the explanation; an answer's own feedback is not.
        ReaderCase{"generalFeedbackIsTheExplanation",
                   "q{=甲 ~乙\n####因为甲\\: 见 \\{注\\}\n}\n\n真假{T####地球是圆的}\n\nr{=甲#对 ~乙#错 #### 通论}\n",
                   {"q■Ａ.甲||Ｂ.乙■甲■因为甲: 见 {注}", "真假■Ａ.对||Ｂ.错■对■地球是圆的", "r■Ａ.甲||Ｂ.乙■甲■通论"},
                   {"in: line 7, column 3: note: the feedback after # is dropped; the question is kept"}},
        ReaderCase{"feedbackIsDropped",
                   "q{=甲#对了 ~乙#错了}\n",
                   {"q■Ａ.甲||Ｂ.乙■甲"},
                   {"in: line 1, column 3: note: the feedback after # is dropped; the question is kept"}},
        ReaderCase{"placeOfABadCharacter",
                   "q{\n  =⻛\n  ~b\n}\n",
                   {"q■Ａ.⻛||Ｂ.b■⻛"},
                   {"in: line 2, column 4: error: \"⻛\" (U+2EDB) is not in GBK"}},
        ReaderCase{
            "unclosedBrace", "q{=a ~b\n", {}, {"in: line 1, column 2: error: the { of these options is never closed"}},
        // Many answers on one line: each keeps its own column.
        ReaderCase{"placesOnALongLine",
                   "q{=甲 ~乙 ~⻛ ~丁 ~⻛}\n",
                   {"q■Ａ.甲||Ｂ.乙||Ｃ.⻛||Ｄ.丁||Ｅ.⻛■甲"},
                   {"in: line 1, column 10: error: \"⻛\" (U+2EDB)", "in: line 1, column 10: error: \"⻛\" (U+2EDB)"}}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

// --- Aiken -------------------------------------------------------------------

class Aiken : public testing::TestWithParam<ReaderCase>
{};

// Runs one Aiken case through the Aiken reader with default options.
TEST_P(Aiken, GivesRecordsAndMessages)
{
    expectCase(GetParam(), ImportWith(muhe::import::AikenReader({}), GetParam().input));
}

// Aiken cases: option markers with dots or parentheses, CR LF and LF lines, a right answer naming
// no option, a question without its ANSWER: line and options out of order.
INSTANTIATE_TEST_SUITE_P(
    Cases, Aiken,
    testing::Values(
        ReaderCase{
            "dotsAndParentheses",
            "太阳从哪边升起？\r\nA. 东方\r\nB. 西方\r\nANSWER: A\r\n\r\n一天几小时？\nA) 12\nB) 24\nC) 36\nANSWER: B\n",
            {"太阳从哪边升起？■Ａ.东方||Ｂ.西方■东方", "一天几小时？■Ａ.12||Ｂ.24||Ｃ.36■24"},
            {}},
        ReaderCase{"answerNamesNoOption",
                   "q\nA. a\nB. b\nANSWER: E\n",
                   {"q■Ａ.a||Ｂ.b■E"},
                   {"in: line 4, column 9: error: the right answer E names no option: the question has 2 options"}},
        ReaderCase{"missingAnswerLine",
                   "q\nA. a\nB. b\n\nr\nA. c\nB. d\nANSWER: B\n",
                   {"r■Ａ.c||Ｂ.d■d"},
                   {"in: line 1, column 1: error: the question has no ANSWER: line"}},
        ReaderCase{"optionOutOfOrder",
                   "q\nA. a\nC. c\nANSWER: A\n",
                   {"q■Ａ.a■a"},
                   {"in: line 3, column 1: error: expected option B. or the ANSWER: line"}}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

// --- xlsx --------------------------------------------------------------------

constexpr const char* kWorkbookHead = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// A workbook made in the test with libzip, part by part.
std::string makeWorkbook(const muhe::test::TestFolder& folder,
                         const std::vector<std::pair<std::string, std::string>>& parts, bool stored = false)
{
    // Every workbook of a test is written to the same path in the test folder. ZIP_TRUNCATE
    // replaces the previous one, and its bytes are read back before the next call overwrites it.
    const std::string path = (folder.path() / "book.xlsx").string();
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, text] : parts) {
        // With freep 0, libzip only borrows the buffer, which must live until zip_close writes the
        // archive. Here text refers into parts, which outlives the call.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // A stored part is written uncompressed, so its text appears as-is in the archive bytes.
        // The checksum case needs that to find and flip a byte, and the ods case uses it for its
        // mimetype.
        if (stored)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // zip_close is where libzip writes the archive, so the file is only complete after this call.
    zip_close(archive);
    // A failed read gives an empty string, which the reader then sees as an empty file rather than
    // the test stopping here.
    return muhe::ReadWholeFile(path).value_or("");
}

// Builds the minimal parts of a workbook: one worksheet part per sheet, the sheet list, its
// relations and, optionally, shared strings. sheetNames must have at least as many entries as
// sheets.
std::vector<std::pair<std::string, std::string>> workbookParts(const std::vector<std::string>& sheetNames,
                                                               const std::vector<std::string>& sheets,
                                                               const std::string& shared)
{
    std::string list;
    std::string relations;
    std::vector<std::pair<std::string, std::string>> parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Ids count from 1. Sheet i is listed with r:id rId(i+1), which the relations map to
        // worksheets/s(i+1).xml, so the first sheet is xl/worksheets/s1.xml.
        const std::string id = std::to_string(i + 1);
        list += "<sheet name=\"" + sheetNames[i] + "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
        relations += "<Relationship Id=\"rId" + id + "\" Type=\"x/worksheet\" Target=\"worksheets/s" + id + ".xml\"/>";
        // Sheet parts are pushed first, in order, so parts.front() is the first sheet; sheetPart
        // and withSheet below depend on that. Their elements carry the x prefix bound to a
        // namespace of their own.
        parts.emplace_back("xl/worksheets/s" + id + ".xml", std::string(kWorkbookHead) +
                                                                "<x:worksheet xmlns:x=\"m\"><x:sheetData>" + sheets[i] +
                                                                "</x:sheetData></x:worksheet>");
    }
    parts.emplace_back("xl/workbook.xml",
                       std::string(kWorkbookHead) + "<workbook xmlns:r=\"r\"><sheets>" + list + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels",
                       std::string(kWorkbookHead) + "<Relationships>" + relations + "</Relationships>");
    // With an empty shared argument no sharedStrings part is written at all, so cells of type s in
    // such a workbook cite a table that does not exist.
    if (!shared.empty())
        parts.emplace_back("xl/sharedStrings.xml", std::string(kWorkbookHead) + "<sst>" + shared + "</sst>");
    return parts;
}

// Fixture for workbook tests: a scratch folder for the built archives and a helper that reads
// bytes with an optional sheet name.
class Xlsx : public testing::Test
{
protected:
    // With no sheet given, the reader picks a sheet on its own. SheetByName shows that this lands
    // on the first sheet.
    Imported import(const std::string& bytes, std::optional<std::string> sheet = std::nullopt)
    {
        muhe::import::ReadOptions options;
        options.sheet = std::move(sheet);
        return ImportWith(muhe::import::XlsxReader(options), bytes);
    }
    // The folder is made per test by the fixture, so workbooks of different tests never share a
    // file.
    muhe::test::TestFolder m_folder{"muhe-import"};
};

// Imports the shipped quiz-site template as it is. The header is on row 8 after five skipped rows,
// and the right answers are given by option position.
TEST_F(Xlsx, TheQuizSiteTemplateImportsAsItStands)
{
    const std::optional<std::string> bytes = muhe::ReadWholeFile(MUHE_EXAMPLES_DIR "/questions.xlsx");
    ASSERT_TRUE(bytes);
    const Imported imported = import(*bytes);
    EXPECT_EQ(imported.lines,
              (std::vector<std::string>{"长江是我国第一长河，它最终注入哪里？■Ａ.渤海||Ｂ.黄海||Ｃ.东海||Ｄ.南海■东海",
                                        "一年有多少个月？■Ａ.10||Ｂ.11||Ｃ.12||Ｄ.13■12",
                                        "下列哪个是光合作用的产物？■Ａ.二氧化碳||Ｂ.氧气||Ｃ.氮气||Ｄ.氢气■氧气",
                                        "水的化学式是什么？■Ａ.H2O||Ｂ.CO2||Ｃ.NaCl||Ｄ.O2■H2O"}))
        << describe(imported);
    // The note places itself at A8, the header row's first cell, and counts the five non-empty
    // rows skipped above it.
    EXPECT_TRUE(HasMessage(imported, "in: row 8 (A8): note: 5 rows above the header row were skipped"))
        << describe(imported);
}

TEST_F(Xlsx, SharedAndInlineStringsNumbersAndBooleans)
{
    // Row 2 is the header, built from shared strings 0 to 3. Row 3 mixes an inline string, a plain
    // number, a boolean and shared string 4. Row 4 is absent, so the row numbers jump from 3 to 5.
    const std::string sheet = R"(<x:row r="2"><x:c r="A2" t="s"><x:v>0</x:v></x:c><x:c r="B2" t="s"><x:v>1</x:v></x:c>)"
                              R"(<x:c r="C2" t="s"><x:v>2</x:v></x:c><x:c r="D2" t="s"><x:v>3</x:v></x:c></x:row>)"
                              R"(<x:row r="3"><x:c r="A3" t="inlineStr"><x:is><x:t>0.1 加 0.2？</x:t></x:is></x:c>)"
                              R"(<x:c r="B3"><x:v>0.30000000000000004</x:v></x:c><x:c r="C3" t="b"><x:v>1</x:v></x:c>)"
                              R"(<x:c r="D3" t="s"><x:v>4</x:v></x:c></x:row>)"
                              R"(<x:row r="5"><x:c r="A5" t="s"><x:v>5</x:v></x:c><x:c r="B5"><x:v>12</x:v></x:c>)"
                              R"(<x:c r="C5"><x:v>-3.5</x:v></x:c><x:c r="D5"><x:v>-3.5</x:v></x:c></x:row>)";
    // Index 2 is a rich-text run and index 4 carries a phonetic run that must not join the text,
    // so "a" alone names option A. Index 5 keeps its trailing blank through xml:space.
    const std::string shared =
        "<si><t>题目</t></si><si><t>A</t></si><si><r><t>B</t></r></si><si><t>答案</t></si>"
        "<si><t>a</t><rPh><t>ふりがな</t></rPh></si><si><t xml:space=\"preserve\">负数？ </t></si>";
    const Imported imported = import(makeWorkbook(m_folder, workbookParts({"题库"}, {sheet}, shared)));
    // Traced: the number 0.30000000000000004 shows as 0.3 and the boolean 1 as TRUE. "负数？ " loses
    // its blank, and D5's -3.5 matches option B's text, so the answer is -3.5.
    EXPECT_EQ(imported.lines,
              (std::vector<std::string>{"0.1 加 0.2？■Ａ.0.3||Ｂ.TRUE■0.3", "负数？■Ａ.12||Ｂ.-3.5■-3.5"}))
        << describe(imported);
}

TEST_F(Xlsx, ExplanationsAndCellNames)
{
    // Builds one inline-string cell, so the sheet below reads as a table of names and texts.
    auto cell = [](const std::string& name, const std::string& text) {
        return "<x:c r=\"" + name + "\" t=\"inlineStr\"><x:is><x:t>" + text + "</x:t></x:is></x:c>";
    };
    // Header on row 1, data on rows 12 to 14. Row 13 has no E cell, so it gets no explanation
    // field, and row 14's explanation holds a character outside GBK.
    const std::string sheet = "<x:row r=\"1\">" + cell("A1", "题目") + cell("B1", "A") + cell("C1", "B") +
                              cell("D1", "答案") + cell("E1", "解析") + "</x:row><x:row r=\"12\">" + cell("A12", "q1") +
                              cell("B12", "甲") + cell("C12", "乙") + cell("D12", "B") + cell("E12", "乙是对的") +
                              "</x:row><x:row r=\"13\">" + cell("A13", "q2") + cell("B13", "甲") + cell("C13", "乙") +
                              cell("D13", "E") + "</x:row><x:row r=\"14\">" + cell("A14", "q3") + cell("B14", "甲") +
                              cell("C14", "乙") + cell("D14", "A") + cell("E14", "见⻛") + "</x:row>";
    const Imported imported = import(makeWorkbook(m_folder, workbookParts({"题库"}, {sheet}, "")));
    EXPECT_EQ(imported.lines,
              (std::vector<std::string>{"q1■Ａ.甲||Ｂ.乙■乙■乙是对的", "q2■Ａ.甲||Ｂ.乙■E", "q3■Ａ.甲||Ｂ.乙■甲■见⻛"}))
        << describe(imported);
    // The error names the cell by its header, 答案, and its real row 13, not by the record's
    // position among the rows read.
    EXPECT_TRUE(HasMessage(imported, "in: row 13, 答案 (D13): error: the right answer E names no option"))
        << describe(imported);
    // The line for q3 is still given, with its explanation: the character is reported, not
    // removed.
    EXPECT_TRUE(HasMessage(imported, "in: row 14, 解析 (E14): error: \"⻛\" (U+2EDB)")) << describe(imported);
}

TEST_F(Xlsx, SheetByName)
{
    // The first sheet holds only a note with no header row. The second holds the questions, with
    // cells that carry no r attribute.
    const std::string notes = R"(<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>说明</x:t></x:is></x:c></x:row>)";
    const std::string questions =
        R"(<x:row><x:c t="inlineStr"><x:is><x:t>Question</x:t></x:is></x:c><x:c t="inlineStr"><x:is><x:t>A</x:t></x:is></x:c>)"
        R"(<x:c t="inlineStr"><x:is><x:t>B</x:t></x:is></x:c><x:c t="inlineStr"><x:is><x:t>Answer</x:t></x:is></x:c></x:row>)"
        R"(<x:row><x:c t="inlineStr"><x:is><x:t>q</x:t></x:is></x:c><x:c><x:v>1</x:v></x:c><x:c><x:v>2</x:v></x:c>)"
        R"(<x:c t="inlineStr"><x:is><x:t>B</x:t></x:is></x:c></x:row>)";
    const std::string book = makeWorkbook(m_folder, workbookParts({"说明", "题目"}, {notes, questions}, ""));
    // Without a sheet name the first sheet is read, and it has no header.
    EXPECT_TRUE(HasMessage(import(book), "in: row 1: error: no header row found"));
    EXPECT_EQ(import(book, "题目").lines, std::vector<std::string>{"q■Ａ.1||Ｂ.2■2"});
    // An unknown name is an error that lists the workbook's sheets in order.
    EXPECT_TRUE(HasMessage(import(book, "Sheet9"), "error: the workbook has no sheet \"Sheet9\"; it has 说明, 题目"));
}

// Saved by LibreOffice Calc 7.4 (its own codes: [$€-1809]#,##0, yyyy\年m\月d\日) and
// again by Gnumeric (built-in ids for the common ones): each cell reads as the sheet
// shows it, as LibreOffice writes the sheet as CSV.
TEST_F(Xlsx, NumbersReadAsTheSavedSheetsShowThem)
{
    // Each question's options are shown as the sheet displays them. The euro sign appears as 欧元
    // because the import runs with FixOptions{true}.
    const std::vector<std::string> shown = {
        "截至二〇二一年，我国森林覆盖率大约是多少？■Ａ.72%||Ｂ.24%||Ｃ.50%||Ｄ.10%■24%",
        "某班及格率的准确数值是？■Ａ.24.02%||Ｂ.50.00%||Ｃ.98.75%||Ｄ.100.00%■98.75%",
        "增长率是多少？■Ａ.3.5%||Ｂ.-1.2%||Ｃ.10.0%||Ｄ.0.0%■3.5%",
        "一千写作？■Ａ.1,000||Ｂ.100||Ｃ.1,234,567||Ｄ.-2,500■1,000",
        "带两位小数的千位数？■Ａ.1,234.50||Ｂ.0.50||Ｃ.-1,000.00||Ｄ.0.00■1,234.50",
        "圆周率保留两位小数？■Ａ.3.14||Ｂ.3.10||Ｃ.2.00||Ｄ.-0.01■3.14",
        "门票多少欧元？■Ａ.欧元120||Ｂ.欧元1,000||Ｃ.-欧元5||Ｄ.欧元0■欧元120",
        "德国的价格？■Ａ.欧元 1,234.50||Ｂ.欧元 0.99||Ｃ.-欧元 10.00||Ｄ.欧元 100.00■欧元 1,234.50",
        "人民币价格？■Ａ.￥1,000.00||Ｂ.￥12.50||Ｃ.-￥3.00||Ｄ.￥0.00■￥1,000.00",
        "建党日期？■Ａ.1921-07-01||Ｂ.1949-10-01||Ｃ.2008-08-08||Ｄ.1900-03-01■1921-07-01",
        "中文日期？■Ａ.1921年7月1日||Ｂ.1949年10月1日||Ｃ.2008年8月8日||Ｄ.2024年2月29日■1949年10月1日",
        "几点开始？■Ａ.08:30||Ｂ.14:05||Ｃ.00:00||Ｄ.23:59■08:30",
    };
    // Both files hold the same questions saved by different programs, so both must give exactly
    // these lines.
    for (const char* file : {"formats-libreoffice.xlsx", "formats-gnumeric.xlsx"}) {
        const std::optional<std::string> bytes = muhe::ReadWholeFile(std::string(MUHE_TEST_DATA_DIR "/import/") + file);
        ASSERT_TRUE(bytes) << file;
        const Imported imported = ImportWith(muhe::import::XlsxReader({}), *bytes, muhe::import::FixOptions{true});
        EXPECT_EQ(imported.lines, shown) << file << "\n" << describe(imported);
    }
}

// The codes Excel and WPS write (built-in ids they leave out of styles.xml, their own
// codes from 176 on; one table here, so WPS's get ids of their own), and codes that are not read: the number stays as
// General shows it, with a warning at the cell.
TEST_F(Xlsx, NumberFormatsAsExcelAndWpsWriteThem)
{
    // One row per number format. The code is the format's text, or empty when the id is built in.
    // Value is the stored number, shown is the expected text, and warned is set when the format is
    // not read and a warning is expected.
    const struct
    {
        const char* writer;
        unsigned id;
        std::string code; // empty: a built-in id, not written out
        std::string value;
        std::string shown;
        bool warned = false;
    } cases[] = {
        {"Excel", 9, "", "0.72", "72%"},
        {"Excel", 10, "", "0.2402", "24.02%"},
        {"Excel", 3, "", "1000", "1,000"},
        {"Excel", 4, "", "-1234.5", "-1,234.50"},
        {"Excel", 2, "", "2.675", "2.68"},
        {"Excel", 1, "", "0.5", "1"},
        {"Excel", 14, "", "44562", "2022/1/1"},
        {"Excel", 22, "", "44562.75", "2022/1/1 18:00"},
        {"Excel", 31, "", "18080", "1949年7月1日"},
        {"Excel", 176, R"(yyyy"年"m"月"d"日";@)", "18080", "1949年7月1日"},
        {"Excel", 177, R"("€"#,##0)", "1000", "欧元1,000"}, // € by --fix
        {"Excel", 178, R"([$€-2]\ #,##0.00)", "-120", "-欧元 120.00"},
        {"Excel", 179, R"(0.0%)", "0.0351", "3.5%"},
        {"Excel", 180, R"(#,##0.00_);[Red]\(#,##0.00\))", "-1500", "(1,500.00)"},
        {"Excel", 181, R"(yyyy/m/d\ h:mm\ AM/PM;@)", "44562.5625", "2022/1/1 1:30 PM"},
        {"Excel", 182, R"(#,##0,"千")", "1234567", "1,235千"},
        {"WPS", 7, R"("￥"#,##0.00;"￥"\-#,##0.00)", "-3", "￥-3.00"},
        {"WPS", 44, R"(_ "￥"* #,##0.00_ ;_ "￥"* \-#,##0.00_ ;_ "￥"* "-"??_ ;_ @_ )", "1000", "￥1,000.00"},
        {"WPS", 190, R"(0.00_ )", "3.1", "3.10"},
        {"WPS", 191, R"(yyyy"年"m"月"d"日" aaaa)", "45292", "2024年1月1日 星期一"},
        {"WPS", 192, R"([DBNum1][$-804]yyyy"年"m"月"d"日")", "45292", "45292", true},
        {"Excel", 11, "", "12345", "12345", true},
        {"Excel", 12, "", "0.5", "0.5", true},
        {"Excel", 46, "", "1.5", "1.5", true},
        {"Excel", 183, R"([>=100]"多";"少")", "150", "150", true},
        {"Excel", 184, "0%%%%%", "1E+300", "1e+300", true}, // past what a number holds
    };
    // Collects the custom formats and the cell formats written to styles.xml, and the sheet rows,
    // while the expected lines are built alongside.
    std::string numberFormats;
    // Cell format 0 is a default with id 0, so case i's own format lands at index i + 1, which is
    // the s value its B cell cites.
    std::string cellFormats = "<xf numFmtId=\"0\"/>";
    std::string sheet = R"(<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>题目</x:t></x:is></x:c>)"
                        R"(<x:c r="B1" t="inlineStr"><x:is><x:t>A</x:t></x:is></x:c>)"
                        R"(<x:c r="C1" t="inlineStr"><x:is><x:t>B</x:t></x:is></x:c>)"
                        R"(<x:c r="D1" t="inlineStr"><x:is><x:t>答案</x:t></x:is></x:c></x:row>)";
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        std::string code = c.code;
        // A quote becomes &quot; inside the XML attribute. Moving on by 6, the length of "&quot;",
        // keeps the loop from finding the & text it just wrote.
        for (std::size_t at = 0; (at = code.find('"', at)) != std::string::npos; at += 6)
            code.replace(at, 1, "&quot;");
        // Built-in ids get no numFmt element, so the reader has to know them without a code.
        if (!c.code.empty())
            numberFormats += "<numFmt numFmtId=\"" + std::to_string(c.id) + "\" formatCode=\"" + code + "\"/>";
        cellFormats += "<xf numFmtId=\"" + std::to_string(c.id) + "\" fontId=\"0\" applyNumberFormat=\"1\"/>";
        // Row 1 is the header, so case i sits on row i + 2.
        const std::string row = std::to_string(i + 2);
        sheet += "<x:row r=\"" + row + "\"><x:c r=\"A" + row + "\" t=\"inlineStr\"><x:is><x:t>" + c.writer + " " +
                 std::to_string(c.id) + "</x:t></x:is></x:c><x:c r=\"B" + row + "\" s=\"" + std::to_string(i + 1) +
                 "\"><x:v>" + c.value + "</x:v></x:c><x:c r=\"C" + row +
                 "\" t=\"inlineStr\"><x:is><x:t>x</x:t></x:is></x:c><x:c r=\"D" + row +
                 "\" t=\"inlineStr\"><x:is><x:t>A</x:t></x:is></x:c></x:row>";
        // Option A is the formatted number and the answer letter A picks it, so the right answer
        // is the same shown text.
        expected.push_back(std::string(c.writer) + " " + std::to_string(c.id) + "■Ａ." + c.shown + "||Ｂ.x■" + c.shown);
    }
    std::vector<std::pair<std::string, std::string>> parts = workbookParts({"题库"}, {sheet}, "");
    // cellStyleXfs holds a percent format. A cell's s index points into cellXfs, so that entry
    // must never decide how a cell is shown.
    parts.emplace_back("xl/styles.xml", std::string(kWorkbookHead) +
                                            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                                            "2006/main\"><numFmts>" +
                                            numberFormats +
                                            "</numFmts><cellStyleXfs "
                                            "count=\"1\"><xf numFmtId=\"9\"/></cellStyleXfs><cellXfs>" +
                                            cellFormats + "</cellXfs></styleSheet>");
    const Imported imported =
        ImportWith(muhe::import::XlsxReader({}), makeWorkbook(m_folder, parts), muhe::import::FixOptions{true});
    // The line-by-line checks below index into imported.lines, so a count mismatch stops the test
    // first.
    ASSERT_EQ(imported.lines.size(), expected.size()) << describe(imported);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(imported.lines[i], expected[i]);
        // The warning is looked for at the number's own cell, column B, on row i + 2.
        const std::string place = "(B" + std::to_string(i + 2) + "): warning: the cell's number format";
        EXPECT_EQ(HasMessage(imported, place), cases[i].warned) << cases[i].writer << " " << cases[i].id;
    }
}

// Three kinds of damage, each reported as an error rather than a crash: bytes that only start like
// a zip, a workbook part that is not well-formed XML, and a zip with no workbook part.
TEST_F(Xlsx, DamagedWorkbooksAreReportedNotCrashedOn)
{
    EXPECT_TRUE(HasMessage(import("PK\x03\x04 not really"), "error: not an xlsx workbook"));
    EXPECT_TRUE(HasMessage(import(makeWorkbook(m_folder, {{"xl/workbook.xml", "<workbook>"}})),
                           "error: xl/workbook.xml in the workbook is not well-formed XML"));
    EXPECT_TRUE(HasMessage(import(makeWorkbook(m_folder, {{"a.txt", "x"}})), "xl/workbook.xml is missing"));
}

// --- What a file is, and in which encoding -------------------------------------

TEST(FileContent, IsFoundFromTheBytes)
{
    using muhe::import::FileContent;
    muhe::test::TestFolder folder{"muhe-import"};
    // An xlsx with one empty sheet, a zip holding only a word-processing part, and a stored zip
    // whose first part is the mimetype.
    const std::string xlsx = makeWorkbook(folder, workbookParts({"S"}, {""}, ""));
    const std::string docx = makeWorkbook(folder, {{"word/document.xml", "<w/>"}});
    const std::string ods = makeWorkbook(
        folder, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<c/>"}}, true);
    // 4096 pseudo-random bytes from a fixed seed, so the same bytes come out on every run.
    std::string random(4096, '\0');
    unsigned state = 12345;
    for (char& c : random) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    // The explicit length keeps all 8 bytes, padded with zeros to 512 bytes in all.
    const std::string xls = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
    // The explicit length 16 keeps the NUL and what follows: q, comma, 甲 (3), NUL, comma, 乙 (3),
    // three commas, A and CR LF add up to 16 bytes. The plain char* constructor would stop at the
    // NUL.
    const std::string csvWithNul = kHeader + std::string("q,甲\0,乙,,,A\r\n", 16);
    // substr(2) drops the two-byte mark. Without it the bytes count as binary unless the encoding
    // is named.
    const std::string utf16WithoutMark = utf16le("Question,A,B,Answer\r\nq,x,y,y\r\n").substr(2);
    const struct
    {
        const char* name;
        std::string bytes;
        bool encodingNamed;
        FileContent content;
    } cases[] = {
        {"xlsx", xlsx, false, FileContent::Xlsx},
        {"docx", docx, false, FileContent::OtherZip},
        {"ods", ods, false, FileContent::Ods},
        {"xls", xls, false, FileContent::OldOffice},
        {"random bytes", random, false, FileContent::Binary},
        {"CSV with a stray NUL", csvWithNul, false, FileContent::Text},
        {"UTF-16 without its mark", utf16WithoutMark, false, FileContent::Binary},
        {"UTF-16 without its mark, encoding named", utf16WithoutMark, true, FileContent::Text},
        {"UTF-16 with its mark", utf16le("q,x"), false, FileContent::Text},
        {"GB18030 text", muhe::Utf8ToGb2312("题目,选项A\r\n中国,北京\r\n"), false, FileContent::Text},
        {"empty", "", false, FileContent::Text},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(muhe::import::ContentOf(c.bytes, c.encodingNamed)), static_cast<int>(c.content))
            << c.name;
        // Only text and xlsx are read. Every other kind must come with a refusal text, and these
        // two with none.
        const bool refused = c.content != FileContent::Text && c.content != FileContent::Xlsx;
        EXPECT_EQ(muhe::import::RefusalFor(c.content).text.empty(), !refused) << c.name;
    }
    EXPECT_EQ(muhe::import::RefusalFor(FileContent::OldOffice).suggestion, "save it as .xlsx from Excel or WPS");
}

TEST(TextDecoding, MixedEncodingsAreNamedByLine)
{
    // The same rows encoded as GBK and as UTF-8, so each case can mix them line by line.
    const std::string gbk = muhe::Utf8ToGb2312("题目,选项A\r\n中国的首都？,北京\r\n");
    const std::string utf8Row = "长江注入哪里？,东海\r\n";
    const std::string gbkRow = muhe::Utf8ToGb2312("长江注入哪里？,东海\r\n");
    const std::string utf8 = "题目,选项A\r\n中国的首都？,北京\r\n";
    // Each case gives the bytes, the UTF-8 text expected after decoding, and every message
    // expected, in the order of log.Sorted().
    const struct
    {
        const char* name;
        std::string bytes;
        // Each line is decoded in its own encoding, so the expected text is all UTF-8 even when
        // the file mixes encodings.
        std::string text;                  // each line in its own encoding
        std::vector<std::string> messages; // all of them
    } cases[] = {
        {"a UTF-8 row in a GBK file",
         gbk + utf8Row + gbkRow,
         utf8 + utf8Row + utf8Row,
         {"in: line 3, column 1: error: this line is UTF-8, but 3 other lines of the file are GB18030 (GBK); save the "
          "whole file "
          "in one encoding, UTF-8 best"}},
        {"a GBK row in a UTF-8 file",
         utf8 + gbkRow + utf8Row,
         utf8 + utf8Row + utf8Row,
         {"in: line 3, column 1: error: this line is GB18030 (GBK), but 3 other lines of the file are UTF-8; save the "
          "whole "
          "file in one encoding, UTF-8 best"}},
        {"GBK with ASCII lines", "title,,\r\n" + gbk, "title,,\r\n" + utf8, {}},
        {"UTF-8 only", utf8 + utf8Row, utf8 + utf8Row, {}},
        {"GBK only", gbk + gbkRow, utf8 + utf8Row, {}},
    };
    for (const auto& c : cases) {
        muhe::import::MessageLog log;
        log.StartFile("in");
        EXPECT_EQ(muhe::import::DecodeText(c.bytes, std::nullopt, log).utf8, c.text) << c.name;
        std::vector<std::string> messages;
        // Sorted orders the log's messages, so the whole list can be compared with the expected
        // one.
        for (const muhe::import::Message& message : log.Sorted())
            messages.push_back(muhe::import::FormatMessage(log, message));
        EXPECT_EQ(messages, c.messages) << c.name;
    }
}

TEST(TextDecoding, BytesThatAreNoTextAreNamedUpToACount)
{
    muhe::import::MessageLog log;
    log.StartFile("in");
    // The first bad byte comes after "q," at column 3, followed by 150 more: 151 bad bytes in all.
    std::string bytes = "q,\x81"; // and 150 more: 151 bytes that are no text
    for (int i = 0; i < 150; ++i)
        bytes += "\xFF";
    muhe::import::DecodeText(bytes, std::nullopt, log);
    const std::vector<muhe::import::Message> messages = log.Sorted();
    // 100 bytes are named one by one and one message counts the rest: 151 - 100 = 51, for 101
    // messages.
    ASSERT_EQ(messages.size(), 101u);
    // The count message has no place, so it sorts before the placed ones.
    EXPECT_EQ(muhe::import::FormatMessage(log, messages.front()), "in: error: 51 more bytes are not GB18030 text");
    EXPECT_EQ(
        muhe::import::FormatMessage(log, messages[1]),
        "in: line 1, column 3: error: byte 81 is not GB18030 text; save the file as UTF-8 or name its --encoding");
}

// --- Damaged and hostile files -------------------------------------------------

using Parts = std::vector<std::pair<std::string, std::string>>;
using muhe::import::ReadLimits;

// Header on row 1 and a sound question on row 2, whose cells cite shared strings 0 to 2, so the
// workbook holds exactly 3 shared strings.
const std::string kHeaderCells =
    R"(<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>题目</x:t></x:is></x:c>)"
    R"(<x:c r="B1" t="inlineStr"><x:is><x:t>A</x:t></x:is></x:c><x:c r="C1" t="inlineStr"><x:is><x:t>B</x:t></x:is></x:c>)"
    R"(<x:c r="D1" t="inlineStr"><x:is><x:t>答案</x:t></x:is></x:c></x:row>)"
    R"(<x:row r="2"><x:c r="A2" t="s"><x:v>0</x:v></x:c><x:c r="B2" t="s"><x:v>1</x:v></x:c>)"
    R"(<x:c r="C2" t="s"><x:v>2</x:v></x:c><x:c r="D2" t="inlineStr"><x:is><x:t>A</x:t></x:is></x:c></x:row>)";
const std::string kSharedStrings =
    "<si><t>长江是我国第一长河，它最终注入哪里？</t></si><si><t>东海</t></si><si><t>南海</t></si>";

// A sound question on row 2, then row 3 as given.
Parts bookWithRow3(const std::string& row3, const std::string& extraShared = "")
{
    // Row 3 is appended after the sound row. Extra shared strings follow the first three, so the
    // first extra one is index 3.
    return workbookParts({"题库"}, {kHeaderCells + "<x:row r=\"3\">" + row3 + "</x:row>"},
                         kSharedStrings + extraShared);
}

std::string sheetPart(const Parts& parts)
{
    // The first part is the first worksheet, because workbookParts pushes sheet parts before the
    // others.
    return parts.front().second;
}

Parts withSheet(Parts parts, std::string sheet)
{
    // Replaces the first sheet's XML and keeps every other part, so the sheet's damage is the only
    // change.
    parts.front().second = std::move(sheet);
    return parts;
}

std::string sharedCell(const std::string& reference, const std::string& index)
{
    // A shared-string cell whose index is passed as text, so it can also be negative or not a
    // number.
    return "<x:c r=\"" + reference + "\" t=\"s\"><x:v>" + index + "</x:v></x:c>";
}

// Starts from the default limits and applies one change, so every other limit keeps its default
// value.
template <typename Change> ReadLimits limitsWith(Change change)
{
    ReadLimits limits;
    change(limits);
    return limits;
}

// A damaged or hostile workbook case. The reader must refuse the file and log one error holding
// the given text.
struct HostileWorkbook
{
    const char* name;
    Parts parts;
    // Matched after the prefix "in: error: ", so the error carries no place; the cell or part is
    // named in the text itself.
    std::string message; // in the one error that refuses the file
    ReadLimits limits = {};
    // Set only for the checksum case: the sheet is stored uncompressed so that one of its bytes
    // can be flipped in the archive.
    bool stored = false;
};

class HostileXlsx : public testing::TestWithParam<HostileWorkbook>
{
protected:
    muhe::test::TestFolder m_folder{"muhe-import"};
};

// The file is refused as a whole with an error naming the cell or part: no row of
// it may reach a bank, even a sound one before the damage.
TEST_P(HostileXlsx, IsRefusedWholeWithItsCellOrPart)
{
    // Builds the archive, damages it if asked, then reads it with the case's limits.
    const HostileWorkbook& c = GetParam();
    std::string bytes = makeWorkbook(m_folder, c.parts, c.stored);
    if (c.stored) { // a bit flipped inside the stored sheet: only its checksum can tell
        const std::size_t at = bytes.find("东海之滨");
        ASSERT_NE(at, std::string::npos);
        // The low bit of the byte after the match is flipped, inside the first character's UTF-8
        // sequence. The part's length is unchanged but its CRC no longer matches.
        bytes[at + 1] = static_cast<char>(bytes[at + 1] ^ 0x01);
    }
    muhe::import::ReadOptions options;
    options.limits = c.limits;
    const Imported imported = ImportWith(muhe::import::XlsxReader(options), bytes);
    // refused must be set even though row 2 is sound, so no part of the file reaches a bank.
    EXPECT_TRUE(imported.refused) << describe(imported);
    EXPECT_TRUE(HasMessage(imported, "in: error: " + c.message)) << describe(imported);
}

// Cases: shared indexes out of range, negative or not a number; a sheet cut 60 bytes short; a
// failed CRC; a declared document type with nested entities; cells, rows and parts past their
// limits; a column past XFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileXlsx,
    testing::Values(
        HostileWorkbook{"sharedIndexPastTheEnd", bookWithRow3(sharedCell("A3", "0") + sharedCell("B3", "99999")),
                        "cell B3 cites shared string \"99999\", but the workbook has 3 shared strings: the file is "
                        "damaged"},
        HostileWorkbook{"negativeSharedIndex", bookWithRow3(sharedCell("C3", "-1")),
                        "cell C3 cites shared string \"-1\""},
        HostileWorkbook{"sharedIndexThatIsNoNumber", bookWithRow3(sharedCell("A3", "abc")),
                        "cell A3 cites shared string \"abc\""},
        HostileWorkbook{"damagedHalfWay",
                        withSheet(bookWithRow3(sharedCell("A3", "0")),
                                  sheetPart(bookWithRow3(sharedCell("A3", "0")))
                                      .substr(0, sheetPart(bookWithRow3(sharedCell("A3", "0"))).size() - 60)),
                        "xl/worksheets/s1.xml in the workbook is not well-formed XML"},
        HostileWorkbook{"checksumFails",
                        bookWithRow3(R"(<x:c r="A3" t="inlineStr"><x:is><x:t>东海之滨</x:t></x:is></x:c>)"),
                        "xl/worksheets/s1.xml in the workbook fails its checksum (CRC): the file is damaged",
                        {},
                        true},
        HostileWorkbook{"entityExpansion",
                        withSheet(bookWithRow3(""), std::string(kWorkbookHead) +
                                                        "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                                        "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><x>&b;</x>"),
                        "xl/worksheets/s1.xml in the workbook declares a document type, which no workbook does"},
        HostileWorkbook{
            "cellPastTheLimit",
            bookWithRow3("<x:c r=\"B3\" t=\"inlineStr\"><x:is><x:t>" + std::string(1001, 'x') + "</x:t></x:is></x:c>"),
            "cell B3 holds more than 1000 bytes of text", limitsWith([](ReadLimits& l) { l.cellBytes = 1000; })},
        HostileWorkbook{"longSharedStringCited",
                        bookWithRow3(sharedCell("D3", "3"), "<si><t>" + std::string(1001, 'x') + "</t></si>"),
                        "cell D3 holds more than 1000 bytes of text",
                        limitsWith([](ReadLimits& l) { l.cellBytes = 1000; })},
        // A 500-byte string cited by 40 cells: 20,000 bytes of text from one string.
        HostileWorkbook{"sharedStringCitedManyTimes",
                        bookWithRow3(
                            [] {
                                // Builds 40 cells on row 3, each citing shared string 3 of 500
                                // bytes: 40 × 500 = 20,000 bytes of cell text against a limit of
                                // 10,000.
                                std::string row;
                                // Columns 0 to 25 get letters A to Z. From 26 on, "A" is added
                                // after the letter, so column 26 gives AA3 and column 27 gives
                                // BA3, and each cell still has its own reference.
                                for (int column = 0; column < 40; ++column)
                                    row += sharedCell(std::string(1, static_cast<char>('A' + column % 26)) +
                                                          (column >= 26 ? "A" : "") + "3",
                                                      "3");
                                return row;
                            }(),
                            "<si><t>" + std::string(500, 'x') + "</t></si>"),
                        "the text of the workbook's cells comes to more than 10000 bytes",
                        limitsWith([](ReadLimits& l) { l.workbookText = 10000; })},
        HostileWorkbook{"cellInTheLastColumn", bookWithRow3(R"(<x:c r="XFD3"><x:v>1</x:v></x:c>)"),
                        "the sheet has more than 1000 cells",
                        limitsWith([](ReadLimits& l) { l.workbookCells = 1000; })},
        HostileWorkbook{"cellPastTheLastColumn", bookWithRow3(R"(<x:c r="XFE3"><x:v>1</x:v></x:c>)"),
                        "cell XFE3 lies past the sheet's last column, XFD: the file is damaged"},
        HostileWorkbook{"rowPastTheLimit", bookWithRow3(R"(<x:c r="E3"><x:v>1</x:v></x:c>)"),
                        "row 3 has more than 4 cells", limitsWith([](ReadLimits& l) { l.rowCells = 4; })},
        HostileWorkbook{
            "partLargerThanAWorkbookMayBe",
            bookWithRow3("<x:c r=\"A3\" t=\"inlineStr\"><x:is><x:t>" + std::string(3000, ' ') + "</x:t></x:is></x:c>"),
            "xl/worksheets/s1.xml says it unpacks to", limitsWith([](ReadLimits& l) { l.workbookBytes = 2000; })}),
    [](const testing::TestParamInfo<HostileWorkbook>& info) { return info.param.name; });

// A text-input case for the CSV reader: the bytes, the limits to read under, and the text of the
// error that refuses the file.
struct HostileText
{
    const char* name;
    std::string input;
    ReadLimits limits;
    std::string message;
};

class HostileCsv : public testing::TestWithParam<HostileText>
{};

// The CSV reader must stop at the limit and refuse the whole file, not give the rows read before
// it.
TEST_P(HostileCsv, StopsAtItsLimitAndRefusesTheFile)
{
    muhe::import::ReadOptions options;
    options.limits = GetParam().limits;
    const Imported imported = ImportWith(muhe::import::CsvReader(options), GetParam().input);
    EXPECT_TRUE(imported.refused) << describe(imported);
    EXPECT_TRUE(HasMessage(imported, "in: error: " + GetParam().message)) << describe(imported);
}

// In the longCell case the x's start after "q," at column 3. For the quoted cell, the column given
// is 4, one past its opening quote. 5000 commas make 5001 cells, past the limit of 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileCsv,
    testing::Values(
        HostileText{"missingClosingQuote", kHeader + "q,\"甲,乙,丙,丁,A\r\n" + std::string(2000, 'x'),
                    limitsWith([](ReadLimits& l) { l.cellBytes = 1024; }),
                    "the quoted cell at line 2, column 4 holds more than 1 KiB of text; the file is not read "
                    "further; is its closing quote missing?"},
        HostileText{"longCell", kHeader + "q," + std::string(1025, 'x') + ",b,,,A\r\n",
                    limitsWith([](ReadLimits& l) { l.cellBytes = 1024; }),
                    "the cell at line 2, column 3 holds more than 1 KiB of text"},
        HostileText{"lineOfCommas", kHeader + std::string(5000, ','),
                    limitsWith([](ReadLimits& l) { l.rowCells = 100; }), "the row at line 2 has more than 100 cells"}),
    [](const testing::TestParamInfo<HostileText>& info) { return info.param.name; });

} // namespace

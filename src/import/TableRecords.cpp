// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TableRecords.h"

#include "ImportText.h"
#include "Utf8.h"

#include <array>
#include <map>

namespace muhe::import {

namespace {

// One spelling of a header name and the match it yields; name is compared with normalised cell
// text by matchLength.
struct KnownName
{
    std::string name; // lower case, no blanks
    HeaderMatch match;
};

std::vector<KnownName> knownNames()
{
    std::vector<KnownName> names;
    // The name is also stored as match.name, which MatchHeader uses to break ties between matches
    // of equal length.
    auto add = [&](std::string name, ColumnRole role, std::size_t answer = 0, bool positional = false) {
        names.push_back({name, {role, answer, positional, name}});
    };
    for (const char* name : {"题目", "题干", "问题", "试题", "question"})
        add(name, ColumnRole::Question);
    static constexpr std::array<const char*, 4> kLetters = {"a", "b", "c", "d"};
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        const std::string letter = kLetters[i];
        for (const char* prefix : {"选项", "", "答案", "option"})
            add(std::string(prefix) + letter, ColumnRole::Answer, i);
        add("answer" + std::to_string(i + 1), ColumnRole::Answer, i);
    }
    for (const char* name : {"答案", "正确答案", "answer", "correct", "correctanswer"})
        add(name, ColumnRole::RightAnswer);
    // These names set positional, so the rows read their right answer as
    // RightAnswerForm::PositionOrText.
    for (const char* name : {"正确选项", "correctanswer(s)", "correctanswers"})
        add(name, ColumnRole::RightAnswer, 0, true);
    for (const char* name : {"解析", "答案解析", "解释", "说明", "explanation", "feedback"})
        add(name, ColumnRole::Explanation);
    for (const char* name : {"图片", "图像", "配图", "插图", "picture", "image", "photo"})
        add(name, ColumnRole::Picture);
    // Columns with these names are matched so that takeHeader can note them as read and ignored
    // rather than as unknown.
    for (const char* name : {"题型", "难度", "分类"})
        add(name, ColumnRole::Ignored);
    return names;
}

// Lower-case ASCII, full-width ASCII as ASCII, every blank as one ' '.
std::string normalised(std::string_view cell)
{
    std::string out;
    for (std::size_t i = 0; i < cell.size();) {
        std::size_t length = 0;
        char32_t c = DecodeUtf8At(cell, i, length);
        i += length;
        // Full-width ASCII U+FF01–U+FF5E maps to ASCII by subtracting 0xFEE0, so U+FF21 becomes
        // 'A' (0x41) and is then lowered to 'a' below.
        if (c >= 0xFF01 && c <= 0xFF5E)
            c -= 0xFEE0;
        // Each blank becomes its own space and runs are not collapsed; matchLength skips spaces in
        // the cell, so runs do no harm.
        if (c == 0x3000 || c == 0xA0 || c == '\t' || c == '\r' || c == '\n')
            c = ' ';
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        AppendUtf8(out, c);
    }
    return std::string(TrimBlanks(out));
}

// How many bytes of cell the name takes, blanks skipped, or 0 when it does not
// match as a whole word.
std::size_t matchLength(std::string_view cell, std::string_view name)
{
    // j walks the cell, skipping spaces before each character of the name: for the cell "option a"
    // and the name "optiona", j ends at 8 with nothing left over, so 8 is returned.
    std::size_t j = 0;
    for (const char c : name) {
        while (j < cell.size() && cell[j] == ' ')
            ++j;
        if (j >= cell.size() || cell[j] != c)
            return 0;
        ++j;
    }
    // The name must end the cell or be followed by one of the followers MatchHeader lists, so
    // "questions" does not match "question" because the rest, "s", is none of them.
    const std::string_view rest = cell.substr(j);
    if (rest.empty())
        return j;
    for (const std::string_view follower : {" ", "-", "(", "\xEF\xBC\x88", ":", "\xEF\xBC\x9A"}) {
        if (rest.substr(0, follower.size()) == follower)
            return j;
    }
    return 0;
}

bool isBlankRow(const std::vector<Field>& cells)
{
    for (const Field& cell : cells) {
        // A row with no cells counts as blank, and so does one whose cells are all blank once
        // trimmed.
        if (!TrimBlanks(cell.text, true).empty())
            return false;
    }
    return true;
}

} // namespace

HeaderMatch MatchHeader(std::string_view cell)
{
    // The table is built once on first use and shared by every later call.
    static const std::vector<KnownName> names = knownNames();
    const std::string text = normalised(cell);
    HeaderMatch best;
    std::size_t bestLength = 0;
    for (const KnownName& known : names) {
        const std::size_t length = matchLength(text, known.name);
        // The most cell bytes matched wins: for "Correct answer", "correctanswer" takes 14 bytes
        // and "correct" 7. On a tie the longer name wins, and otherwise the earlier entry stays; a
        // length of 0 is never taken, so with no match the role stays None.
        if (length > bestLength || (length == bestLength && length > 0 && known.name.size() > best.name.size())) {
            best = known.match;
            bestLength = length;
        }
    }
    return best;
}

TableRecords::TableRecords(MessageLog& log, RecordSink sink, ReadOptions options)
    : m_log(log), m_sink(std::move(sink)), m_options(std::move(options))
{}

// Tries the row as the header. It returns false and stores nothing unless there is a question
// column, a right-answer column and at least two distinct answer indices, so rows keep being tried
// until one qualifies.
bool TableRecords::takeHeader(const std::vector<Field>& cells, std::size_t line)
{
    std::optional<std::size_t> question;
    std::optional<std::size_t> right;
    std::optional<std::size_t> explanation;
    std::optional<std::size_t> picture;
    std::map<std::size_t, std::size_t> answers; // answer index -> column
    bool positional = false;
    std::vector<std::pair<std::size_t, const char*>> unused; // column, the message's pattern
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const HeaderMatch match = MatchHeader(cells[column].text);
        const std::string shown(TrimBlanks(cells[column].text, true));
        switch (match.role) {
        case ColumnRole::Question:
            // A second question column is dropped without a note, and a second right-answer column
            // likewise keeps the first column and its positional flag.
            if (!question)
                question = column;
            break;
        case ColumnRole::Answer:
            // emplace keeps the first column for a repeated index, so "A" and "选项A" count as one
            // answer. Because the map is ordered by index, m_answerColumns runs A, B, C, D
            // whatever order the columns stand in.
            answers.emplace(match.answer, column);
            break;
        case ColumnRole::RightAnswer:
            if (!right) {
                right = column;
                positional = match.positional;
            }
            break;
        case ColumnRole::Explanation:
            if (!explanation)
                explanation = column;
            else
                unused.emplace_back(column, Tr("column \"%1\" is not used: the explanation is taken from an earlier "
                                               "column"));
            break;
        case ColumnRole::Picture:
            if (!picture)
                picture = column;
            else
                unused.emplace_back(column,
                                    Tr("column \"%1\" is not used: the picture is taken from an earlier column"));
            break;
        case ColumnRole::Ignored:
            unused.emplace_back(column, Tr("column \"%1\" is read and ignored"));
            break;
        case ColumnRole::None:
            // An unnamed or index column (序号, No.) goes without a word.
            if (!shown.empty() && shown != "\xE5\xBA\x8F\xE5\x8F\xB7" && normalised(shown) != "no." &&
                normalised(shown) != "no")
                unused.emplace_back(column, Tr("column \"%1\" is not used"));
            break;
        }
    }
    // answers.size() counts distinct indices, so a sheet with only A and C still qualifies with
    // two answers.
    if (!question || !right || answers.size() < 2)
        return false;

    m_haveHeader = true;
    m_questionColumn = *question;
    m_rightColumn = *right;
    m_explanationColumn = explanation;
    m_pictureColumn = picture;
    m_positional = positional;
    // With a gap such as A and C only, the C column becomes the second answer, and an empty header
    // there would be named "option B" by its position.
    for (const auto& [answer, column] : answers)
        m_answerColumns.push_back(column);
    // The header's place is its line at column 1, taking the row and cell from the first cell when
    // there is one.
    SourcePlace rowStart{line, 1};
    if (!cells.empty()) {
        rowStart.row = cells.front().start.row;
        rowStart.cell = cells.front().start.cell;
    }
    // A place in a column is named by its header, as the sheet writes it; a column
    // whose header cell is empty by the role it plays.
    std::vector<std::string> names;
    // names is indexed by column for the whole row, including columns that play no role.
    for (std::size_t column = 0; column < cells.size(); ++column)
        names.emplace_back(TrimBlanks(cells[column].text, true));
    const auto nameRole = [&](std::size_t column, std::string role) {
        if (column < names.size() && names[column].empty())
            names[column] = std::move(role);
    };
    nameRole(m_questionColumn, Tr("question"));
    nameRole(m_rightColumn, Tr("right answer"));
    for (std::size_t i = 0; i < m_answerColumns.size(); ++i)
        nameRole(m_answerColumns[i], Fill(Tr("option %1"), {AnswerLetter(i)}));
    if (m_explanationColumn)
        nameRole(*m_explanationColumn, Tr("explanation"));
    if (m_pictureColumn)
        nameRole(*m_pictureColumn, Tr("picture"));
    m_log.SetColumnNames(std::move(names));
    // Only non-blank rows before the header are counted, and they are reported once, at the header
    // row.
    if (m_rowsAbove > 0)
        m_log.Add(rowStart, Level::Note, "rows-above-header",
                  Fill(Tr("%1 rows above the header row were skipped"), {std::to_string(m_rowsAbove)}));
    // The notes about unused columns are written only after the row is accepted as the header, so
    // rows that fail as headers leave no notes.
    for (const auto& [column, pattern] : unused)
        m_log.Add(cells[column].start, Level::Note, "column-not-used",
                  Fill(pattern, {TrimBlanks(cells[column].text, true)}));
    return true;
}

void TableRecords::Row(std::vector<Field>&& cells, std::size_t line, std::vector<RowPicture>&& pictures)
{
    if (!m_haveHeader) {
        const bool header = takeHeader(cells, line);
        // Blank rows above the header are skipped without being counted.
        if (!header && !isBlankRow(cells))
            ++m_rowsAbove;
        for (const RowPicture& picture : pictures)
            ReportUnusedPicture(m_log, picture,
                                header ? Tr("%1 is on the header row and belongs to no question; it is left out")
                                       : Tr("%1 is above the header row and belongs to no question; it is left "
                                            "out"));
        return;
    }
    if (isBlankRow(cells)) {
        for (const RowPicture& picture : pictures)
            ReportUnusedPicture(m_log, picture, Tr("%1 is on an empty row and belongs to no question; it is left out"));
        return;
    }
    // Moves the cell out of the row; for a column beyond the row's last cell, it makes an empty
    // field placed at that column, with the row and cell copied from the first cell, its field
    // number set when the first cell has no cell place, and inCell copied.
    auto cellAt = [&](std::size_t column) {
        if (column < cells.size())
            return std::move(cells[column]);
        Field empty;
        empty.start = {line, column + 1};
        if (!cells.empty() && !cells.front().start.cell)
            empty.start.field = column + 1;
        if (!cells.empty()) {
            empty.start.row = cells.front().start.row;
            empty.start.cell = cells.front().start.cell;
        }
        empty.inCell = !cells.empty() && cells.front().inCell;
        return empty;
    };
    SourceRecord record;
    record.question = cellAt(m_questionColumn);
    // The record starts where the question cell does, but takes the row's line number.
    record.place = record.question.start;
    record.place.line = line;
    for (const std::size_t column : m_answerColumns)
        record.answers.push_back(cellAt(column));
    record.rightAnswer = cellAt(m_rightColumn);
    if (m_explanationColumn)
        record.explanation = cellAt(*m_explanationColumn);
    // Rows never use RightAnswerForm::Index; the value is read later by its form.
    record.form = m_positional ? RightAnswerForm::PositionOrText : RightAnswerForm::LetterOrText;
    std::optional<Field> named;
    // The picture column counts only when its cell in this row is present and not blank.
    if (m_pictureColumn && *m_pictureColumn < cells.size() && !TrimBlanks(cells[*m_pictureColumn].text, true).empty())
        named = cellAt(*m_pictureColumn);
    takePicture(record, named ? &*named : nullptr, std::move(pictures));
    m_sink(std::move(record));
}

// The row's one picture: drawn over it, held in one of its cells, or named by file in
// the picture column. Two are an error of the row, and it gets none.
void TableRecords::takePicture(SourceRecord& record, const Field* named, std::vector<RowPicture>&& pictures)
{
    // An error gives the record no picture, but Row still passes it to the sink. For example, two
    // drawings on the row and a named file give a count of 3, and the message lists all three.
    const std::size_t count = pictures.size() + (named != nullptr ? 1 : 0);
    if (count == 0)
        return;
    if (count > 1) {
        std::string list;
        for (const RowPicture& picture : pictures)
            list = list.empty() ? picture.what : Fill(Tr("%1, %2"), {list, picture.what});
        if (named != nullptr)
            list = Fill(Tr("%1, and the picture column names \"%2\""), {list, TrimBlanks(named->text, true)});
        // The error goes at the first drawn picture when it is on the question's line, and
        // otherwise at the record.
        SourcePlace place = !pictures.empty() ? pictures.front().place : record.place;
        if (place.line != record.place.line)
            place = record.place;
        m_log.Add(place, Level::Error, "two-pictures",
                  Fill(Tr("%1 has %2 pictures (%3), but a question shows one"),
                       {RecordName(record.place), std::to_string(count), list}),
                  Tr("keep one picture on the question's row"));
        return;
    }
    if (named != nullptr) {
        TakeNamedPicture(*named, record, m_options, m_log);
        return;
    }
    RowPicture& picture = pictures.front();
    // read() is called only here, so a placed picture's bytes are fetched only when it is the
    // question's single picture.
    TakePicture(picture.place, picture.name, picture.read(), record, m_log);
}

// The error is reported at a fixed place at the start of the input, and also when the table had no
// rows at all; once a header was accepted, this does nothing.
void TableRecords::Finish()
{
    if (!m_haveHeader)
        m_log.Add({1, 0, 1}, Level::Error, "no-header",
                  Tr("no header row found: it needs a question column (题目, 题干, 问题, 试题 or Question), at "
                     "least two option columns (选项A…选项D, A…D, 答案A…, Option A… or Answer 1…4) and a "
                     "right-answer column (答案, 正确答案, 正确选项, Answer, Correct or Correct answer(s))"));
}

} // namespace muhe::import

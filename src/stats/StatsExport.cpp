// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stats/StatsExport.h"

#include "common/Descriptor.h"
#include "common/FileReplacement.h"
#include "common/Gb2312.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>
#include <xlsxwriter.h>

namespace muhe::stats {
namespace {

namespace fs = std::filesystem;
using Kind = ExportCell::Kind;

// A cell keeps its figure rounded to what it shows: the workbook's value and the
// CSV's text then agree.
double rounded(double value, double steps)
{
    // Scales, rounds half away from zero and scales back: rounded(0.66666, 1000) is round(666.66)
    // / 1000 = 0.667. A small negative figure rounds to -0, which printf would show as "-0.0".
    const double result = std::round(value * steps) / steps;
    return result == 0 ? 0.0 : result; // never -0
}

// Each builder picks the Kind that decides both the workbook format in Workbook::write and the CSV
// text in cellText. The figure is rounded once here, so both outputs read the same stored value.
ExportCell text(std::string value)
{
    return {Kind::Text, std::move(value), 0};
}
ExportCell count(std::int64_t value)
{
    return {Kind::Count, {}, static_cast<double>(value)};
}
ExportCell share(double fraction)
{
    return {Kind::Share, {}, rounded(fraction, 1000)};
}
ExportCell shareOf(std::int64_t part, std::int64_t whole)
{
    // A share of an empty whole is an empty cell, not a division by zero: shareOf(3, 0) leaves the
    // field blank, and shareOf(1, 3) gives 0.333.
    return whole > 0 ? share(static_cast<double>(part) / static_cast<double>(whole)) : ExportCell{};
}
ExportCell decimal(double value)
{
    return {Kind::Decimal, {}, rounded(value, 100)};
}
ExportCell seconds(std::int32_t milliseconds)
{
    // The milliseconds become seconds rounded to tenths: seconds(1234) gives 1.234, stored as 1.2.
    return {Kind::Seconds, {}, rounded(milliseconds / 1000.0, 10)};
}
ExportCell date(std::int64_t day)
{
    return {Kind::Date, {}, static_cast<double>(day)};
}

// Integer division rounded toward negative infinity, where C++ truncates toward zero. floorDiv(-1,
// 86400) is -1, the day before the epoch, while -1 / 86400 is 0. b must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days since 1970-01-01 as "YYYY-MM-DD" (the proleptic Gregorian calendar).
std::string dateText(std::int64_t days)
{
    // Shifts the count so that each 400-year era of 146097 days begins on the first of March,
    // which puts the leap day at the end of each counted year. floorDiv keeps days before 1970 in
    // the right era.
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the year of the era from the day of the era by removing the leap days of each 4-, 100-
    // and 400-year span. Then doy is the day in a March-based year and mp its month, with March as
    // 0. Trace for days 0: z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, which gives day
    // 1, month 1 and year 1970.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year that began in the calendar year before,
    // so they add one.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char buffer[32];
    // The year has at least four digits, and the 32-byte buffer holds any int64 year.
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d", static_cast<long long>(year), static_cast<int>(month),
                  static_cast<int>(day));
    return buffer;
}

// Bank text for a cell: read as the quiz draws it (GB18030, whose two-byte codes are
// GBK's); a byte that is no such text shows as <XX>. Cut at a spreadsheet cell's
// 32,767 characters.
std::string shownText(std::string_view gb)
{
    // Converts the whole rest at once. On an EncodingError it converts the part before
    // error.offset(), writes the byte at that offset as <XX> and resumes after it. Each pass
    // consumes at least one byte, so the loop ends.
    std::string shown;
    while (!gb.empty()) {
        try {
            shown += Gb18030ToUtf8(gb);
            break;
        } catch (const EncodingError& error) {
            shown += Gb18030ToUtf8(gb.substr(0, error.offset()));
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "<%02X>", static_cast<unsigned char>(gb[error.offset()]));
            shown += escaped;
            gb.remove_prefix(error.offset() + 1);
        }
    }
    // Counts characters as UTF-8 lead bytes, that is, any byte not of the form 10xxxxxx. At
    // character kCellCharacters + 1 the text is cut just before that lead byte, so no multibyte
    // sequence is split, and an ellipsis marks the cut.
    constexpr std::size_t kCellCharacters = 32000;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if ((static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80 && ++characters > kCellCharacters) {
            shown.resize(i);
            shown += "\xE2\x80\xA6"; // …
            break;
        }
    }
    return shown;
}

std::string hexIdentity(std::uint64_t identity)
{
    // Sixteen lowercase, zero-padded hex digits. The buffer holds them and the terminator.
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(identity));
    return buffer;
}

ExportTable summaryTable(const ExportSource& source)
{
    const StatsReport& report = source.report;
    // Two columns, label and value; the rows show in the order they are added below.
    ExportTable table{"概况", "summary", {"项目", "数值"}, {24, 20}, {}};
    const auto add = [&table](const char* label, ExportCell value) {
        table.rows.push_back({text(label), std::move(value)});
    };
    add("统计文件", count(source.files));
    if (!source.data.tests.empty()) {
        std::int64_t first = INT64_MAX;
        std::int64_t last = INT64_MIN;
        for (const StatsTest& test : source.data.tests) {
            // started is in UTC seconds and utcOffset in minutes, so the sum is the test's local
            // time. The earliest and latest local days are taken from it.
            const std::int64_t local = test.started + test.utcOffset * 60LL;
            first = std::min(first, local);
            last = std::max(last, local);
        }
        add("最早的测试", date(floorDiv(first, 86400)));
        add("最近的测试", date(floorDiv(last, 86400)));
    }
    add("测试次数", count(report.tests));
    add("完成", count(report.finished));
    add("超时返回", count(report.abandoned));
    add("重新开始", count(report.restarted));
    add("未结束", count(report.unfinished));
    add("作答次数", count(report.answers));
    add("有作答的题目", count(static_cast<std::int64_t>(report.questions.size())));
    std::int64_t flagged = 0;
    std::int64_t byFlag[3] = {};
    for (const QuestionFigures& figures : report.questions) {
        // A question counts once in the flagged total however many flags it has, while each of
        // bits 0 to 2 also counts it in its own row. The three rows can therefore add up to more
        // than the total.
        flagged += figures.flags != 0 ? 1 : 0;
        for (int f = 0; f < 3; ++f)
            byFlag[f] += (figures.flags & (1U << f)) != 0 ? 1 : 0;
    }
    add("标记的题目", count(flagged));
    add("可能答案有误", count(byFlag[0]));
    add("太难", count(byFlag[1]));
    add("太容易", count(byFlag[2]));
    // These two rows appear only when a bank was given.
    if (source.bank) {
        add("题库题目", count(static_cast<std::int64_t>(source.bank->size())));
        add(kNeverDrawnWord, count(static_cast<std::int64_t>(report.neverDrawn.size())));
    }
    // Band b covers b*10 to b*10+9 points, and band 10 is exactly 100: band 3 is labelled 30-39.
    for (std::size_t band = 0; band < report.scores.size(); ++band) {
        const std::string label =
            band == 10 ? std::string("成绩 100分")
                       : "成绩 " + std::to_string(band * 10) + "-" + std::to_string(band * 10 + 9) + "分";
        table.rows.push_back({text(label), count(report.scores[band])});
    }
    const std::int64_t local = source.nowUtc + source.utcOffsetMinutes * 60LL;
    // Minutes since local midnight; floorDiv keeps the result in 0..1439 for times before 1970
    // too. For local 90061: 1501 - 1 * 1440 = 61, shown as 01:01.
    const std::int64_t minute = floorDiv(local, 60) - floorDiv(local, 86400) * 1440;
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", static_cast<int>(minute / 60), static_cast<int>(minute % 60));
    add("导出时间", text(dateText(floorDiv(local, 86400)) + " " + clock));
    return table;
}

ExportTable daysTable(const StatsReport& report)
{
    ExportTable table{"每日", "days", {"日期", "完成", "未完成", "合计"}, {12, 8, 8, 8}, {}};
    for (const DayUse& day : report.days)
        table.rows.push_back({date(day.day), count(day.count.finished), count(day.count.abandoned),
                              count(day.count.finished + day.count.abandoned)});
    return table;
}

ExportTable hoursTable(const StatsReport& report)
{
    ExportTable table{"时段", "hours", {"时段", "完成", "未完成", "合计"}, {14, 8, 8, 8}, {}};
    for (std::size_t hour = 0; hour < report.hours.size(); ++hour) {
        char label[32];
        // The label runs to the next hour, so hour 23 shows 23:00–24:00.
        std::snprintf(label, sizeof label, "%02zu:00\xE2\x80\x93%02zu:00", hour, hour + 1); // en dash
        const UseCount& use = report.hours[hour];
        table.rows.push_back(
            {text(label), count(use.finished), count(use.abandoned), count(use.finished + use.abandoned)});
    }
    return table;
}

ExportTable scoresTable(const StatsReport& report)
{
    // The empty part keeps this table out of the CSV files, because WriteStatsFiles writes CSV
    // only for summary, days, hours and questions.
    ExportTable table{"成绩分布", "", {"得分", "次数", "占比"}, {12, 8, 8}, {}};
    for (std::size_t band = 0; band < report.scores.size(); ++band) {
        const std::string label =
            band == 10 ? std::string("100分") : std::to_string(band * 10) + "-" + std::to_string(band * 10 + 9) + "分";
        // The share is of finished tests, and it is empty when none finished.
        table.rows.push_back({text(label), count(report.scores[band]), shareOf(report.scores[band], report.finished)});
    }
    return table;
}

ExportTable questionsTable(const ExportSource& source)
{
    ExportTable table{"题目", "questions", {}, {}, {}};
    // Column layout: eight fixed columns, then a text and share pair per shown answer, then three
    // closing columns, 11 + 2 × kShownAnswers in all. header and widths grow together, so column c
    // keeps its width. The never-drawn rows below must fill the same count.
    table.header = {"排名", "题目", "正确答案", "作答次数", "答对率", "区分度", "中位用时(秒)", "标记"};
    table.widths = {6, 60, 16, 9, 8, 8, 11, 18};
    for (int a = 1; a <= kShownAnswers; ++a) {
        table.header.push_back("选项" + std::to_string(a));
        table.header.push_back("选项" + std::to_string(a) + "占比");
        table.widths.push_back(14);
        table.widths.push_back(9);
    }
    table.header.insert(table.header.end(), {"未作答占比", "答案曾更改", "题目编号"});
    table.widths.insert(table.widths.end(), {10, 10, 18});

    std::int64_t rank = 0;
    for (const QuestionFigures& figures : source.report.questions) {
        // figures.question indexes data.questions. The rank follows the order of report.questions.
        const StatsQuestion& question = source.data.questions[figures.question];
        std::vector<ExportCell> row = {count(++rank), text(shownText(question.text))};
        // A key outside the question's answers leaves the right-answer cell empty.
        row.push_back(figures.key >= 0 && static_cast<std::size_t>(figures.key) < question.answers.size()
                          ? text(shownText(question.answers[static_cast<std::size_t>(figures.key)]))
                          : ExportCell{});
        row.push_back(count(figures.drawn));
        row.push_back(share(figures.facility));
        // Discrimination is optional; when it is absent the cell stays empty rather than showing
        // 0.
        row.push_back(figures.discrimination ? decimal(*figures.discrimination) : ExportCell{});
        row.push_back(seconds(figures.medianMilliseconds));
        row.push_back(figures.flags != 0 ? text(FlagWords(figures.flags)) : ExportCell{});
        for (std::size_t a = 0; a < static_cast<std::size_t>(kShownAnswers); ++a) {
            if (a < question.answers.size()) {
                row.push_back(text(shownText(question.answers[a])));
                row.push_back(shareOf(figures.choices[a], figures.drawn));
            } else {
                // A question with fewer answers than kShownAnswers gets two empty cells per
                // missing answer, so the later columns stay aligned.
                row.insert(row.end(), 2, ExportCell{});
            }
        }
        // The slot after the shown answers holds the count of tests where the question was left
        // unanswered, as a share of draws.
        row.push_back(shareOf(figures.choices[kShownAnswers], figures.drawn));
        // 是 marks a question for which more than one key was recorded.
        row.push_back(figures.keysSeen > 1 ? text("是") : ExportCell{});
        row.push_back(text(hexIdentity(question.identity)));
        table.rows.push_back(std::move(row));
    }

    if (source.bank && !source.report.neverDrawn.empty()) {
        // Indexes the bank by identity. emplace keeps the first question of a duplicate identity.
        std::unordered_map<std::uint64_t, const IdentifiedQuestion*> byIdentity;
        for (const IdentifiedQuestion& question : *source.bank)
            byIdentity.emplace(question.identity, &question);
        for (const std::uint64_t identity : source.report.neverDrawn) {
            const auto found = byIdentity.find(identity);
            // A never-drawn identity that is not in the bank is skipped, not shown as a blank row.
            if (found == byIdentity.end())
                continue;
            const IdentifiedQuestion& question = *found->second;
            std::vector<ExportCell> row = {ExportCell{}, text(shownText(question.text))};
            row.push_back(question.key >= 0 && static_cast<std::size_t>(question.key) < question.answers.size()
                              ? text(shownText(question.answers[static_cast<std::size_t>(question.key)]))
                              : ExportCell{});
            // Drawn is 0. Facility, discrimination and median time stay empty, and the flag column
            // holds kNeverDrawnWord.
            row.push_back(count(0));
            row.insert(row.end(), 3, ExportCell{});
            row.push_back(text(kNeverDrawnWord));
            for (std::size_t a = 0; a < static_cast<std::size_t>(kShownAnswers); ++a) {
                row.push_back(a < question.answers.size() ? text(shownText(question.answers[a])) : ExportCell{});
                row.push_back(ExportCell{});
            }
            // Leaves the unanswered share and the changed-key cell empty, so the identity lands in
            // the last column, as in the drawn rows.
            row.insert(row.end(), 2, ExportCell{});
            row.push_back(text(hexIdentity(identity)));
            table.rows.push_back(std::move(row));
        }
    }
    return table;
}

std::string cellText(const ExportCell& cell)
{
    char buffer[64];
    // The text follows the workbook's number formats: a Share of 0.333 prints as "33.3%", Decimal
    // with two places and Seconds with one. A Count goes through llround because the value is a
    // double.
    switch (cell.kind) {
    case Kind::Empty:
        return {};
    case Kind::Text:
        return cell.text;
    case Kind::Count:
        return std::to_string(std::llround(cell.value));
    case Kind::Share:
        std::snprintf(buffer, sizeof buffer, "%.1f%%", cell.value * 100);
        return buffer;
    case Kind::Decimal:
        std::snprintf(buffer, sizeof buffer, "%.2f", cell.value);
        return buffer;
    case Kind::Seconds:
        std::snprintf(buffer, sizeof buffer, "%.1f", cell.value);
        return buffer;
    case Kind::Date:
        return dateText(std::llround(cell.value));
    }
    // Reached only for a kind outside the enumeration.
    return {};
}

void appendCsvField(std::string& out, const std::string& field)
{
    // A field with no comma, quote, CR or LF goes out bare. Any other field is quoted, with each
    // quote doubled: a"b becomes "a""b".
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// ---- The workbook ----

class Workbook final
{
public:
    // The formats are made once per workbook and shared by every cell. Each one aligns to the top,
    // so wrapped text and numbers in a row line up.
    explicit Workbook(const std::string& path)
    {
        lxw_workbook_options options{};
        // A zero-initialised options struct asks for the library's defaults.
        m_workbook = workbook_new_opt(path.c_str(), &options);
        if (!m_workbook)
            throw std::runtime_error("cannot begin the workbook");
        m_header = workbook_add_format(m_workbook);
        format_set_bold(m_header);
        format_set_bg_color(m_header, 0xDDEBF7);
        format_set_bottom(m_header, LXW_BORDER_THIN);
        format_set_text_wrap(m_header);
        format_set_align(m_header, LXW_ALIGN_VERTICAL_TOP);
        m_text = workbook_add_format(m_workbook);
        format_set_text_wrap(m_text);
        format_set_align(m_text, LXW_ALIGN_VERTICAL_TOP);
        m_number = workbook_add_format(m_workbook);
        format_set_align(m_number, LXW_ALIGN_VERTICAL_TOP);
        m_share = numberFormat("0.0%");
        m_decimal = numberFormat("0.00");
        m_seconds = numberFormat("0.0");
        m_date = numberFormat("yyyy-mm-dd");
    }
    // Closes, and so writes, the workbook when close() was not reached, for instance after a throw
    // while tables were being added. Errors on this path are not checked.
    ~Workbook()
    {
        if (m_workbook)
            workbook_close(m_workbook);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // The sheet and its row count, for a chart.
    lxw_worksheet* addTable(const ExportTable& table)
    {
        // Sets the column widths first, then writes the header in row 0 and the data from row 1,
        // so table row r is sheet row r + 1.
        lxw_worksheet* sheet = workbook_add_worksheet(m_workbook, table.sheet.c_str());
        if (!sheet)
            throw std::runtime_error("cannot add the sheet " + table.sheet);
        for (std::size_t c = 0; c < table.widths.size(); ++c)
            check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), table.widths[c],
                                       nullptr));
        for (std::size_t c = 0; c < table.header.size(); ++c)
            check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.header[c].c_str(), m_header));
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const auto row = static_cast<lxw_row_t>(r + 1);
            for (std::size_t c = 0; c < table.rows[r].size(); ++c)
                write(sheet, row, static_cast<lxw_col_t>(c), table.rows[r][c]);
        }
        // Freezing one row keeps the header in view while scrolling.
        worksheet_freeze_panes(sheet, 1, 0);
        return sheet;
    }

    // A column chart of the columns 1 .. series against the first, to the right of the table.
    void addChart(lxw_worksheet* sheet, const ExportTable& table, int series, bool stacked, const char* title)
    {
        // An empty table gets no chart.
        if (table.rows.empty())
            return;
        lxw_chart* chart = workbook_add_chart(m_workbook, stacked ? LXW_CHART_COLUMN_STACKED : LXW_CHART_COLUMN);
        if (!chart)
            throw std::runtime_error("cannot add a chart");
        // last is the index of the final data row, since the data fills rows 1..rows.size().
        const auto last = static_cast<lxw_row_t>(table.rows.size());
        for (int c = 1; c <= series; ++c) {
            lxw_chart_series* line = chart_add_series(chart, nullptr, nullptr);
            if (!line)
                throw std::runtime_error("cannot add a chart's series");
            // Categories come from column 0 and values from column c over the data rows. The
            // series name is the header cell above. With series 2 and stacked, the days and hours
            // charts stack finished over unfinished.
            chart_series_set_categories(line, table.sheet.c_str(), 1, 0, last, 0);
            chart_series_set_values(line, table.sheet.c_str(), 1, static_cast<lxw_col_t>(c), last,
                                    static_cast<lxw_col_t>(c));
            chart_series_set_name_range(line, table.sheet.c_str(), 0, static_cast<lxw_col_t>(c));
        }
        chart_title_set_name(chart, title);
        chart_legend_set_position(chart, series > 1 ? LXW_CHART_LEGEND_BOTTOM : LXW_CHART_LEGEND_NONE);
        // Placed at row 1, leaving one blank column after the table's last header column.
        check(worksheet_insert_chart(sheet, 1, static_cast<lxw_col_t>(table.header.size() + 1), chart));
    }

    void filter(lxw_worksheet* sheet, const ExportTable& table)
    {
        // The filter spans the header row through the last data row, across every header column.
        check(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(table.rows.size()),
                                   static_cast<lxw_col_t>(table.header.size() - 1)));
    }

    // Writes the file; the workbook is gone after it.
    void close()
    {
        // m_workbook is cleared before closing, so the destructor does not close a second time
        // even when check throws.
        lxw_workbook* workbook = m_workbook;
        m_workbook = nullptr;
        check(workbook_close(workbook));
    }

private:
    // Each numeric kind gets its own format object carrying its number pattern.
    lxw_format* numberFormat(const char* format)
    {
        lxw_format* result = workbook_add_format(m_workbook);
        format_set_num_format(result, format);
        format_set_align(result, LXW_ALIGN_VERTICAL_TOP);
        return result;
    }

    void write(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const ExportCell& cell)
    {
        switch (cell.kind) {
        case Kind::Empty:
            return;
        case Kind::Text:
            check(worksheet_write_string(sheet, row, column, cell.text.c_str(), m_text));
            return;
        case Kind::Count:
            check(worksheet_write_number(sheet, row, column, cell.value, m_number));
            return;
        case Kind::Share:
            check(worksheet_write_number(sheet, row, column, cell.value, m_share));
            return;
        case Kind::Decimal:
            check(worksheet_write_number(sheet, row, column, cell.value, m_decimal));
            return;
        case Kind::Seconds:
            check(worksheet_write_number(sheet, row, column, cell.value, m_seconds));
            return;
        case Kind::Date:
            // The spreadsheet's day 25569 is 1970-01-01.
            check(worksheet_write_number(sheet, row, column, cell.value + 25569, m_date));
            return;
        }
    }

    // Turns any libxlsxwriter error into std::runtime_error with the library's message.
    static void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            throw std::runtime_error(std::string("cannot make the workbook: ") + lxw_strerror(error));
    }

    // The formats belong to m_workbook and are freed with it.
    lxw_workbook* m_workbook = nullptr;
    lxw_format* m_header = nullptr;
    lxw_format* m_text = nullptr;
    lxw_format* m_number = nullptr;
    lxw_format* m_share = nullptr;
    lxw_format* m_decimal = nullptr;
    lxw_format* m_seconds = nullptr;
    lxw_format* m_date = nullptr;
};

std::runtime_error systemError(const std::string& what)
{
    // errno is read when this is called, so it must come right after the failing system call.
    return std::runtime_error(what + ": " + std::strerror(errno));
}

} // namespace

std::string FlagWords(unsigned flags)
{
    std::string words;
    // Words are joined by 、 with no leading separator. Flags other than the three named ones add
    // nothing, and no flags gives an empty string.
    const auto add = [&words](const char* word) { words += (words.empty() ? "" : "、") + std::string(word); };
    if (flags & MaybeWrongKey)
        add("可能答案有误");
    if (flags & TooHard)
        add("太难");
    if (flags & TooEasy)
        add("太容易");
    return words;
}

int DaysToCover(const StatsData& data, std::int64_t nowUtc, std::int32_t utcOffsetMinutes)
{
    // today is the local day. first starts at today, so with no tests, or only tests dated later,
    // the result is 1.
    const std::int64_t today = floorDiv(nowUtc + utcOffsetMinutes * 60LL, 86400);
    std::int64_t first = today;
    for (const StatsTest& test : data.tests)
        first = std::min(first, floorDiv(test.started + test.utcOffset * 60LL, 86400));
    // The count includes both ends: a first test two days before today gives 3. The result is kept
    // within 1..800.
    return static_cast<int>(std::clamp<std::int64_t>(today - first + 1, 1, 800));
}

StatsTables MakeStatsTables(const ExportSource& source)
{
    // Every table is built from the same source and report, so the workbook and the CSV files come
    // from one set of rows.
    return {summaryTable(source), daysTable(source.report), hoursTable(source.report), scoresTable(source.report),
            questionsTable(source)};
}

std::string TableAsCsv(const ExportTable& table)
{
    // Every CSV begins with the UTF-8 byte order mark.
    std::string out = "\xEF\xBB\xBF";
    // line takes any sequence and a converter to text, so header strings and row cells share the
    // same quoting and separators.
    const auto line = [&out](const auto& fields, const auto& asText) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += ',';
            appendCsvField(out, asText(fields[i]));
        }
        out += "\r\n";
    };
    line(table.header, [](const std::string& field) { return field; });
    for (const std::vector<ExportCell>& row : table.rows)
        line(row, cellText);
    return out;
}

std::string StatsWorkbook(const StatsTables& tables)
{
    // libxlsxwriter writes to a path; a file in memory keeps the disk out of it, so
    // that the one write to the disk is ours, and its error number says what failed.
    const Descriptor memory(::memfd_create("muhe-stats-xlsx", MFD_CLOEXEC));
    // The descriptor is owned by memory and closed when it leaves scope.
    if (memory.get() < 0)
        throw systemError("cannot make the workbook in memory");
    {
        // The /proc/self/fd path lets the library open the memory file by name. The inner block
        // ends the Workbook before the read-back, so nothing is written afterwards.
        Workbook workbook("/proc/self/fd/" + std::to_string(memory.get()));
        workbook.addTable(tables.summary);
        workbook.addChart(workbook.addTable(tables.days), tables.days, 2, true, "每日测试");
        workbook.addChart(workbook.addTable(tables.hours), tables.hours, 2, true, "各时段测试");
        workbook.addChart(workbook.addTable(tables.scores), tables.scores, 1, false, "成绩分布");
        workbook.filter(workbook.addTable(tables.questions), tables.questions);
        // close writes the whole file. A failure throws here, and the destructor then does not
        // close again.
        workbook.close();
    }
    std::string bytes;
    char buffer[65536];
    // pread from offset 0 does not depend on the file position the library left. An EINTR retries
    // the same offset, and 0 bytes marks the end.
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(memory.get(), buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw systemError("cannot read the workbook back");
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    if (bytes.empty())
        throw std::runtime_error("cannot make the workbook: it came out empty");
    return bytes;
}

std::string DateText(std::int64_t localSeconds)
{
    // Flooring sends a negative time to the previous day, not to day 0.
    return dateText(floorDiv(localSeconds, 86400));
}

std::string StatsFileStem(std::int64_t nowUtc, std::int32_t utcOffsetMinutes)
{
    const std::int64_t local = nowUtc + utcOffsetMinutes * 60LL;
    std::string day = dateText(floorDiv(local, 86400));
    // Removing the dashes gives YYYYMMDD.
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    const std::int64_t minute = floorDiv(local, 60) - floorDiv(local, 86400) * 1440;
    char clock[8];
    // Minutes since local midnight as HHMM with no separator: minute 61 gives 0101.
    std::snprintf(clock, sizeof clock, "%02d%02d", static_cast<int>(minute / 60), static_cast<int>(minute % 60));
    return "muhe-stats-" + day + "-" + clock;
}

std::vector<std::string> WriteStatsFiles(const StatsTables& tables, const std::string& folder, const std::string& stem)
{
    std::error_code error;
    // An existing folder is no error; only a failure to create one throws.
    fs::create_directories(folder, error);
    if (error)
        throw FileWriteError(folder, error.value());
    struct Output
    {
        std::string path;
        std::string bytes;
    };
    std::vector<Output> outputs;
    // Every output's bytes are made in memory before the first file is opened, so a
    // std::runtime_error from StatsWorkbook leaves no new file in the folder.
    outputs.push_back({(fs::path(folder) / (stem + ".xlsx")).string(), StatsWorkbook(tables)});
    // The scores table has no CSV; its counts are in the summary.
    for (const ExportTable* table : {&tables.summary, &tables.days, &tables.hours, &tables.questions})
        outputs.push_back({(fs::path(folder) / (stem + "-" + table->part + ".csv")).string(), TableAsCsv(*table)});

    // Every file whole on the disk before the first takes its name: a full disk
    // stops the export before anything is in place.
    std::vector<std::unique_ptr<FileReplacement>> files;
    for (const Output& output : outputs) {
        // Each file is written and prepared in turn. A failure here throws before any commit, so
        // no final name has been taken.
        files.push_back(std::make_unique<FileReplacement>(output.path));
        files.back()->write(output.bytes);
        files.back()->prepare();
    }
    std::vector<std::string> written;
    try {
        for (const std::unique_ptr<FileReplacement>& file : files) {
            // commit puts each file under its name. written collects the paths in order for
            // removal if a later commit fails.
            file->commit();
            written.push_back(file->path());
        }
    } catch (const FileWriteError&) {
        // A part of an export is no export.
        for (const std::string& path : written)
            fs::remove(path, error);
        // Removal uses the error-code overload, so a failed removal does not replace the original
        // exception, which is rethrown.
        throw;
    }
    return written;
}

} // namespace muhe::stats

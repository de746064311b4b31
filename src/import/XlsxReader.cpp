// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "XlsxReader.h"

#include "ImportText.h"
#include "NumberFormat.h"
#include "TableRecords.h"
#include "XlsxPackage.h"
#include "XlsxPictures.h"

#include <cstdlib>
#include <map>
#include <optional>

namespace muhe::import {

namespace {

using xlsx::Attribute;
using xlsx::Budget;
using xlsx::CellName;
using xlsx::ColumnOf;
using xlsx::IndexOf;
using xlsx::kMaxColumns;
using xlsx::Package;
using xlsx::PartHandler;
using xlsx::RelationshipsHandler;
using xlsx::XlsxError;

// xl/workbook.xml: the sheets by name and relationship, in order.
class WorkbookHandler final : public PartHandler
{
public:
    std::vector<std::pair<std::string, std::string>> sheets; // name, relationship id
    bool date1904 = false;                                   // dates count from 1904 (Excel for the Mac)

    // Sheets are kept in the order the workbook lists them, which makes the first one the default;
    // a missing name or id becomes an empty string. date1904 is set only by a value of "1" or
    // "true", so an absent attribute or "0" leaves it false.
    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "workbookPr") {
            const std::string value = Attribute(attributes, "date1904").value_or("");
            date1904 = value == "1" || value == "true";
        }
        if (name != "sheet")
            return;
        sheets.emplace_back(Attribute(attributes, "name").value_or(""), Attribute(attributes, "id").value_or(""));
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// xl/sharedStrings.xml: the texts of <si>, phonetic runs left out. A text past
// the cell limit is kept cut and marked; only a cell that cites it is refused.
class SharedStringsHandler final : public PartHandler
{
public:
    explicit SharedStringsHandler(Budget& budget) : m_budget(budget) {}

    // One entry per <si>, in order, so a cell's shared-string index is a position here; the text
    // runs of one <si> are appended one after another.
    std::vector<std::string> strings;
    // Parallel to strings: true where that string was cut at the cell limit.
    std::vector<bool> tooLong;

    // A <t> inside an <rPh> is not read, because m_phonetic counts the phonetic runs still open; a
    // <t> after them is read again.
    void Start(std::string_view name, const char**) override
    {
        if (name == "si") {
            strings.emplace_back();
            tooLong.push_back(false);
        } else if (name == "t" && m_phonetic == 0)
            m_inText = true;
        else if (name == "rPh")
            ++m_phonetic;
    }
    void End(std::string_view name) override
    {
        if (name == "t")
            m_inText = false;
        else if (name == "rPh" && m_phonetic > 0)
            --m_phonetic;
    }
    void Text(std::string_view text) override
    {
        // Text outside a <t>, or before any <si>, belongs to no string and is dropped.
        if (!m_inText || strings.empty())
            return;
        const std::size_t limit = m_budget.Limits().cellBytes;
        std::string& last = strings.back();
        // last never grows past limit, so limit - last.size() cannot wrap. With limit 10, last at
        // 8 bytes and 5 more arriving, 2 are kept, last reaches 10 and is marked; any later text
        // of the same <si> keeps 0 bytes.
        if (last.size() + text.size() > limit) {
            tooLong.back() = true;
            text = text.substr(0, limit - last.size());
        }
        // Only the bytes kept are charged to the budget.
        m_budget.Text(text.size());
        last += text;
    }

private:
    Budget& m_budget;
    bool m_inText = false;
    // Depth of the <rPh> elements still open.
    int m_phonetic = 0;
};

// xl/styles.xml: the number format of each cell style (cellXfs, which a cell's s
// attribute counts in), and the codes of the formats the workbook defines itself.
class StylesHandler final : public PartHandler
{
public:
    // The code of the number format of cell style index; none when the style or its
    // format is not known.
    std::optional<std::string> FormatCode(std::size_t index) const
    {
        // A style index past cellXfs is unknown, except 0, which reads as General even when the
        // workbook has no styles part or no cellXfs.
        if (index >= m_cellFormats.size())
            return index == 0 ? std::optional<std::string>("General") : std::nullopt;
        const unsigned id = m_cellFormats[index];
        // A code the workbook defines for an id wins over the built-in format of the same id.
        const auto own = m_codes.find(id);
        if (own != m_codes.end())
            return own->second;
        return BuiltInNumberFormat(id);
    }

    void Start(std::string_view name, const char** attributes) override
    {
        // Only an <xf> inside <cellXfs> is counted, so the position of each in m_cellFormats is
        // the index a cell's s attribute gives; <xf> elements of other lists are skipped. A
        // <numFmt> without formatCode defines nothing.
        if (name == "cellXfs") {
            m_inCellXfs = true;
        } else if (name == "xf" && m_inCellXfs) {
            m_cellFormats.push_back(idOf(Attribute(attributes, "numFmtId")));
        } else if (name == "numFmt") {
            const std::optional<std::string> code = Attribute(attributes, "formatCode");
            if (code)
                m_codes[idOf(Attribute(attributes, "numFmtId"))] = *code;
        }
    }
    void End(std::string_view name) override
    {
        if (name == "cellXfs")
            m_inCellXfs = false;
    }
    void Text(std::string_view) override {}

private:
    static unsigned idOf(const std::optional<std::string>& value)
    {
        // More than 9 digits is refused so that std::stoul never throws and its value fits in
        // unsigned; a value that is absent, empty or not all digits reads as format 0.
        if (!value || value->empty() || value->size() > 9 ||
            value->find_first_not_of("0123456789") != std::string::npos)
            return 0;
        return static_cast<unsigned>(std::stoul(*value));
    }

    std::vector<unsigned> m_cellFormats;
    std::map<unsigned, std::string> m_codes;
    bool m_inCellXfs = false;
};

class SheetHandler final : public PartHandler
{
public:
    using RowSink = XlsxReader::RowSink;
    SheetHandler(const SharedStringsHandler& shared, const StylesHandler& styles, bool date1904, Budget& budget,
                 xlsx::SheetPictures& pictures, MessageLog& log, const RowSink& sink)
        : m_shared(shared), m_styles(styles), m_date1904(date1904), m_budget(budget), m_pictures(pictures), m_log(log),
          m_sink(sink)
    {}

    void Start(std::string_view name, const char** attributes) override
    {
        // A row's r gives its number; without a positive one the row follows the previous, e.g. an
        // unnumbered row after row 5 becomes row 6. Each row starts with no cells and its next
        // column at 1.
        if (name == "row") {
            const std::optional<std::string> number = Attribute(attributes, "r");
            const long parsed = number ? std::strtol(number->c_str(), nullptr, 10) : 0;
            m_row = parsed > 0 ? static_cast<std::size_t>(parsed) : m_row + 1;
            m_cells.clear();
            m_inCells.clear();
            m_nextColumn = 1;
        } else if (name == "c") {
            const std::string reference = Attribute(attributes, "r").value_or("");
            const std::size_t column = ColumnOf(reference);
            if (column > kMaxColumns)
                throw XlsxError(
                    Fill(Tr("cell %1 lies past the sheet's last column, XFD: the file is damaged"), {reference}));
            // A cell whose reference gives no column takes the one after the previous cell of the
            // row, or column 1 for the row's first cell.
            m_column = column > 0 ? column : m_nextColumn;
            m_nextColumn = m_column + 1;
            // The column, not the count of cells read, is checked, because store makes a field for
            // every column up to it.
            if (m_column > m_budget.Limits().rowCells)
                throw XlsxError(Fill(Tr("row %1 has more than %2 cells"),
                                     {std::to_string(m_row), std::to_string(m_budget.Limits().rowCells)}));
            // A cell without a t attribute is a number.
            m_type = Attribute(attributes, "t").value_or("n");
            const std::string style = Attribute(attributes, "s").value_or("0");
            // s is read as StylesHandler::idOf reads an id: empty, non-digit or over 9 digits
            // falls back to style 0.
            m_style = style.size() <= 9 && !style.empty() && style.find_first_not_of("0123456789") == std::string::npos
                          ? static_cast<std::size_t>(std::stoul(style))
                          : 0;
            m_value.clear();
            m_valueTooLong = false;
            m_formula.clear();
            // vm counts from 1; 0 stands for a cell with no value metadata, or one that cannot be
            // read.
            m_valueMetadata = IndexOf(Attribute(attributes, "vm").value_or("")).value_or(0);
            m_inCell = true;
        } else if (m_inCell && (name == "v" || (name == "t" && m_type == "inlineStr"))) {
            m_inValue = true;
        } else if (m_inCell && name == "f") {
            m_inFormula = true;
        } else if (name == "rPh") {
            // The start of a phonetic run stops the value's text.
            m_inValue = false;
        }
    }
    void End(std::string_view name) override
    {
        if (name == "v" || name == "t") {
            m_inValue = false;
        } else if (name == "f") {
            m_inFormula = false;
        } else if (name == "c" && m_inCell) {
            m_inCell = false;
            store();
        } else if (name == "row") {
            // The row's pictures go drawn-over first, then those held in its cells in the order
            // the cells came; the row is handed on only at </row>, so its cells and pictures reach
            // the sink together.
            std::vector<RowPicture> pictures = m_pictures.DrawnOver(m_row);
            for (RowPicture& picture : m_inCells)
                pictures.push_back(std::move(picture));
            m_sink(std::move(m_cells), m_row, std::move(pictures));
            // The moved-from vectors are cleared so that the next row starts empty.
            m_cells.clear();
            m_inCells.clear();
        }
    }
    void Text(std::string_view text) override
    {
        // Only the first kFormulaKept bytes of a formula are kept, and its text is gathered
        // whether or not a value is being read.
        if (m_inFormula && m_formula.size() < kFormulaKept)
            m_formula.append(text.substr(0, kFormulaKept - m_formula.size()));
        if (!m_inValue)
            return;
        const std::size_t limit = m_budget.Limits().cellBytes;
        // As in SharedStringsHandler, the value is cut at the cell limit and marked; the cell is
        // refused only when it ends, in store.
        if (m_value.size() + text.size() > limit) {
            m_valueTooLong = true;
            text = text.substr(0, limit - m_value.size());
        }
        m_value += text;
    }

private:
    void refuseLongCell() const
    {
        throw XlsxError(Fill(Tr("cell %1 holds more than %2 of text, more than any question or answer; the file is "
                                "not read further"),
                             {CellName(m_column, m_row), SizeText(m_budget.Limits().cellBytes)}));
    }

    void store()
    {
        // A cut value is refused before any of it is used.
        if (m_valueTooLong)
            refuseLongCell();
        std::string text;
        if (m_type == "s") {
            // An empty value in a shared-string cell gives empty text rather than an index.
            if (!m_value.empty()) {
                const std::optional<std::size_t> index = IndexOf(m_value);
                if (!index || *index >= m_shared.strings.size())
                    throw XlsxError(
                        Fill(Tr("cell %1 cites shared string \"%2\", but the workbook has %3 shared "
                                "strings: the file is damaged"),
                             {CellName(m_column, m_row), m_value, std::to_string(m_shared.strings.size())}));
                // A shared string that was cut is refused only here, when a cell cites it.
                if (m_shared.tooLong[*index])
                    refuseLongCell();
                text = m_shared.strings[*index];
            }
        } else if (m_type == "b") {
            // Any value but "1" reads as FALSE.
            text = m_value == "1" ? "TRUE" : "FALSE";
        } else if (m_type == "n") {
            text = shownNumber();
        } else {
            text = m_value; // inlineStr, str (a formula's text), e (an error), d (a date)
        }
        // A picture in the cell: the cell's text (its formula's, or #VALUE!) is no
        // question's text.
        std::optional<RowPicture> picture = m_pictures.InValueMetadata(m_valueMetadata, m_column, m_row);
        // Value metadata is asked first, and the formula only when that names no picture. A cell
        // with no <f> whose text begins with "=DISPIMG(" has its text tried as the formula
        // instead.
        if (!picture)
            picture = m_pictures.InFormula(m_formula.empty() && text.rfind("=DISPIMG(", 0) == 0 ? text : m_formula,
                                           m_column, m_row);
        if (picture) {
            text.clear();
            m_inCells.push_back(std::move(*picture));
        }
        // Text is charged after a picture cleared it, so a picture's cell costs no text.
        m_budget.Text(text.size());
        // Missing columns are charged as cells before they are made. E.g. the row's first cell at
        // column 3 creates fields for columns 1, 2 and 3, each placed at its own row and column; a
        // cell at a column already made, as a repeated column, only replaces that field's text.
        if (m_cells.size() < m_column)
            m_budget.Cells(m_column - m_cells.size());
        while (m_cells.size() < m_column) {
            Field empty;
            empty.start = {m_row, m_cells.size() + 1};
            empty.start.cell = true;
            empty.inCell = true;
            m_cells.push_back(std::move(empty));
        }
        m_cells[m_column - 1].text = std::move(text);
    }

    // The number as the cell's format shows it ("0.72" in "0%" reads "72%"); a format
    // that is not read leaves the number as General shows it, with a warning.
    std::string shownNumber()
    {
        // The General text is worked out first, since an empty value, a General format and each
        // failure below return it.
        std::string general = GeneralNumberText(m_value);
        if (m_value.empty())
            return general;
        const std::optional<std::string> code = m_styles.FormatCode(m_style);
        if (code && (*code == "General" || *code == "general"))
            return general;
        char* end = nullptr;
        const double value = std::strtod(m_value.c_str(), &end);
        std::optional<std::string> shown;
        // The format is applied only when the whole value parses as a number: strtod must move
        // past the start and stop at the end, so "12abc" falls back to General with a warning.
        if (code && end != m_value.c_str() && *end == '\0')
            shown = FormatNumber(value, *code, m_date1904);
        if (shown)
            return *shown;
        SourcePlace place{m_row, m_column};
        place.cell = true;
        // The warning names the format code when the style has one, and otherwise says the format
        // is not in the workbook.
        m_log.Add(place, Level::Warning, "number-format",
                  code ? Fill(Tr("the cell's number format \"%1\" is not read; its number is written as %2, which "
                                 "may not be what the sheet shows"),
                              {*code, general})
                       : Fill(Tr("the cell's number format is not in the workbook; its number is written as %1, "
                                 "which may not be what the sheet shows"),
                              {general}),
                  Tr("check the text, or give the cell the text it should show (format it as text)"));
        return general;
    }

    const SharedStringsHandler& m_shared;
    const StylesHandler& m_styles;
    bool m_date1904;
    static constexpr std::size_t kFormulaKept = 1024; // enough to find DISPIMG's id

    Budget& m_budget;
    xlsx::SheetPictures& m_pictures;
    MessageLog& m_log;
    // Held by reference: the sink passed to the constructor must outlive the handler.
    const RowSink& m_sink;
    std::vector<Field> m_cells;
    // Pictures held in the row's cells, gathered by store and handed out at </row>.
    std::vector<RowPicture> m_inCells;
    std::string m_formula;
    // The current cell's vm; 0 when it has none.
    std::size_t m_valueMetadata = 0;
    bool m_inFormula = false;
    std::size_t m_row = 0;
    std::size_t m_column = 0;
    // The column given to the next cell whose reference has none.
    std::size_t m_nextColumn = 1;
    std::string m_type;
    std::size_t m_style = 0;
    std::string m_value;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_valueTooLong = false;
};

} // namespace

void XlsxReader::ReadRows(std::string_view bytes, MessageLog& log, const RowSink& row) const
{
    try {
        // Each call has its own budget, so the limits count for one file read.
        Budget budget(m_options.limits);
        const Package package(bytes, budget);
        WorkbookHandler workbook;
        package.Parse("xl/workbook.xml", workbook);
        RelationshipsHandler relations;
        package.Parse("xl/_rels/workbook.xml.rels", relations);
        if (workbook.sheets.empty())
            throw XlsxError(Tr("the workbook has no sheet"));

        // With no sheet named the workbook's first sheet is read; a named one must match exactly,
        // else the file is refused with the names of all sheets, joined with ", ".
        auto chosen = workbook.sheets.begin();
        if (m_options.sheet) {
            while (chosen != workbook.sheets.end() && chosen->first != *m_options.sheet)
                ++chosen;
            if (chosen == workbook.sheets.end()) {
                std::string names;
                for (const auto& sheet : workbook.sheets)
                    names += (names.empty() ? "" : ", ") + sheet.first;
                throw XlsxError(Fill(Tr("the workbook has no sheet \"%1\"; it has %2"), {*m_options.sheet, names}));
            }
        }
        const xlsx::Relationship* sheetRelation = relations.Find(chosen->second);
        // The sheet's target is resolved against xl/workbook.xml; a missing relationship or target
        // refuses the file.
        const std::optional<std::string> sheetPart =
            sheetRelation ? xlsx::TargetPart("xl/workbook.xml", sheetRelation->target) : std::nullopt;
        if (!sheetPart)
            throw XlsxError(Fill(Tr("the workbook does not say where sheet \"%1\" is"), {chosen->first}));

        // A part the workbook's relationships name, else where Excel puts it.
        const auto partOf = [&](std::string_view type, const std::string& usual) {
            const xlsx::Relationship* relation = relations.OfType(type);
            if (relation == nullptr)
                return usual;
            return xlsx::TargetPart("xl/workbook.xml", relation->target).value_or(usual);
        };
        // Shared strings and styles are optional: without them the handlers stay empty, so a
        // shared-string cell citing any index is refused as damaged and only style 0 has a format,
        // General.
        SharedStringsHandler shared(budget);
        const std::string sharedPart = partOf("sharedStrings", "xl/sharedStrings.xml");
        if (package.Has(sharedPart))
            package.Parse(sharedPart, shared);
        StylesHandler styles;
        const std::string stylesPart = partOf("/styles", "xl/styles.xml");
        if (package.Has(stylesPart))
            package.Parse(stylesPart, styles);
        // A workbook of several sheets names the sheet of a picture, which its cell alone does not.
        xlsx::SheetPictures pictures(package, relations, *sheetPart,
                                     workbook.sheets.size() > 1 ? chosen->first : std::string(), budget, log);
        // Shared strings and styles are read before the sheet because its cells look them up as
        // they stream past; the pictures are set up before the first row and finished after the
        // last, so those over rows never reached are reported.
        SheetHandler sheet(shared, styles, workbook.date1904, budget, pictures, log, row);
        package.Parse(*sheetPart, sheet);
        pictures.Finish();
    } catch (const XlsxError& error) {
        // Only XlsxError becomes a refusal; rows already passed to the sink stay passed.
        log.RefuseFile("unreadable-workbook", error.what());
    }
}

void XlsxReader::Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const
{
    TableRecords table(log, sink, m_options);
    // The errors logged before reading are counted so that Finish runs only when reading adds
    // none, as it does when the file is refused.
    const std::size_t errors = log.Count(Level::Error);
    ReadRows(bytes, log, [&](std::vector<Field>&& cells, std::size_t line, std::vector<RowPicture>&& pictures) {
        table.Row(std::move(cells), line, std::move(pictures));
    });
    if (log.Count(Level::Error) == errors)
        table.Finish();
}

} // namespace muhe::import

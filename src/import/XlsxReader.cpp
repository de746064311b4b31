// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "XlsxReader.h"

#include "NumberFormat.h"
#include "TableRecords.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <expat.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <zip.h>

namespace muhe::import {

namespace {

constexpr std::size_t kMaxColumns = 16384; // Excel's own limit, XFD

class XlsxError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

std::string_view localName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

std::optional<std::string> attribute(const char** attributes, std::string_view wanted)
{
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
        if (localName(attributes[i]) == wanted)
            return std::string(attributes[i + 1]);
    }
    return std::nullopt;
}

struct ZipCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct ParserFreer
{
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// What a workbook has expanded to so far, against the reader's limits: its parts
// unpacked, the text of its strings and cells, its cells. A zip bomb, a shared
// string cited by a million cells or a row reaching column XFD a million times
// stops here with an error, long before the machine runs out of memory or time.
class Budget final
{
public:
    explicit Budget(const ReadLimits& limits) : m_limits(limits) {}

    const ReadLimits& Limits() const { return m_limits; }
    std::uint64_t UnpackedLeft() const { return m_limits.workbookBytes - m_unpacked; }

    void Unpacked(const std::string& part, std::uint64_t bytes)
    {
        m_unpacked += bytes;
        if (m_unpacked > m_limits.workbookBytes)
            throw XlsxError(part + " unpacks to more than the " + SizeText(m_limits.workbookBytes) +
                            " a workbook may hold; the file is not read further");
    }
    void Text(std::uint64_t bytes)
    {
        m_text += bytes;
        if (m_text > m_limits.workbookText)
            throw XlsxError("the text of the workbook's cells comes to more than " + SizeText(m_limits.workbookText) +
                            "; the file is not read further");
    }
    void Cells(std::uint64_t count)
    {
        m_cells += count;
        if (m_cells > m_limits.workbookCells)
            throw XlsxError("the sheet has more than " + std::to_string(m_limits.workbookCells) +
                            " cells; the file is not read further");
    }

private:
    const ReadLimits& m_limits;
    std::uint64_t m_unpacked = 0;
    std::uint64_t m_text = 0;
    std::uint64_t m_cells = 0;
};

// A SAX handler over one part of the package.
class PartHandler
{
public:
    virtual ~PartHandler() = default;
    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
};

// What runs inside expat's callbacks: an exception never crosses expat's C frames;
// it stops the parser and is thrown again once expat has returned.
struct ParseContext
{
    XML_Parser parser = nullptr;
    PartHandler* handler = nullptr;
    std::exception_ptr failure;
    bool doctype = false;

    template <typename Work> void Guard(Work&& work)
    {
        if (failure)
            return;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
            XML_StopParser(parser, XML_FALSE);
        }
    }
};

class Package final
{
public:
    Package(std::string_view bytes, Budget& budget) : m_budget(budget)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source != nullptr)
            m_archive.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
        if (!m_archive) {
            if (source != nullptr)
                zip_source_free(source);
            const bool isZip = bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
            const std::string reason = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw XlsxError(isZip ? "not an xlsx workbook: its zip package is damaged (" + reason + ")"
                                  : std::string("not an xlsx workbook: the file is no zip package"));
        }
        zip_error_fini(&error);
    }

    bool Has(const std::string& name) const { return zip_name_locate(m_archive.get(), name.c_str(), 0) >= 0; }

    // Streams the part through expat into handler.
    void Parse(const std::string& name, PartHandler& handler) const
    {
        const zip_int64_t index = zip_name_locate(m_archive.get(), name.c_str(), 0);
        if (index < 0)
            throw XlsxError("not an xlsx workbook: " + name + " is missing");
        zip_stat_t stat;
        if (zip_stat_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > m_budget.UnpackedLeft())
            throw XlsxError(name + " says it unpacks to " + SizeText(stat.size) + ", more than the " +
                            SizeText(m_budget.Limits().workbookBytes) + " a workbook may hold");
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0));
        if (!file)
            throw XlsxError("cannot read " + name + " in the workbook: " + zip_strerror(m_archive.get()));
        std::unique_ptr<XML_ParserStruct, ParserFreer> parser(XML_ParserCreate("UTF-8"));
        ParseContext context;
        context.parser = parser.get();
        context.handler = &handler;
        XML_SetUserData(parser.get(), &context);
        XML_SetElementHandler(
            parser.get(),
            [](void* data, const XML_Char* element, const XML_Char** attributes) {
                auto* context = static_cast<ParseContext*>(data);
                context->Guard([&] { context->handler->Start(localName(element), attributes); });
            },
            [](void* data, const XML_Char* element) {
                auto* context = static_cast<ParseContext*>(data);
                context->Guard([&] { context->handler->End(localName(element)); });
            });
        XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
            auto* context = static_cast<ParseContext*>(data);
            context->Guard([&] { context->handler->Text(std::string_view(text, static_cast<std::size_t>(length))); });
        });
        // No part of a workbook declares a document type; one that does is refused
        // before it can define an entity that expands a thousandfold.
        XML_SetStartDoctypeDeclHandler(parser.get(),
                                       [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                                           auto* context = static_cast<ParseContext*>(data);
                                           context->doctype = true;
                                           XML_StopParser(context->parser, XML_FALSE);
                                       });
        char buffer[65536];
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
            if (got < 0) {
                const bool crc = zip_error_code_zip(zip_file_get_error(file.get())) == ZIP_ER_CRC;
                throw XlsxError(crc ? name + " in the workbook fails its checksum (CRC): the file is damaged"
                                    : "cannot read " + name + " in the workbook: it is damaged (" +
                                          zip_file_strerror(file.get()) + ")");
            }
            m_budget.Unpacked(name, static_cast<std::uint64_t>(got));
            const bool last = got == 0;
            if (XML_Parse(parser.get(), buffer, static_cast<int>(got), last ? 1 : 0) == XML_STATUS_ERROR) {
                if (context.failure)
                    std::rethrow_exception(context.failure);
                if (context.doctype)
                    throw XlsxError(name + " in the workbook declares a document type, which no workbook does");
                throw XlsxError(name + " in the workbook is not well-formed XML (line " +
                                std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                                XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
            }
            if (last)
                break;
        }
    }

private:
    std::unique_ptr<zip_t, ZipCloser> m_archive;
    Budget& m_budget;
};

// xl/workbook.xml: the sheets by name and relationship, in order.
class WorkbookHandler final : public PartHandler
{
public:
    std::vector<std::pair<std::string, std::string>> sheets; // name, relationship id
    bool date1904 = false;                                   // dates count from 1904 (Excel for the Mac)

    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "workbookPr") {
            const std::string value = attribute(attributes, "date1904").value_or("");
            date1904 = value == "1" || value == "true";
        }
        if (name != "sheet")
            return;
        sheets.emplace_back(attribute(attributes, "name").value_or(""), attribute(attributes, "id").value_or(""));
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// xl/_rels/workbook.xml.rels: relationship id -> part.
class RelationsHandler final : public PartHandler
{
public:
    std::vector<std::pair<std::string, std::string>> targets; // id, target
    std::string sharedStrings;
    std::string styles;

    void Start(std::string_view name, const char** attributes) override
    {
        if (name != "Relationship")
            return;
        const std::string id = attribute(attributes, "Id").value_or("");
        const std::string target = attribute(attributes, "Target").value_or("");
        const std::string type = attribute(attributes, "Type").value_or("");
        targets.emplace_back(id, target);
        if (type.size() >= 13 && type.compare(type.size() - 13, 13, "sharedStrings") == 0)
            sharedStrings = target;
        if (type.size() >= 7 && type.compare(type.size() - 7, 7, "/styles") == 0)
            styles = target;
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

    std::vector<std::string> strings;
    std::vector<bool> tooLong;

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
        if (!m_inText || strings.empty())
            return;
        const std::size_t limit = m_budget.Limits().cellBytes;
        std::string& last = strings.back();
        if (last.size() + text.size() > limit) {
            tooLong.back() = true;
            text = text.substr(0, limit - last.size());
        }
        m_budget.Text(text.size());
        last += text;
    }

private:
    Budget& m_budget;
    bool m_inText = false;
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
        if (index >= m_cellFormats.size())
            return index == 0 ? std::optional<std::string>("General") : std::nullopt;
        const unsigned id = m_cellFormats[index];
        const auto own = m_codes.find(id);
        if (own != m_codes.end())
            return own->second;
        return BuiltInNumberFormat(id);
    }

    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "cellXfs") {
            m_inCellXfs = true;
        } else if (name == "xf" && m_inCellXfs) {
            m_cellFormats.push_back(idOf(attribute(attributes, "numFmtId")));
        } else if (name == "numFmt") {
            const std::optional<std::string> code = attribute(attributes, "formatCode");
            if (code)
                m_codes[idOf(attribute(attributes, "numFmtId"))] = *code;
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
        if (!value || value->empty() || value->size() > 9 ||
            value->find_first_not_of("0123456789") != std::string::npos)
            return 0;
        return static_cast<unsigned>(std::stoul(*value));
    }

    std::vector<unsigned> m_cellFormats;
    std::map<unsigned, std::string> m_codes;
    bool m_inCellXfs = false;
};

// "B12" -> column 2 (from 1), 0 when it names none, kMaxColumns + 1 past XFD.
std::size_t columnOf(const std::string& reference)
{
    std::size_t column = 0;
    for (const char c : reference) {
        if (c < 'A' || c > 'Z')
            break;
        column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
        if (column > kMaxColumns)
            return kMaxColumns + 1;
    }
    return column;
}

// Column 2, row 12 -> "B12".
std::string cellName(std::size_t column, std::size_t row)
{
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters + std::to_string(row);
}

// A shared string's index as a cell writes it: decimal digits only.
std::optional<std::size_t> indexOf(const std::string& value)
{
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(value));
}

class SheetHandler final : public PartHandler
{
public:
    using RowSink = std::function<void(std::vector<Field>&&, std::size_t)>;
    SheetHandler(const SharedStringsHandler& shared, const StylesHandler& styles, bool date1904, Budget& budget,
                 MessageLog& log, const RowSink& sink)
        : m_shared(shared), m_styles(styles), m_date1904(date1904), m_budget(budget), m_log(log), m_sink(sink)
    {}

    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "row") {
            const std::optional<std::string> number = attribute(attributes, "r");
            const long parsed = number ? std::strtol(number->c_str(), nullptr, 10) : 0;
            m_row = parsed > 0 ? static_cast<std::size_t>(parsed) : m_row + 1;
            m_cells.clear();
            m_nextColumn = 1;
        } else if (name == "c") {
            const std::string reference = attribute(attributes, "r").value_or("");
            const std::size_t column = columnOf(reference);
            if (column > kMaxColumns)
                throw XlsxError("cell " + reference + " lies past the sheet's last column, XFD: the file is damaged");
            m_column = column > 0 ? column : m_nextColumn;
            m_nextColumn = m_column + 1;
            if (m_column > m_budget.Limits().rowCells)
                throw XlsxError("row " + std::to_string(m_row) + " has more than " +
                                std::to_string(m_budget.Limits().rowCells) + " cells");
            m_type = attribute(attributes, "t").value_or("n");
            const std::string style = attribute(attributes, "s").value_or("0");
            m_style = style.size() <= 9 && !style.empty() && style.find_first_not_of("0123456789") == std::string::npos
                          ? static_cast<std::size_t>(std::stoul(style))
                          : 0;
            m_value.clear();
            m_valueTooLong = false;
            m_inCell = true;
        } else if (m_inCell && (name == "v" || (name == "t" && m_type == "inlineStr"))) {
            m_inValue = true;
        } else if (name == "rPh") {
            m_inValue = false;
        }
    }
    void End(std::string_view name) override
    {
        if (name == "v" || name == "t") {
            m_inValue = false;
        } else if (name == "c" && m_inCell) {
            m_inCell = false;
            store();
        } else if (name == "row") {
            m_sink(std::move(m_cells), m_row);
            m_cells.clear();
        }
    }
    void Text(std::string_view text) override
    {
        if (!m_inValue)
            return;
        const std::size_t limit = m_budget.Limits().cellBytes;
        if (m_value.size() + text.size() > limit) {
            m_valueTooLong = true;
            text = text.substr(0, limit - m_value.size());
        }
        m_value += text;
    }

private:
    void refuseLongCell() const
    {
        throw XlsxError("cell " + cellName(m_column, m_row) + " holds more than " +
                        SizeText(m_budget.Limits().cellBytes) +
                        " of text, more than any question or answer; the file is not read further");
    }

    void store()
    {
        if (m_valueTooLong)
            refuseLongCell();
        std::string text;
        if (m_type == "s") {
            if (!m_value.empty()) {
                const std::optional<std::size_t> index = indexOf(m_value);
                if (!index || *index >= m_shared.strings.size())
                    throw XlsxError("cell " + cellName(m_column, m_row) + " cites shared string \"" + m_value +
                                    "\", but the workbook has " + std::to_string(m_shared.strings.size()) +
                                    " shared strings: the file is damaged");
                if (m_shared.tooLong[*index])
                    refuseLongCell();
                text = m_shared.strings[*index];
            }
        } else if (m_type == "b") {
            text = m_value == "1" ? "TRUE" : "FALSE";
        } else if (m_type == "n") {
            text = shownNumber();
        } else {
            text = m_value; // inlineStr, str (a formula's text), e (an error), d (a date)
        }
        m_budget.Text(text.size());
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
        std::string general = GeneralNumberText(m_value);
        if (m_value.empty())
            return general;
        const std::optional<std::string> code = m_styles.FormatCode(m_style);
        if (code && (*code == "General" || *code == "general"))
            return general;
        char* end = nullptr;
        const double value = std::strtod(m_value.c_str(), &end);
        std::optional<std::string> shown;
        if (code && end != m_value.c_str() && *end == '\0')
            shown = FormatNumber(value, *code, m_date1904);
        if (shown)
            return *shown;
        SourcePlace place{m_row, m_column};
        place.cell = true;
        m_log.Add(place, Level::Warning, "number format not read",
                  (code ? "the cell's number format \"" + *code + "\" is not read"
                        : std::string("the cell's number format is not in the workbook")) +
                      "; its number is written as " + general + ", which may not be what the sheet shows",
                  "check the text, or give the cell the text it should show (format it as text)");
        return general;
    }

    const SharedStringsHandler& m_shared;
    const StylesHandler& m_styles;
    bool m_date1904;
    Budget& m_budget;
    MessageLog& m_log;
    const RowSink& m_sink;
    std::vector<Field> m_cells;
    std::size_t m_row = 0;
    std::size_t m_column = 0;
    std::size_t m_nextColumn = 1;
    std::string m_type;
    std::size_t m_style = 0;
    std::string m_value;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_valueTooLong = false;
};

// A relationship's target as a part name: relative to xl/, or from the root.
std::string partName(const std::string& target)
{
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    return "xl/" + target;
}

} // namespace

void XlsxReader::ReadRows(std::string_view bytes, MessageLog& log,
                          const std::function<void(std::vector<Field>&&, std::size_t)>& row) const
{
    try {
        Budget budget(m_options.limits);
        const Package package(bytes, budget);
        WorkbookHandler workbook;
        package.Parse("xl/workbook.xml", workbook);
        RelationsHandler relations;
        package.Parse("xl/_rels/workbook.xml.rels", relations);
        if (workbook.sheets.empty())
            throw XlsxError("the workbook has no sheet");

        auto chosen = workbook.sheets.begin();
        if (m_options.sheet) {
            while (chosen != workbook.sheets.end() && chosen->first != *m_options.sheet)
                ++chosen;
            if (chosen == workbook.sheets.end()) {
                std::string names;
                for (const auto& sheet : workbook.sheets)
                    names += (names.empty() ? "" : ", ") + sheet.first;
                throw XlsxError("the workbook has no sheet \"" + *m_options.sheet + "\"; it has " + names);
            }
        }
        std::string sheetPart;
        for (const auto& [id, target] : relations.targets) {
            if (id == chosen->second)
                sheetPart = partName(target);
        }
        if (sheetPart.empty())
            throw XlsxError("the workbook does not say where sheet \"" + chosen->first + "\" is");

        SharedStringsHandler shared(budget);
        const std::string sharedPart =
            relations.sharedStrings.empty() ? "xl/sharedStrings.xml" : partName(relations.sharedStrings);
        if (package.Has(sharedPart))
            package.Parse(sharedPart, shared);
        StylesHandler styles;
        const std::string stylesPart = relations.styles.empty() ? "xl/styles.xml" : partName(relations.styles);
        if (package.Has(stylesPart))
            package.Parse(stylesPart, styles);
        SheetHandler sheet(shared, styles, workbook.date1904, budget, log, row);
        package.Parse(sheetPart, sheet);
    } catch (const XlsxError& error) {
        log.RefuseFile("unreadable workbook", error.what());
    }
}

void XlsxReader::Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const
{
    TableRecords table(log, sink);
    const std::size_t errors = log.Count(Level::Error);
    ReadRows(bytes, log, [&](std::vector<Field>&& cells, std::size_t line) { table.Row(std::move(cells), line); });
    if (log.Count(Level::Error) == errors)
        table.Finish();
}

} // namespace muhe::import

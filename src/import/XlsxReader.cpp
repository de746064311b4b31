// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "XlsxReader.h"

#include "TableRecords.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expat.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <zip.h>

namespace muhe::import {

namespace {

// No part of a sheet this size is a question bank; a zip bomb stops here.
constexpr zip_uint64_t kMaxPartBytes = 512ull * 1024 * 1024;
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

// A SAX handler over one part of the package.
class PartHandler
{
public:
    virtual ~PartHandler() = default;
    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
};

class Package final
{
public:
    explicit Package(std::string_view bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source != nullptr)
            m_archive.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
        if (!m_archive) {
            if (source != nullptr)
                zip_source_free(source);
            zip_error_fini(&error);
            throw XlsxError("not an xlsx workbook: the file is no zip package");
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
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0));
        if (!file)
            throw XlsxError("cannot read " + name + " in the workbook: " + zip_strerror(m_archive.get()));
        std::unique_ptr<XML_ParserStruct, ParserFreer> parser(XML_ParserCreate("UTF-8"));
        XML_SetUserData(parser.get(), &handler);
        XML_SetElementHandler(
            parser.get(),
            [](void* data, const XML_Char* element, const XML_Char** attributes) {
                static_cast<PartHandler*>(data)->Start(localName(element), attributes);
            },
            [](void* data, const XML_Char* element) { static_cast<PartHandler*>(data)->End(localName(element)); });
        XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
            static_cast<PartHandler*>(data)->Text(std::string_view(text, static_cast<std::size_t>(length)));
        });
        char buffer[65536];
        zip_uint64_t total = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
            if (got < 0)
                throw XlsxError("cannot read " + name + " in the workbook: it is damaged");
            total += static_cast<zip_uint64_t>(got);
            if (total > kMaxPartBytes)
                throw XlsxError(name + " in the workbook is larger than 512 MiB unpacked");
            const bool last = got == 0;
            if (XML_Parse(parser.get(), buffer, static_cast<int>(got), last ? 1 : 0) == XML_STATUS_ERROR)
                throw XlsxError(name + " in the workbook is not well-formed XML (line " +
                                std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                                XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
            if (last)
                break;
        }
    }

private:
    std::unique_ptr<zip_t, ZipCloser> m_archive;
};

// xl/workbook.xml: the sheets by name and relationship, in order.
class WorkbookHandler final : public PartHandler
{
public:
    std::vector<std::pair<std::string, std::string>> sheets; // name, relationship id

    void Start(std::string_view name, const char** attributes) override
    {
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
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// xl/sharedStrings.xml: the texts of <si>, phonetic runs left out.
class SharedStringsHandler final : public PartHandler
{
public:
    std::vector<std::string> strings;

    void Start(std::string_view name, const char**) override
    {
        if (name == "si")
            strings.emplace_back();
        else if (name == "t" && m_phonetic == 0)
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
        if (m_inText && !strings.empty())
            strings.back() += text;
    }

private:
    bool m_inText = false;
    int m_phonetic = 0;
};

// "B12" -> column 2 (from 1), 0 when it names none.
std::size_t columnOf(const std::string& reference)
{
    std::size_t column = 0;
    for (const char c : reference) {
        if (c < 'A' || c > 'Z')
            break;
        column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
        if (column > kMaxColumns)
            return 0;
    }
    return column;
}

// A number as the sheet shows it by default: an integer as written, else at most
// 15 significant digits, so that 0.1+0.2 reads 0.3.
std::string numberText(const std::string& raw)
{
    if (!raw.empty() && raw.find_first_not_of("-0123456789") == std::string::npos)
        return raw;
    char* end = nullptr;
    const double value = std::strtod(raw.c_str(), &end);
    if (end == raw.c_str() || *end != '\0')
        return raw;
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

class SheetHandler final : public PartHandler
{
public:
    using RowSink = std::function<void(std::vector<Field>&&, std::size_t)>;
    SheetHandler(const std::vector<std::string>& shared, const RowSink& sink) : m_shared(shared), m_sink(sink) {}

    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "row") {
            const std::optional<std::string> number = attribute(attributes, "r");
            const long parsed = number ? std::strtol(number->c_str(), nullptr, 10) : 0;
            m_row = parsed > 0 ? static_cast<std::size_t>(parsed) : m_row + 1;
            m_cells.clear();
            m_nextColumn = 1;
        } else if (name == "c") {
            const std::size_t column = columnOf(attribute(attributes, "r").value_or(""));
            m_column = column > 0 ? column : m_nextColumn;
            m_nextColumn = m_column + 1;
            m_type = attribute(attributes, "t").value_or("n");
            m_value.clear();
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
        if (m_inValue)
            m_value += text;
    }

private:
    void store()
    {
        std::string text;
        if (m_type == "s") {
            const long index = std::strtol(m_value.c_str(), nullptr, 10);
            if (index >= 0 && static_cast<std::size_t>(index) < m_shared.size())
                text = m_shared[static_cast<std::size_t>(index)];
        } else if (m_type == "b") {
            text = m_value == "1" ? "TRUE" : "FALSE";
        } else if (m_type == "n") {
            text = numberText(m_value);
        } else {
            text = m_value; // inlineStr, str (a formula's text), e (an error), d (a date)
        }
        if (m_column == 0 || m_column > kMaxColumns)
            return;
        while (m_cells.size() < m_column) {
            Field empty;
            empty.start = {m_row, m_cells.size() + 1};
            empty.inCell = true;
            m_cells.push_back(std::move(empty));
        }
        m_cells[m_column - 1].text = std::move(text);
    }

    const std::vector<std::string>& m_shared;
    const RowSink& m_sink;
    std::vector<Field> m_cells;
    std::size_t m_row = 0;
    std::size_t m_column = 0;
    std::size_t m_nextColumn = 1;
    std::string m_type;
    std::string m_value;
    bool m_inCell = false;
    bool m_inValue = false;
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
        const Package package(bytes);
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

        SharedStringsHandler shared;
        const std::string sharedPart =
            relations.sharedStrings.empty() ? "xl/sharedStrings.xml" : partName(relations.sharedStrings);
        if (package.Has(sharedPart))
            package.Parse(sharedPart, shared);
        SheetHandler sheet(shared.strings, row);
        package.Parse(sheetPart, sheet);
    } catch (const XlsxError& error) {
        log.Add({}, Level::Error, "unreadable workbook", error.what());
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

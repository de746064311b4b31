// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "XlsxPackage.h"

#include "ImportText.h"

#include <cstring>
#include <exception>
#include <expat.h>
#include <zip.h>

namespace muhe::import::xlsx {

namespace {

struct ZipCloser
{
    // zip_discard closes the archive without writing anything back, since it is opened read-only.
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

// What runs inside expat's callbacks: an exception never crosses expat's C frames;
// it stops the parser and is thrown again once expat has returned.
struct ParseContext
{
    XML_Parser parser = nullptr;
    PartHandler* handler = nullptr;
    // Only the first exception is kept. Later callbacks see it through Guard and do nothing.
    std::exception_ptr failure;
    // Set by the doctype handler, so that Parse can tell this refusal apart from XML that is not
    // well-formed.
    bool doctype = false;

    template <typename Work> void Guard(Work&& work)
    {
        if (failure)
            return;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
            // XML_FALSE makes the stop final rather than a pause. XML_Parse then returns
            // XML_STATUS_ERROR, and Parse rethrows the stored exception.
            XML_StopParser(parser, XML_FALSE);
        }
    }
};

} // namespace

// Drops any namespace prefix after the last colon: "x:row" becomes "row", and a name without a
// colon is returned whole.
std::string_view LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Expat passes attributes as name and value pairs ending in a null name. A match is on the local
// name, so "r:id" matches "id", and the first match wins.
std::optional<std::string> Attribute(const char** attributes, std::string_view wanted)
{
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
        if (LocalName(attributes[i]) == wanted)
            return std::string(attributes[i + 1]);
    }
    return std::nullopt;
}

std::optional<std::size_t> IndexOf(const std::string& value)
{
    // At most nine digits keeps the value below 10^9, so std::stoul cannot throw or overflow.
    // Signs, blanks and an empty string are refused, and "007" gives 7.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(value));
}

// Reads the leading capital letters as a column in base 26 with no zero digit. For "AB12", A gives
// 1 and B gives 1*26+2 = 28, and the loop stops at the digit. It returns 0 when the reference
// starts with no capital, and kMaxColumns+1 once the limit is passed, so that a long run of
// letters cannot overflow.
std::size_t ColumnOf(const std::string& reference)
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

std::string CellName(std::size_t column, std::size_t row)
{
    std::string letters;
    // The inverse of ColumnOf: for 28, (27)%26 gives 'B' and the column becomes 27/26 = 1, then
    // 0%26 gives 'A', so "AB". Column 0 gives the row number alone.
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters + std::to_string(row);
}

// Each Budget counter is a running total over the whole workbook. It throws once the total passes
// its limit, and the addition that went over stays counted.
void Budget::Unpacked(const std::string& part, std::uint64_t bytes)
{
    m_unpacked += bytes;
    if (m_unpacked > m_limits.workbookBytes)
        throw XlsxError(Fill(Tr("%1 unpacks to more than the %2 a workbook may hold; the file is not read further"),
                             {part, SizeText(m_limits.workbookBytes)}));
}

void Budget::Text(std::uint64_t bytes)
{
    m_text += bytes;
    if (m_text > m_limits.workbookText)
        throw XlsxError(Fill(Tr("the text of the workbook's cells comes to more than %1; the file is not read further"),
                             {SizeText(m_limits.workbookText)}));
}

void Budget::Cells(std::uint64_t count)
{
    m_cells += count;
    if (m_cells > m_limits.workbookCells)
        throw XlsxError(Fill(Tr("the sheet has more than %1 cells; the file is not read further"),
                             {std::to_string(m_limits.workbookCells)}));
}

void Budget::Placed()
{
    // The check is strict, so exactly workbookPictures placements pass and the next one throws.
    if (++m_placed > m_limits.workbookPictures)
        throw XlsxError(Fill(Tr("the workbook places more than %1 pictures; the file is not read further"),
                             {std::to_string(m_limits.workbookPictures)}));
}

void Budget::PictureBytes(const std::string& part, std::uint64_t bytes)
{
    m_pictureBytes += bytes;
    if (m_pictureBytes > m_limits.workbookPictureBytes)
        throw XlsxError(
            Fill(Tr("the pictures of the questions come to more than %1 at %2; the file is not read further"),
                 {SizeText(m_limits.workbookPictureBytes), part}));
}

// Keeps the libzip handle out of the header, so only this file includes zip.h.
struct Package::Archive
{
    std::unique_ptr<zip_t, ZipCloser> zip;
};

Package::Package(std::string_view bytes, Budget& budget) : m_archive(std::make_unique<Archive>()), m_budget(budget)
{
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0, libzip neither copies nor frees the buffer, so the caller's bytes must outlive
    // the Package.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr)
        m_archive->zip.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!m_archive->zip) {
        // A failed zip_open_from_source leaves the source with the caller, so it is freed here. On
        // success the archive owns it.
        if (source != nullptr)
            zip_source_free(source);
        // A local file header signature at the start tells a damaged zip package from a file of
        // another kind.
        const bool isZip = bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw XlsxError(isZip ? Fill(Tr("not an xlsx workbook: its zip package is damaged (%1)"), {reason})
                              : std::string(Tr("not an xlsx workbook: the file is no zip package")));
    }
    zip_error_fini(&error);
}

Package::~Package() = default;

bool Package::Has(const std::string& name) const
{
    return zip_name_locate(m_archive->zip.get(), name.c_str(), 0) >= 0;
}

// Streams one part in 64 KiB chunks into expat, passing element names to the handler without their
// prefix. The size the archive states is checked first against what the budget has left, and every
// chunk read is also counted, so a stated size that is too small is still caught.
void Package::Parse(const std::string& name, PartHandler& handler) const
{
    zip_t* archive = m_archive->zip.get();
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0)
        throw XlsxError(Fill(Tr("not an xlsx workbook: %1 is missing"), {name}));
    zip_stat_t stat;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0 &&
        stat.size > m_budget.UnpackedLeft())
        throw XlsxError(Fill(Tr("%1 says it unpacks to %2, more than the %3 a workbook may hold"),
                             {name, SizeText(stat.size), SizeText(m_budget.Limits().workbookBytes)}));
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw XlsxError(Fill(Tr("cannot read %1 in the workbook: %2"), {name, zip_strerror(archive)}));
    std::unique_ptr<XML_ParserStruct, ParserFreer> parser(XML_ParserCreate("UTF-8"));
    ParseContext context;
    context.parser = parser.get();
    context.handler = &handler;
    XML_SetUserData(parser.get(), &context);
    // Lambdas without captures convert to the plain C function pointers expat takes. The context
    // reaches them through the user data.
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* element, const XML_Char** attributes) {
            auto* context = static_cast<ParseContext*>(data);
            context->Guard([&] { context->handler->Start(LocalName(element), attributes); });
        },
        [](void* data, const XML_Char* element) {
            auto* context = static_cast<ParseContext*>(data);
            context->Guard([&] { context->handler->End(LocalName(element)); });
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
            throw XlsxError(crc ? Fill(Tr("%1 in the workbook fails its checksum (CRC): the file is damaged"), {name})
                                : Fill(Tr("cannot read %1 in the workbook: it is damaged (%2)"),
                                       {name, zip_file_strerror(file.get())}));
        }
        // Counted before parsing, so a chunk that goes past the budget never reaches the handler.
        m_budget.Unpacked(name, static_cast<std::uint64_t>(got));
        // A read of zero bytes is the end of the part. Passing it to XML_Parse as final lets expat
        // report a document that is left unclosed.
        const bool last = got == 0;
        if (XML_Parse(parser.get(), buffer, static_cast<int>(got), last ? 1 : 0) == XML_STATUS_ERROR) {
            // A handler's exception comes first, then the doctype refusal, and only then expat's
            // own error, because a stopped parser also reports an error.
            if (context.failure)
                std::rethrow_exception(context.failure);
            if (context.doctype)
                throw XlsxError(
                    Fill(Tr("%1 in the workbook declares a document type, which no workbook does"), {name}));
            throw XlsxError(Fill(Tr("%1 in the workbook is not well-formed XML (line %2: %3)"),
                                 {name, std::to_string(XML_GetCurrentLineNumber(parser.get())),
                                  XML_ErrorString(XML_GetErrorCode(parser.get()))}));
        }
        if (last)
            break;
    }
}

// Unlike Parse, Read reports a missing, damaged or oversized part through PartBytes::fault instead
// of throwing. Only the workbook's picture budget throws. On a fault after reading has begun, the
// bytes are emptied.
PartBytes Package::Read(const std::string& name, std::uint64_t maxBytes) const
{
    PartBytes result;
    zip_t* archive = m_archive->zip.get();
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) {
        result.fault = PartBytes::Fault::Missing;
        return result;
    }
    zip_stat_t stat;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0 &&
        stat.size > maxBytes) {
        result.fault = PartBytes::Fault::TooLarge;
        return result;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!file) {
        result.fault = PartBytes::Fault::Damaged;
        result.reason = zip_strerror(archive);
        return result;
    }
    // The stated size may lie: the reading stops one chunk past the limit whatever it says.
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            result.bytes.clear();
            result.fault = PartBytes::Fault::Damaged;
            const bool crc = zip_error_code_zip(zip_file_get_error(file.get())) == ZIP_ER_CRC;
            result.reason = crc ? Tr("it fails its checksum (CRC)") : zip_file_strerror(file.get());
            return result;
        }
        if (got == 0)
            break;
        // Counted per chunk across the whole workbook, so many small pictures reach the shared
        // limit even when each stays below maxBytes.
        m_budget.PictureBytes(name, static_cast<std::uint64_t>(got));
        result.bytes.append(buffer, static_cast<std::size_t>(got));
        if (result.bytes.size() > maxBytes) {
            result.bytes.clear();
            result.fault = PartBytes::Fault::TooLarge;
            return result;
        }
    }
    return result;
}

// Returns the first relationship with that id, or null. The pointer refers into the vector and
// holds only while it is not changed.
const Relationship* RelationshipsHandler::Find(std::string_view id) const
{
    for (const Relationship& relationship : relationships) {
        if (relationship.id == id)
            return &relationship;
    }
    return nullptr;
}

const Relationship* RelationshipsHandler::OfType(std::string_view suffix) const
{
    for (const Relationship& relationship : relationships) {
        const std::string& type = relationship.type;
        // Matches on the end of the Type string, so a caller can name a type by its last path
        // segment and need not give the full namespace.
        if (type.size() >= suffix.size() && type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &relationship;
    }
    return nullptr;
}

void RelationshipsHandler::Start(std::string_view name, const char** attributes)
{
    if (name != "Relationship")
        return;
    Relationship relationship;
    // A missing attribute becomes an empty string. The relationship is external only when
    // TargetMode is exactly "External".
    relationship.id = Attribute(attributes, "Id").value_or("");
    relationship.type = Attribute(attributes, "Type").value_or("");
    relationship.target = Attribute(attributes, "Target").value_or("");
    relationship.external = Attribute(attributes, "TargetMode").value_or("") == "External";
    relationships.push_back(std::move(relationship));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a part at the root such as "a.xml"
// gives "_rels/a.xml.rels".
std::string RelationshipsPartOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// Resolves a relationship's target against the folder of its source part, or from the root when
// the target begins with '/'. For source "xl/worksheets/sheet1.xml" and target
// "../media/image1.png", the path starts as [xl, worksheets], ".." removes worksheets, and the
// result is "xl/media/image1.png", without a leading slash, as zip entry names are.
std::optional<std::string> TargetPart(const std::string& source, const std::string& target)
{
    std::vector<std::string> path;
    std::string_view rest = target;
    if (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    } else {
        // The folders of the source part.
        std::string_view folder = source;
        const std::size_t slash = folder.rfind('/');
        folder = slash == std::string_view::npos ? std::string_view() : folder.substr(0, slash);
        while (!folder.empty()) {
            const std::size_t next = folder.find('/');
            path.emplace_back(folder.substr(0, next));
            folder.remove_prefix(next == std::string_view::npos ? folder.size() : next + 1);
        }
    }
    while (!rest.empty()) {
        const std::size_t next = rest.find('/');
        const std::string_view component = rest.substr(0, next);
        rest.remove_prefix(next == std::string_view::npos ? rest.size() : next + 1);
        // Empty components, from "//" or a trailing slash, and "." change nothing.
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            // A ".." above the package root has nowhere to go, so the target is refused instead of
            // being clamped.
            if (path.empty())
                return std::nullopt;
            path.pop_back();
            continue;
        }
        path.emplace_back(component);
    }
    // A target that resolves to the root itself names no part.
    if (path.empty())
        return std::nullopt;
    std::string part;
    for (const std::string& component : path)
        part += (part.empty() ? "" : "/") + component;
    return part;
}

} // namespace muhe::import::xlsx

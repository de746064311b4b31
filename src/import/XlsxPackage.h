// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The zip package of an xlsx workbook and its XML parts, read within the reader's
// limits: libzip opens the package, expat reads each part as it streams out.
// Shared by the sheet's reader and the finder of its pictures.

#include "SourceRecord.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace muhe::import::xlsx {

constexpr std::size_t kMaxColumns = 16384; // Excel's own limit, XFD

// A fault that refuses the whole workbook.
class XlsxError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

std::string_view LocalName(const char* name);
std::optional<std::string> Attribute(const char** attributes, std::string_view wanted);
// A count or index as a part writes it: decimal digits only, at most nine.
std::optional<std::size_t> IndexOf(const std::string& value);

// "B12" -> column 2 (from 1), 0 when it names none, kMaxColumns + 1 past XFD.
std::size_t ColumnOf(const std::string& reference);
// Column 2, row 12 -> "B12".
std::string CellName(std::size_t column, std::size_t row);

// What a workbook has expanded to so far, against the reader's limits: its parts
// unpacked, the text of its strings and cells, its cells, its pictures. A zip bomb,
// a shared string cited by a million cells or a row reaching column XFD a million
// times stops here with an error, long before the machine runs out of memory or time.
class Budget final
{
public:
    explicit Budget(const ReadLimits& limits) : m_limits(limits) {}

    const ReadLimits& Limits() const { return m_limits; }
    std::uint64_t UnpackedLeft() const { return m_limits.workbookBytes - m_unpacked; }

    void Unpacked(const std::string& part, std::uint64_t bytes);
    void Text(std::uint64_t bytes);
    void Cells(std::uint64_t count);
    // One more picture placed in the workbook.
    void Placed();
    // Bytes of a picture handed to a question.
    void PictureBytes(const std::string& part, std::uint64_t bytes);

private:
    const ReadLimits& m_limits;
    std::uint64_t m_unpacked = 0;
    std::uint64_t m_text = 0;
    std::uint64_t m_cells = 0;
    std::uint64_t m_placed = 0;
    std::uint64_t m_pictureBytes = 0;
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

// What a part's stored bytes came to.
struct PartBytes
{
    std::string bytes;
    enum class Fault { None, Missing, TooLarge, Damaged } fault = Fault::None;
    std::string reason; // for Damaged
};

class Package final
{
public:
    Package(std::string_view bytes, Budget& budget);
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool Has(const std::string& name) const;
    // Streams the part through expat into handler; a fault throws XlsxError.
    void Parse(const std::string& name, PartHandler& handler) const;
    // The part's bytes, at most maxBytes of them; each chunk is counted by
    // Budget::PictureBytes first.
    PartBytes Read(const std::string& name, std::uint64_t maxBytes) const;

private:
    struct Archive;
    std::unique_ptr<Archive> m_archive;
    Budget& m_budget;
};

// A part's relationships: xl/_rels/workbook.xml.rels, xl/worksheets/_rels/...
struct Relationship
{
    std::string id;
    std::string type;
    std::string target;
    bool external = false; // TargetMode="External": a file outside the package
};

class RelationshipsHandler final : public PartHandler
{
public:
    std::vector<Relationship> relationships;

    const Relationship* Find(std::string_view id) const;
    // The first of a type that ends in suffix ("/drawing", "/sharedStrings").
    const Relationship* OfType(std::string_view suffix) const;

    void Start(std::string_view name, const char** attributes) override;
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// The relationships part of a part: xl/worksheets/sheet1.xml ->
// xl/worksheets/_rels/sheet1.xml.rels.
std::string RelationshipsPartOf(const std::string& part);

// A relationship's target as a part name, from the part that names it: relative to
// its folder ("../media/image1.png"), or from the package's root ("/xl/..."); none
// when it climbs out of the package.
std::optional<std::string> TargetPart(const std::string& source, const std::string& target);

} // namespace muhe::import::xlsx

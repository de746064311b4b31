// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "XlsxPictures.h"

#include "ImportText.h"

namespace muhe::import::xlsx {

namespace {

// Caps the indexes, ids, names and captured text read below at 256 bytes, so no single attribute
// or text run grows a field without bound; a 10,000-character name keeps only its first 256.
constexpr std::size_t kShortText = 256; // an index or an id; longer text is cut

// A picture element (xdr:pic) as a drawing or xl/cellimages.xml holds it: its
// name and the relationship of its bytes.
struct PicElement
{
    std::string name;  // cNvPr's name: "Picture 1", or WPS's "ID_…"
    std::string embed; // a:blip r:embed
    std::string link;  // a:blip r:link: a file outside the workbook
};

// Collects the xdr:pic elements of a part, with what encloses them. Content in
// mc:Fallback repeats its mc:Choice and is skipped, and so is a picture that only
// fills a shape.
class PicCollector
{
public:
    // Only the subclasses' Start and End call startPic and endPic, and their Start and End pass
    // every element through.
    virtual ~PicCollector() = default;

protected:
    // true while inside a picture that counts.
    bool startPic(std::string_view name, const char** attributes)
    {
        // Counts nested mc:Fallback elements. While the count is above zero no picture starts, so
        // a picture written once in mc:Choice and again in its fallback is collected once.
        if (name == "Fallback") {
            ++m_fallback;
        } else if (name == "pic" && m_fallback == 0) {
            m_inPic = true;
            m_pic = PicElement{};
        } else if (m_inPic && name == "cNvPr") {
            // Taken only inside a counted picture, so the cNvPr of a shape or group outside a pic
            // is ignored.
            m_pic.name = Attribute(attributes, "name").value_or("").substr(0, kShortText);
        } else if (m_inPic && name == "blip") {
            // A blip met outside a pic, as in a shape's picture fill, fails the m_inPic test and
            // is dropped here.
            m_pic.embed = Attribute(attributes, "embed").value_or("").substr(0, kShortText);
            m_pic.link = Attribute(attributes, "link").value_or("").substr(0, kShortText);
        }
        return m_inPic;
    }
    // The picture when name closes one.
    std::optional<PicElement> endPic(std::string_view name)
    {
        // The guard keeps the fallback count from going below zero.
        if (name == "Fallback" && m_fallback > 0)
            --m_fallback;
        if (name != "pic" || !m_inPic)
            return std::nullopt;
        // m_pic is left moved-from; the next "pic" start assigns it afresh before it is used
        // again.
        m_inPic = false;
        return std::move(m_pic);
    }

private:
    // Depth of enclosing mc:Fallback elements; zero means the collector is outside any fallback.
    int m_fallback = 0;
    bool m_inPic = false;
    PicElement m_pic;
};

// xl/drawings/drawingN.xml: each picture with the cell of its anchor's top-left
// corner, or none for an absolute anchor.
class DrawingHandler final : public PartHandler, private PicCollector
{
public:
    struct Picture
    {
        PicElement pic;
        std::optional<std::size_t> row;    // from 0, as the drawing counts
        std::optional<std::size_t> column; // from 0
    };
    // The budget counts each picture kept, against the reader's limit on pictures placed in a
    // workbook.
    explicit DrawingHandler(Budget& budget) : m_budget(budget) {}

    std::vector<Picture> pictures;

    void Start(std::string_view name, const char** attributes) override
    {
        // Row and column are cleared at each anchor's start. An absoluteAnchor has no xdr:from, so
        // its picture keeps none and is later treated as placed over no cell.
        if (name == "twoCellAnchor" || name == "oneCellAnchor" || name == "absoluteAnchor") {
            ++m_anchors;
            m_row.reset();
            m_column.reset();
        } else if (name == "from" && m_anchors > 0) {
            m_inFrom = true;
        } else if (m_inFrom && (name == "row" || name == "col")) {
            // m_capture points at the buffer the element's text goes to. It is cleared first so
            // text from an earlier anchor does not run on.
            m_capture = name == "row" ? &m_rowText : &m_columnText;
            m_capture->clear();
        }
        // Every element is passed on, so picture collection runs alongside the anchor tracking
        // above.
        startPic(name, attributes);
    }
    void End(std::string_view name) override
    {
        if (name == "twoCellAnchor" || name == "oneCellAnchor" || name == "absoluteAnchor") {
            if (m_anchors > 0)
                --m_anchors;
        } else if (name == "from") {
            m_inFrom = false;
        } else if (m_capture != nullptr && (name == "row" || name == "col")) {
            (name == "row" ? m_row : m_column) = IndexOf(*m_capture);
            m_capture = nullptr;
        }
        // The picture takes whatever cell the anchor's from gave before the pic closed; otherwise
        // it has none.
        if (std::optional<PicElement> pic = endPic(name)) {
            m_budget.Placed();
            pictures.push_back({std::move(*pic), m_row, m_column});
        }
    }
    void Text(std::string_view text) override
    {
        // Character data can arrive in several calls, so it is appended; the total is held to
        // kShortText.
        if (m_capture != nullptr && m_capture->size() < kShortText)
            m_capture->append(text.substr(0, kShortText - m_capture->size()));
    }

private:
    Budget& m_budget;
    // Depth of open anchors; a from outside any anchor is ignored.
    int m_anchors = 0;
    bool m_inFrom = false;
    std::string m_rowText;
    std::string m_columnText;
    // Null except between the start and end of a row or col inside from.
    std::string* m_capture = nullptr;
    std::optional<std::size_t> m_row;
    std::optional<std::size_t> m_column;
};

// WPS's xl/cellimages.xml: each picture by its id (the cNvPr name DISPIMG cites).
class CellImagesHandler final : public PartHandler, private PicCollector
{
public:
    // In document order; the reader keys them by cNvPr name.
    std::vector<PicElement> pictures;

    void Start(std::string_view name, const char** attributes) override { startPic(name, attributes); }
    void End(std::string_view name) override
    {
        if (std::optional<PicElement> pic = endPic(name))
            pictures.push_back(std::move(*pic));
    }
    void Text(std::string_view) override {}
};

// xl/metadata.xml: for each value metadata block (a cell's vm counts them from 1),
// the rich value it names, when its type is XLRICHVALUE.
class MetadataHandler final : public PartHandler
{
public:
    // Entry k serves the cell whose vm is k + 1. It is none when that block names no XLRICHVALUE
    // rich value.
    std::vector<std::optional<std::size_t>> richValueOf; // by value metadata block, from 0

    void Start(std::string_view name, const char** attributes) override
    {
        // Types are kept in order, so a type's position plus one is the number an rc's t attribute
        // uses.
        if (name == "metadataType") {
            m_types.push_back(Attribute(attributes, "name").value_or(""));
        } else if (name == "futureMetadata") {
            // Any other futureMetadata clears the flag, so its bk blocks are not taken for rich
            // values.
            m_inRichFuture = Attribute(attributes, "name").value_or("") == "XLRICHVALUE";
        } else if (name == "valueMetadata") {
            m_inValues = true;
        } else if (name == "bk") {
            // A bk belongs to the rich-value list inside XLRICHVALUE futureMetadata and to the
            // value list inside valueMetadata; elsewhere it is ignored.
            if (m_inRichFuture)
                m_future.emplace_back();
            else if (m_inValues)
                m_values.emplace_back();
        } else if (name == "rvb" && m_inRichFuture && !m_future.empty()) {
            m_future.back() = IndexOf(Attribute(attributes, "i").value_or(""));
        } else if (name == "rc" && m_inValues && !m_values.empty() && !m_values.back()) {
            const std::optional<std::size_t> type = IndexOf(Attribute(attributes, "t").value_or(""));
            const std::optional<std::size_t> value = IndexOf(Attribute(attributes, "v").value_or(""));
            if (type && value)
                m_values.back() = std::make_pair(*type, *value);
        }
    }
    void End(std::string_view name) override
    {
        // The lookup runs only when a closing metadata element ends; without one, richValueOf
        // stays empty and no cell gets a picture from metadata.
        if (name == "futureMetadata")
            m_inRichFuture = false;
        else if (name == "valueMetadata")
            m_inValues = false;
        else if (name == "metadata")
            resolve();
    }
    void Text(std::string_view) override {}

private:
    // Example: types ["XLDAPR", "XLRICHVALUE"] and a block with rc t="2" v="0". m_types[1] is
    // XLRICHVALUE and m_future[0] holds its rvb i, say 3, so that block maps to rich value 3.
    void resolve()
    {
        for (const auto& value : m_values) {
            std::optional<std::size_t> rich;
            // rc's t counts the metadata types from 1; its v the type's blocks from 0.
            if (value && value->first >= 1 && value->first <= m_types.size() &&
                m_types[value->first - 1] == "XLRICHVALUE" && value->second < m_future.size())
                rich = m_future[value->second];
            // Pushed even when empty, so positions stay aligned with the cells' vm numbers.
            richValueOf.push_back(rich);
        }
    }

    std::vector<std::string> m_types;
    // By XLRICHVALUE futureMetadata block, from 0: the rvb i of each block, none when the block
    // has none or it is not an index.
    std::vector<std::optional<std::size_t>> m_future;
    // By value metadata block: the first rc's (t, v) pair, or none.
    std::vector<std::optional<std::pair<std::size_t, std::size_t>>> m_values;
    bool m_inRichFuture = false;
    bool m_inValues = false;
};

// xl/richData/rdrichvalue.xml: each rich value's structure and values.
class RichValuesHandler final : public PartHandler
{
public:
    struct Value
    {
        std::optional<std::size_t> structure;
        std::vector<std::string> values;
    };
    std::vector<Value> values;

    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "rv") {
            // Each rv is stored even without a valid s. Its structure is then none, and it yields
            // no picture.
            values.push_back({IndexOf(Attribute(attributes, "s").value_or("")), {}});
        } else if (name == "v" && !values.empty()) {
            values.back().values.emplace_back();
            m_inValue = true;
        }
    }
    void End(std::string_view name) override
    {
        if (name == "v")
            m_inValue = false;
    }
    void Text(std::string_view text) override
    {
        if (!m_inValue)
            return;
        // Safe to index: m_inValue is set only right after an empty value was appended.
        std::string& value = values.back().values.back();
        if (value.size() < kShortText)
            value.append(text.substr(0, kShortText - value.size()));
    }

private:
    bool m_inValue = false;
};

// xl/richData/rdrichvaluestructure.xml: each structure's type and keys, in order.
class StructuresHandler final : public PartHandler
{
public:
    struct Structure
    {
        std::string type;
        // The position of a key here is the position of its value in each rich value using this
        // structure.
        std::vector<std::string> keys;
    };
    std::vector<Structure> structures;

    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "s")
            structures.push_back({Attribute(attributes, "t").value_or("").substr(0, kShortText), {}});
        else if (name == "k" && !structures.empty())
            structures.back().keys.push_back(Attribute(attributes, "n").value_or("").substr(0, kShortText));
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// xl/richData/richValueRel.xml: the relationship ids, in order.
class RichValueRelsHandler final : public PartHandler
{
public:
    // A rich value's image identifier indexes this list from 0.
    std::vector<std::string> ids;

    void Start(std::string_view name, const char** attributes) override
    {
        if (name == "rel")
            ids.push_back(Attribute(attributes, "id").value_or("").substr(0, kShortText));
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// The part a workbook relationship of type suffix names, else the part where Excel
// and WPS put it.
std::string workbookPart(const RelationshipsHandler& workbook, std::string_view suffix, const std::string& usual)
{
    // Matched by suffix, so any relationship type whose text ends in suffix, such as
    // ".../cellImage", qualifies.
    const Relationship* relationship = workbook.OfType(suffix);
    if (relationship == nullptr || relationship->external)
        return usual;
    // Workbook targets are relative to xl/, so "richData/rdrichvalue.xml" becomes
    // "xl/richData/rdrichvalue.xml". A target that climbs out of the package falls back to usual.
    return TargetPart("xl/workbook.xml", relationship->target).value_or(usual);
}

// The relationships of part, or none when it has no relationships part.
RelationshipsHandler relationshipsOf(const Package& package, const std::string& part)
{
    RelationshipsHandler relationships;
    const std::string name = RelationshipsPartOf(part);
    // Without a relationships part the handler stays empty, and every Find on it returns null.
    if (package.Has(name))
        package.Parse(name, relationships);
    return relationships;
}

// The media part a picture element names through its part's relationships, or the
// fault that keeps it out.
std::pair<std::optional<std::string>, std::string> mediaOf(const PicElement& pic, const std::string& part,
                                                           const RelationshipsHandler& relationships)
{
    // Without an embed id, a link id means the picture is only linked; with neither, it names
    // nothing.
    if (pic.embed.empty()) {
        if (!pic.link.empty())
            return {std::nullopt, Tr("is linked to a file outside the workbook, not inserted into it")};
        return {std::nullopt, Fill(Tr("names no picture in %1"), {part})};
    }
    const Relationship* relationship = relationships.Find(pic.embed);
    if (relationship == nullptr)
        return {std::nullopt, Fill(Tr("names relationship \"%1\", which %2 does not have"), {pic.embed, part})};
    // An external target is refused even though the id resolved; its text is cut to 200 characters
    // for the message.
    if (relationship->external)
        return {std::nullopt, Fill(Tr("is linked to a file outside the workbook (%1), not inserted into it"),
                                   {relationship->target.substr(0, 200)})};
    // Resolved from the naming part's folder: "xl/drawings/drawing1.xml" with
    // "../media/image1.png" gives "xl/media/image1.png".
    std::optional<std::string> media = TargetPart(part, relationship->target);
    if (!media)
        return {std::nullopt,
                Fill(Tr("names \"%1\", which lies outside the workbook"), {relationship->target.substr(0, 200)})};
    // An empty fault string goes with a found part.
    return {std::move(media), std::string()};
}

} // namespace

// A sheet's own drawings are read first. Cell images and rich data are workbook parts and are read
// again for each sheet. m_sheet is an empty suffix when the sheet has no name.
SheetPictures::SheetPictures(const Package& package, const RelationshipsHandler& workbook, const std::string& sheetPart,
                             const std::string& sheetName, Budget& budget, MessageLog& log)
    : m_package(package), m_sheet(sheetName.empty() ? std::string() : Fill(Tr(" on sheet \"%1\""), {sheetName})),
      m_budget(budget), m_log(log)
{
    const RelationshipsHandler sheet = relationshipsOf(package, sheetPart);
    for (const Relationship& relationship : sheet.relationships) {
        // The slash is part of the suffix, so ".../relationships/drawing" matches and a type
        // ending in "vmlDrawing" does not.
        const std::string_view suffix = "/drawing";
        const std::string& type = relationship.type;
        if (relationship.external || type.size() < suffix.size() ||
            type.compare(type.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // A drawing whose target lies outside the package, or is not in it, is skipped without a
        // message.
        if (const std::optional<std::string> drawing = TargetPart(sheetPart, relationship.target);
            drawing && package.Has(*drawing))
            readDrawing(*drawing);
    }
    readCellImages(workbook);
    readRichData(workbook);
}

void SheetPictures::readDrawing(const std::string& drawingPart)
{
    DrawingHandler drawing(m_budget);
    m_package.Parse(drawingPart, drawing);
    const RelationshipsHandler relationships = relationshipsOf(m_package, drawingPart);
    for (const DrawingHandler::Picture& found : drawing.pictures) {
        // Media is resolved before the placement check, so a loose picture's report can still name
        // its part.
        auto [part, fault] = mediaOf(found.pic, drawingPart, relationships);
        // The drawing counts columns from 0, so index 16384 would be column 16385, past XFD; such
        // a picture is reported and dropped like an absolute one.
        if (!found.row || !found.column || *found.column >= kMaxColumns) {
            RowPicture loose;
            loose.what = Fill(Tr("the picture \"%1\" of %2%3"), {found.pic.name, drawingPart, m_sheet});
            loose.name = part.value_or("");
            ReportUnusedPicture(
                m_log, loose,
                Tr("%1 is placed at a fixed position, over no cell, and belongs to no question; it is left out"));
            continue;
        }
        Drawn drawn;
        // The drawing's 0-based indexes become 1-based: row 11, column 1 gives B12.
        drawn.place = {*found.row + 1, *found.column + 1};
        drawn.place.cell = true;
        drawn.what = Fill(Tr("the picture drawn over %1%2"), {CellName(*found.column + 1, *found.row + 1), m_sheet});
        drawn.part = std::move(part);
        drawn.fault = std::move(fault);
        // Keyed by 1-based row, so DrawnOver can walk pictures in row order and stop at the row
        // asked for.
        m_drawn.emplace(*found.row + 1, std::move(drawn));
    }
}

void SheetPictures::readCellImages(const RelationshipsHandler& workbook)
{
    const std::string part = workbookPart(workbook, "/cellImage", "xl/cellimages.xml");
    if (!m_package.Has(part))
        return;
    // Lets InFormula tell a missing cellimages part from a picture the part does not hold.
    m_haveCellImages = true;
    CellImagesHandler images;
    m_package.Parse(part, images);
    const RelationshipsHandler relationships = relationshipsOf(m_package, part);
    for (const PicElement& pic : images.pictures) {
        // Each picture counts as placed whether or not any formula cites it. Its media or fault is
        // resolved now; its bytes are read only later.
        m_budget.Placed();
        m_cellImages.emplace(pic.name, mediaOf(pic, part, relationships));
    }
}

void SheetPictures::readRichData(const RelationshipsHandler& workbook)
{
    const std::string metadataPart = workbookPart(workbook, "/sheetMetadata", "xl/metadata.xml");
    const std::string valuesPart = workbookPart(workbook, "/rdRichValue", "xl/richData/rdrichvalue.xml");
    // Both metadata and rich values are required; without either, no cell can get a picture
    // through vm.
    if (!m_package.Has(metadataPart) || !m_package.Has(valuesPart))
        return;
    MetadataHandler metadata;
    m_package.Parse(metadataPart, metadata);
    RichValuesHandler values;
    m_package.Parse(valuesPart, values);
    StructuresHandler structures;
    const std::string structuresPart =
        workbookPart(workbook, "/rdRichValueStructure", "xl/richData/rdrichvaluestructure.xml");
    // Without a structures part no key is found, so each rich value yields no picture rather than
    // a fault.
    if (m_package.Has(structuresPart))
        m_package.Parse(structuresPart, structures);
    RichValueRelsHandler rels;
    const std::string relsPart = workbookPart(workbook, "/richValueRel", "xl/richData/richValueRel.xml");
    // Without a richValueRel part ids stays empty, so each image rich value gets the "does not
    // list" fault.
    if (m_package.Has(relsPart))
        m_package.Parse(relsPart, rels);
    // The relationship ids in richValueRel resolve through that part's own relationships part.
    const RelationshipsHandler relationships = relationshipsOf(m_package, relsPart);

    // One entry per value metadata block, so m_valueImages[vm - 1] serves the cell with that vm.
    for (const std::optional<std::size_t>& rich : metadata.richValueOf) {
        // Stays none for rich values that are not pictures; holds a part or a fault for those that
        // are.
        std::optional<std::pair<std::optional<std::string>, std::string>> image;
        if (rich && *rich < values.values.size()) {
            const RichValuesHandler::Value& value = values.values[*rich];
            // The local image identifier is the value at the key's position in the
            // value's structure; a rich value of another kind (a stock, a place) is
            // no picture.
            std::optional<std::size_t> key;
            if (value.structure && *value.structure < structures.structures.size()) {
                const std::vector<std::string>& keys = structures.structures[*value.structure].keys;
                // The first key with that name wins.
                for (std::size_t i = 0; i < keys.size() && !key; ++i) {
                    if (keys[i] == "_rvRel:LocalImageIdentifier")
                        key = i;
                }
            }
            if (key) {
                m_budget.Placed();
                // The value at the key's position is the relationship's index as text: "0" selects
                // rels.ids[0].
                const std::optional<std::size_t> relation =
                    *key < value.values.size() ? IndexOf(value.values[*key]) : std::nullopt;
                if (!relation || *relation >= rels.ids.size()) {
                    image.emplace(std::nullopt, Fill(Tr("names a picture that %1 does not list"), {relsPart}));
                } else {
                    // Only embed is set, so mediaOf resolves it exactly as a drawn picture's blip.
                    PicElement pic;
                    pic.embed = rels.ids[*relation];
                    image = mediaOf(pic, relsPart, relationships);
                }
            }
        }
        m_valueImages.push_back(std::move(image));
    }
}

// Bytes are not read here. The returned read function unpacks them on demand through the package,
// which must outlive the RowPicture because it is captured by reference; what, part and fault are
// copied into it.
RowPicture SheetPictures::picture(SourcePlace place, std::string what, const std::optional<std::string>& part,
                                  const std::string& fault) const
{
    RowPicture row;
    row.place = place;
    row.what = std::move(what);
    row.name = part.value_or("");
    const Package& package = m_package;
    const std::uint64_t maxBytes = m_budget.Limits().pictureBytes;
    row.read = [&package, maxBytes, what = row.what, part, fault]() {
        PictureBytes result;
        // No part means a fault already found, so the two texts are joined, for example "the
        // picture in cell B12 … is linked to a file outside the workbook …".
        if (!part) {
            result.error = Fill(Tr("%1 %2"), {what, fault});
            result.suggestion = Tr("insert the picture again, in the workbook itself");
            return result;
        }
        // Read stops at maxBytes; each chunk it unpacks is charged to the budget's picture bytes.
        PartBytes bytes = package.Read(*part, maxBytes);
        switch (bytes.fault) {
        case PartBytes::Fault::None:
            result.bytes = std::move(bytes.bytes);
            break;
        case PartBytes::Fault::Missing:
            result.error = Fill(Tr("%1 is %2, which the workbook does not hold: the file is damaged"), {what, *part});
            result.suggestion = Tr("insert the picture again");
            break;
        case PartBytes::Fault::TooLarge:
            result.error =
                Fill(Tr("%1 (%2) unpacks to more than the %3 a picture may hold"), {what, *part, SizeText(maxBytes)});
            result.suggestion = Tr("insert the picture smaller (a screen shows at most 3840 x 2160 pixels)");
            break;
        case PartBytes::Fault::Damaged:
            result.error = Fill(Tr("%1 (%2) cannot be unpacked: %3; the file is damaged"), {what, *part, bytes.reason});
            result.suggestion = Tr("insert the picture again");
            break;
        }
        return result;
    };
    return row;
}

// Rows must be asked in ascending order. With pictures on rows 3, 5 and 9, DrawnOver(5) reports
// row 3's as unused, returns row 5's and keeps row 9's. A later call for row 4 finds nothing,
// because passed entries are erased.
std::vector<RowPicture> SheetPictures::DrawnOver(std::size_t row)
{
    std::vector<RowPicture> pictures;
    auto at = m_drawn.begin();
    for (; at != m_drawn.end() && at->first <= row; ++at) {
        RowPicture found = picture(at->second.place, at->second.what, at->second.part, at->second.fault);
        if (at->first == row)
            pictures.push_back(std::move(found));
        else
            ReportUnusedPicture(m_log, found, Tr("%1 is on an empty row and belongs to no question; it is left out"));
    }
    // Every entry visited, returned or reported, is removed, so none is reported twice.
    m_drawn.erase(m_drawn.begin(), at);
    return pictures;
}

// The search finds "DISPIMG(" anywhere, so "_xlfn.DISPIMG(" and nested calls match. The id lies
// between the first two quotes after it: =_xlfn.DISPIMG("ID_ABC",1) gives "ID_ABC".
std::optional<RowPicture> SheetPictures::InFormula(const std::string& formula, std::size_t column, std::size_t row)
{
    // _xlfn.DISPIMG("ID_8F1C…",1), as WPS writes it; the id is the picture's name in
    // xl/cellimages.xml.
    const std::size_t call = formula.find("DISPIMG(");
    if (call == std::string::npos)
        return std::nullopt;
    const std::size_t open = formula.find('"', call);
    // With no opening quote, or no closing one, the id stays empty and the cell gets the "names no
    // picture" fault.
    const std::size_t close = open == std::string::npos ? open : formula.find('"', open + 1);
    const std::string id = close == std::string::npos ? std::string() : formula.substr(open + 1, close - open - 1);
    SourcePlace place{row, column};
    place.cell = true;
    std::string what = Fill(Tr("the picture in cell %1%2"), {CellName(column, row), m_sheet});
    const auto found = m_cellImages.find(id);
    if (found == m_cellImages.end()) {
        const std::string fault =
            id.empty() ? std::string("(=DISPIMG) names no picture")
                       : "(=DISPIMG) names picture \"" + id.substr(0, 80) + "\", which " +
                             (m_haveCellImages ? "xl/cellimages.xml does not hold" : "the workbook does not hold");
        return picture(place, std::move(what), std::nullopt, fault);
    }
    // A found picture reuses the media and fault resolved when cellimages was read.
    return picture(place, std::move(what), found->second.first, found->second.second);
}

std::optional<RowPicture> SheetPictures::InValueMetadata(std::size_t vm, std::size_t column, std::size_t row)
{
    // vm counts from 1. Zero, a number past the blocks or a block with no image gives no picture;
    // the cell is then not a picture cell.
    if (vm == 0 || vm > m_valueImages.size() || !m_valueImages[vm - 1])
        return std::nullopt;
    SourcePlace place{row, column};
    place.cell = true;
    const auto& [part, fault] = *m_valueImages[vm - 1];
    return picture(place, Fill(Tr("the picture in cell %1%2"), {CellName(column, row), m_sheet}), part, fault);
}

// Called after the last row. Each drawn picture still waiting lies below every question row, so it
// is reported as unused.
void SheetPictures::Finish()
{
    for (const auto& [row, drawn] : m_drawn)
        ReportUnusedPicture(m_log, picture(drawn.place, drawn.what, drawn.part, drawn.fault),
                            Tr("%1 is on an empty row and belongs to no question; it is left out"));
    m_drawn.clear();
}

} // namespace muhe::import::xlsx

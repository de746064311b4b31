// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The pictures a sheet places, found before its cells are read:
// - drawn over it, as Excel, WPS and LibreOffice save a pasted picture: the sheet's
//   drawing (xl/drawings/drawingN.xml, linked from the sheet's relationships) anchors
//   each picture at the cell under its top-left corner (xdr:twoCellAnchor or
//   xdr:oneCellAnchor), and its a:blip names the media part through the drawing's
//   relationships;
// - held in a cell by WPS: the cell's formula =DISPIMG("ID_…",1) names a picture of
//   xl/cellimages.xml;
// - held in a cell by Excel ("place in cell"): the cell's vm attribute leads through
//   xl/metadata.xml to a rich value of xl/richData/ whose local image identifier is a
//   relationship of richValueRel.xml.
// Nothing of a picture is unpacked until its row turns out to be a question's.

#include "Pictures.h"
#include "XlsxPackage.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace muhe::import::xlsx {

class SheetPictures final
{
public:
    // workbook: the workbook's relationships, which lead to xl/cellimages.xml and the
    // rich data parts. sheetName: the sheet's, for the messages of a workbook of several
    // sheets, else empty.
    SheetPictures(const Package& package, const RelationshipsHandler& workbook, const std::string& sheetPart,
                  const std::string& sheetName, Budget& budget, MessageLog& log);

    // The pictures drawn over row, taken out. Those drawn over rows before it, which
    // the sheet does not write, are reported as on no question's row.
    std::vector<RowPicture> DrawnOver(std::size_t row);
    // The picture a cell's formula shows with DISPIMG, if it is such a formula.
    std::optional<RowPicture> InFormula(const std::string& formula, std::size_t column, std::size_t row);
    // The picture a cell of value metadata vm (from 1) holds, if it is a picture.
    std::optional<RowPicture> InValueMetadata(std::size_t vm, std::size_t column, std::size_t row);
    // After the sheet's last row: reports the pictures drawn over rows it never reached.
    void Finish();

private:
    struct Drawn
    {
        SourcePlace place;
        std::string what;
        std::optional<std::string> part; // the media part, when the drawing names one inside the package
        std::string fault;               // why there is none
    };

    void readDrawing(const std::string& drawingPart);
    void readCellImages(const RelationshipsHandler& workbook);
    void readRichData(const RelationshipsHandler& workbook);
    RowPicture picture(SourcePlace place, std::string what, const std::optional<std::string>& part,
                       const std::string& fault) const;

    const Package& m_package;
    std::string m_sheet; // " on sheet \"题库\"", or empty
    Budget& m_budget;
    MessageLog& m_log;
    std::multimap<std::size_t, Drawn> m_drawn; // by row
    // WPS: picture id -> media part, or the fault that keeps it out.
    std::map<std::string, std::pair<std::optional<std::string>, std::string>> m_cellImages;
    bool m_haveCellImages = false;
    // Excel: value metadata (from 0) -> media part, or the fault; none for a value that is no picture.
    std::vector<std::optional<std::pair<std::optional<std::string>, std::string>>> m_valueImages;
};

} // namespace muhe::import::xlsx

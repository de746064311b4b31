// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The pictures the readers find for their questions: in workbooks as Excel, WPS and
// LibreOffice save them, and in files a CSV, Aiken or GIFT input names beside it.
#include "AikenReader.h"
#include "CsvReader.h"
#include "GiftReader.h"
#include "ImportHelpers.h"
#include "Pictures.h"
#include "TestFolder.h"
#include "XlsxReader.h"
#include "common/Files.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

namespace fs = std::filesystem;
using muhe::import::ReadLimits;
using muhe::import::ReadOptions;
using muhe::test::AllMessages;
using muhe::test::HasMessage;
using muhe::test::Imported;
using muhe::test::ImportWith;

// Failure output: each line with only its picture's name (the text before the first ':') in
// brackets, then every message.
std::string describe(const Imported& imported)
{
    std::string text = "lines and pictures:\n";
    for (std::size_t i = 0; i < imported.lines.size(); ++i)
        text +=
            "  " + imported.lines[i] + "  [" + imported.pictures[i].substr(0, imported.pictures[i].find(':')) + "]\n";
    return text + "messages:\n" + AllMessages(imported);
}

// Each record's picture by its name only.
std::vector<std::string> pictureNames(const Imported& imported)
{
    // Cuts each entry at the ": " that ImportWith puts between name and bytes. An empty entry
    // stays empty, because find gives npos and substr then keeps all of it.
    std::vector<std::string> names;
    for (const std::string& picture : imported.pictures)
        names.push_back(picture.substr(0, picture.find(": ")));
    return names;
}

// A part of a zip package, as libzip unpacks it.
std::string partOf(const std::string& path, const std::string& name)
{
    // Gives an empty string when the package cannot be opened or holds no such part. It reads 4096
    // bytes at a time until zip_fread returns 0 or less. zip_discard closes the read-only archive
    // without writing.
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return {};
    std::string bytes;
    if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
        char buffer[4096];
        zip_int64_t got = 0;
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
        zip_fclose(file);
    }
    zip_discard(archive);
    return bytes;
}

// --- Workbooks as each program saves them ---------------------------------------

struct SavedWorkbook
{
    const char* name;
    // The file is read from the test data's import folder.
    const char* file;                  // in tests/data/import, made by scripts/make-picture-workbooks.py
    // Five entries, one per question, each a part name or "" for a question without a picture.
    std::vector<std::string> pictures; // of the five questions, by part
    // Each entry is searched for as a substring. The count of errors and warnings must equal the
    // number of entries.
    std::vector<std::string> messages; // each found in one message; no other warning or error
};

class SavedWorkbooks : public testing::TestWithParam<SavedWorkbook>
{};

// Each question gets the picture on its row, with the part's own bytes; the cells
// that hold a picture give no text; a picture on no question's row is named.
TEST_P(SavedWorkbooks, GiveEachQuestionThePictureOnItsRow)
{
    const SavedWorkbook& c = GetParam();
    const std::string path = std::string(MUHE_TEST_DATA_DIR "/import/") + c.file;
    const std::optional<std::string> bytes = muhe::ReadWholeFile(path);
    ASSERT_TRUE(bytes);
    // Default options set no folder, so only pictures held inside the workbook can be found.
    const Imported imported = ImportWith(muhe::import::XlsxReader({}), *bytes);
    // Asserting five records also bounds the loop below. That loop indexes c.pictures, five
    // entries in every case, by the imported pictures, of which ImportWith pushes one per record.
    ASSERT_EQ(imported.lines.size(), 5U) << describe(imported);
    EXPECT_EQ(pictureNames(imported), c.pictures) << describe(imported);
    for (std::size_t i = 0; i < imported.pictures.size(); ++i) {
        if (c.pictures[i].empty())
            continue;
        // The expected bytes come straight from the package through libzip, so the reader must
        // hand out the part unchanged. The PNG signature check makes sure the comparison is not
        // between two empty strings.
        const std::string expected = partOf(path, c.pictures[i]);
        ASSERT_EQ(expected.substr(0, 4), "\x89PNG");
        EXPECT_EQ(imported.pictures[i], c.pictures[i] + ": " + expected) << "question " << i + 1;
    }
    // rfind(..., 0) == 0 tests for a prefix: the first question's line starts with this text.
    EXPECT_EQ(imported.lines[0].rfind("这个标志是什么意思？驾驶机动车在道路上行驶", 0), 0U) << describe(imported);
    // A bank line is the question, then the options with full-width letters joined by "||", then
    // the answer's text, separated by ■. Here the picture's cell adds nothing to the line.
    EXPECT_EQ(imported.lines[1],
              "仪表盘上亮起的这个灯表示什么？■Ａ.机油压力低||Ｂ.安全带未系||Ｃ.发动机故障||Ｄ.远光灯开启■发动机故障");
    for (const std::string& message : c.messages)
        EXPECT_TRUE(HasMessage(imported, message)) << "missing: " << message << "\n" << describe(imported);
    // Adds one for each message holding ": error: " or ": warning: ". With every expected message
    // found and the counts equal, no other fault was reported.
    std::size_t faults = 0;
    for (const std::string& message : imported.messages)
        faults += message.find(": error: ") != std::string::npos || message.find(": warning: ") != std::string::npos;
    EXPECT_EQ(faults, c.messages.size()) << describe(imported);
}

// The name function turns each case's name into the instance name, such as "excel", in the test's
// full name.
INSTANTIATE_TEST_SUITE_P(
    Programs, SavedWorkbooks,
    testing::Values(
        // Drawn over G2 and A6, placed in G3 and G4 (their rich values in the other order).
        SavedWorkbook{"excel",
                      "pictures-excel.xlsx",
                      {"xl/media/image1.png", "xl/media/image3.png", "xl/media/image2.png", "", "xl/media/image4.png"},
                      {}},
        // =DISPIMG in G2 and G4, drawn over G3.
        SavedWorkbook{"wps",
                      "pictures-wps.xlsx",
                      {"xl/media/image1.png", "xl/media/image3.png", "xl/media/image2.png", "", ""},
                      {}},
        // Anchored to G2 and G4 in LibreOffice Calc, and a logo on the header row.
        SavedWorkbook{
            "libreoffice",
            "pictures-libreoffice.xlsx",
            {"xl/media/image2.png", "", "xl/media/image3.png", "", ""},
            {"in: row 1, 题目 (A1): warning: the picture drawn over A1 (xl/media/image1.png) is on the header row and "
             "belongs to no question; it is left out; move it onto its question's row, or delete it"}}),
    [](const testing::TestParamInfo<SavedWorkbook>& info) { return info.param.name; });

// --- Hostile and mistaken workbooks ----------------------------------------------

constexpr const char* kHead = R"(<?xml version="1.0" encoding="UTF-8"?>)";
// bookWith's sheet relationship uses this type to point at its drawing part.
constexpr const char* kDrawingType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
// Used for drawing and cell-image relationships that point at media parts.
constexpr const char* kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// Only the 8-byte PNG signature and a short tail. ImportWith turns picture reading off, so these
// bytes are handed out as they are and never decoded.
const std::string kPng = "\x89PNG\r\n\x1a\nsmall";

using Parts = std::vector<std::pair<std::string, std::string>>;

// An inline-string cell holds its text itself, so the test packages need no shared-strings part.
std::string inlineCell(const std::string& reference, const std::string& text)
{
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Cells A to D hold the question, two options and answer "A". extra is appended after D, as the
// DISPIMG cell in E3 is.
std::string questionRow(int row, const std::string& extra = "")
{
    const std::string r = std::to_string(row);
    return "<row r=\"" + r + "\">" + inlineCell("A" + r, "第" + r + "行的标志是什么意思？") +
           inlineCell("B" + r, "停车让行") + inlineCell("C" + r, "减速让行") + inlineCell("D" + r, "A") + extra +
           "</row>";
}

// Each entry is an id, a type and a target, written in that order as one Relationship element.
std::string relationships(const std::vector<std::array<std::string, 3>>& entries)
{
    std::string out = std::string(kHead) + "<Relationships>";
    for (const auto& [id, type, target] : entries)
        out += "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
    return out + "</Relationships>";
}

// column and row are zero-based, so anchor(4, 2) sits over E3 and anchor(0, 0) over A1, as the
// expected messages name them. An absoluteAnchor gets a position instead of a from cell. Only the
// from corner is written.
std::string anchor(int column, int row, const std::string& embed, const std::string& kind = "twoCellAnchor")
{
    const std::string from = "<xdr:from><xdr:col>" + std::to_string(column) +
                             "</xdr:col><xdr:colOff>0</xdr:colOff>"
                             "<xdr:row>" +
                             std::to_string(row) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>";
    return "<xdr:" + kind + ">" + (kind == "absoluteAnchor" ? "<xdr:pos x=\"0\" y=\"0\"/>" : from) +
           "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Picture 1\"/></xdr:nvPicPr><xdr:blipFill><a:blip "
           "r:embed=\"" +
           embed + "\"/></xdr:blipFill></xdr:pic><xdr:clientData/></xdr:" + kind + ">";
}

// A header on row 1, questions on rows 2 to 4, the sheet's drawing holding anchors,
// its relationships drawingRels, and more parts.
Parts bookWith(const std::string& anchors, const std::string& drawingRels, Parts more = {},
               const std::string& row3Extra = "", const std::string& workbookRels = "")
{
    // Row 1 holds the headers, with 图片 in E1, and rows 2 to 4 hold questions. row3Extra lets a
    // case add a cell to row 3 only.
    const std::string sheet = std::string(kHead) + "<worksheet><sheetData><row r=\"1\">" + inlineCell("A1", "题目") +
                              inlineCell("B1", "A") + inlineCell("C1", "B") + inlineCell("D1", "答案") +
                              inlineCell("E1", "图片") + "</row>" + questionRow(2) + questionRow(3, row3Extra) +
                              questionRow(4) + "</sheetData></worksheet>";
    // The sheet, its drawing and the drawing's relationships are chained by rId1. image1.png
    // always holds kPng, so cases that target another media name must add it through more.
    Parts parts = {
        {"xl/workbook.xml",
         std::string(kHead) + "<workbook><sheets><sheet name=\"题库\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", std::string(kHead) +
                                           "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                                           "Target=\"worksheets/sheet1.xml\"/>" +
                                           workbookRels + "</Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/worksheets/_rels/sheet1.xml.rels", relationships({{"rId1", kDrawingType, "../drawings/drawing1.xml"}})},
        {"xl/drawings/drawing1.xml",
         std::string(kHead) + "<xdr:wsDr xmlns:xdr=\"x\" xmlns:a=\"a\" xmlns:r=\"r\">" + anchors + "</xdr:wsDr>"},
        {"xl/drawings/_rels/drawing1.xml.rels", drawingRels},
        {"xl/media/image1.png", kPng},
    };
    // The extra parts are added after the fixed ones, in the order given.
    for (auto& part : more)
        parts.push_back(std::move(part));
    return parts;
}

// zip_source_buffer with 0 for freep does not take ownership of the data. It must stay valid until
// zip_close writes the archive, which holds here since parts outlives this call. The finished file
// is then read back whole, or "" if it cannot be read.
std::string makePackage(const fs::path& path, const Parts& parts)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
    return muhe::ReadWholeFile(path.string()).value_or("");
}

// The drawing's relationships for cases whose anchors use rId1 to show image1.png.
const std::string kImage1 = relationships({{"rId1", kImageType, "../media/image1.png"}});

// The E3 cell that WPS-style DISPIMG uses: a formula naming a picture id, with the formula's text
// as its cached value.
std::string dispimg(const std::string& id)
{
    return "<c r=\"E3\" t=\"str\"><f>_xlfn.DISPIMG(\"" + id + "\",1)</f><v>=DISPIMG(\"" + id + "\",1)</v></c>";
}

// Maps the picture id ID_A1, held in cNvPr's name, to relationship rId1. A DISPIMG naming any
// other id finds nothing here.
const std::string kCellImages =
    std::string(kHead) +
    "<etc:cellImages xmlns:etc=\"e\" xmlns:xdr=\"x\" xmlns:a=\"a\" xmlns:r=\"r\"><etc:cellImage><xdr:pic><xdr:nvPicPr>"
    "<xdr:cNvPr id=\"2\" name=\"ID_A1\"/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId1\"/></xdr:blipFill>"
    "</xdr:pic></etc:cellImage></etc:cellImages>";

// Changes one field of default ReadLimits inside a case's aggregate initializer.
template <typename Change> ReadLimits limitsWith(Change change)
{
    ReadLimits limits;
    change(limits);
    return limits;
}

struct MistakenWorkbook
{
    const char* name;
    // The whole package, as bookWith builds it, with any extra parts.
    Parts parts;
    // Names only, three entries, "" where no picture is taken.
    std::vector<std::string> pictures; // of the questions on rows 2 to 4
    // Must equal the single message exactly, place and level included.
    std::string message;               // the one warning or error
    // Default limits unless a case sets one through limitsWith.
    ReadLimits limits = {};
};

class MistakenWorkbooks : public testing::TestWithParam<MistakenWorkbook>
{
protected:
    // A folder per test where the package is written before it is read.
    muhe::test::TestFolder m_folder{"muhe-pictures"};
};

// The questions stay; a picture that cannot be taken is an error of its row (which
// then has none) or, on no question's row, a warning; nothing else is said.
TEST_P(MistakenWorkbooks, NameThePictureAndItsPlace)
{
    const MistakenWorkbook& c = GetParam();
    ReadOptions options;
    options.limits = c.limits;
    const Imported imported =
        ImportWith(muhe::import::XlsxReader(options), makePackage(m_folder.path() / "book.xlsx", c.parts));
    // A picture fault never refuses the file as a whole.
    EXPECT_FALSE(imported.refused) << describe(imported);
    EXPECT_EQ(pictureNames(imported), c.pictures) << describe(imported);
    // ASSERT first, because front() needs a message to exist.
    ASSERT_EQ(imported.messages.size(), 1U) << describe(imported);
    EXPECT_EQ(imported.messages.front(), c.message);
}

// Twice the 100000-byte limit set by the case that uses it.
const std::string kBomb(200000, '\0'); // deflates to a few hundred bytes

// Zero-based anchors place F3 and H3, or F3 and a DISPIMG in E3, on row 3: two pictures give an
// error, and row 3 gets none. Anchors on A1 or B10 are off any question's row and give a warning.
// In atAFixedPosition, the absolute anchor is warned about while the oneCellAnchor over E4 gives
// row 4's question its picture. The remaining cases drop only row 3's picture, with an error for a
// media part over the limit, an unknown DISPIMG id, a target climbing out of the package, an
// external link, or a missing media part.
INSTANTIATE_TEST_SUITE_P(
    Cases, MistakenWorkbooks,
    testing::Values(
        MistakenWorkbook{
            "twoOnOneRow",
            bookWith(anchor(5, 2, "rId1") + anchor(7, 2, "rId1"), kImage1),
            {"", "", ""},
            "in: row 3 (F3): error: row 3 has 2 pictures (the picture drawn over F3, the picture drawn over H3), "
            "but a question shows one; keep one picture on the question's row"},
        MistakenWorkbook{
            "drawnAndInACell",
            bookWith(anchor(5, 2, "rId1"), kImage1,
                     {{"xl/cellimages.xml", kCellImages},
                      {"xl/_rels/cellimages.xml.rels", relationships({{"rId1", kImageType, "media/image1.png"}})}},
                     dispimg("ID_A1")),
            {"", "", ""},
            "in: row 3 (F3): error: row 3 has 2 pictures (the picture drawn over F3, the picture in cell E3), but "
            "a question shows one; keep one picture on the question's row"},
        MistakenWorkbook{
            "onTheHeaderRow",
            bookWith(anchor(0, 0, "rId1"), kImage1),
            {"", "", ""},
            "in: row 1, 题目 (A1): warning: the picture drawn over A1 (xl/media/image1.png) is on the header row and "
            "belongs to no question; it is left out; move it onto its question's row, or delete it"},
        MistakenWorkbook{
            "belowTheLastQuestion",
            bookWith(anchor(1, 9, "rId1"), kImage1),
            {"", "", ""},
            "in: row 10, A (B10): warning: the picture drawn over B10 (xl/media/image1.png) is on an empty row and "
            "belongs to no question; it is left out; move it onto its question's row, or delete it"},
        MistakenWorkbook{
            "atAFixedPosition",
            bookWith(anchor(0, 0, "rId1", "absoluteAnchor") + anchor(4, 3, "rId1", "oneCellAnchor"), kImage1),
            {"", "", "xl/media/image1.png"},
            "in: warning: the picture \"Picture 1\" of xl/drawings/drawing1.xml (xl/media/image1.png) is "
            "placed at a fixed position, over no cell, and belongs to no question; it is left out; move "
            "it onto its question's row, or delete it"},
        MistakenWorkbook{
            "mediaThatIsAZipBomb",
            bookWith(anchor(4, 2, "rId1"), relationships({{"rId1", kImageType, "../media/image2.png"}}),
                     {{"xl/media/image2.png", kBomb}}),
            {"", "", ""},
            "in: row 3, 图片 (E3): error: the picture drawn over E3 (xl/media/image2.png) unpacks to more than the "
            "100000 bytes a picture may hold; insert the picture smaller (a screen shows at most 3840 x "
            "2160 pixels)",
            limitsWith([](ReadLimits& l) { l.pictureBytes = 100000; })},
        MistakenWorkbook{
            "dispimgOfNoPicture",
            bookWith("", kImage1,
                     {{"xl/cellimages.xml", kCellImages},
                      {"xl/_rels/cellimages.xml.rels", relationships({{"rId1", kImageType, "media/image1.png"}})}},
                     dispimg("ID_NOT_THERE")),
            {"", "", ""},
            "in: row 3, 图片 (E3): error: the picture in cell E3 (=DISPIMG) names picture \"ID_NOT_THERE\", which "
            "xl/cellimages.xml does not hold; insert the picture again, in the workbook itself"},
        MistakenWorkbook{
            "targetOutsideThePackage",
            bookWith(anchor(4, 2, "rId1"), relationships({{"rId1", kImageType, "../../../x.png"}})),
            {"", "", ""},
            "in: row 3, 图片 (E3): error: the picture drawn over E3 names \"../../../x.png\", which lies outside the "
            "workbook; insert the picture again, in the workbook itself"},
        MistakenWorkbook{
            "linkedNotInserted",
            bookWith(anchor(4, 2, "rId1"), std::string(kHead) +
                                               "<Relationships><Relationship Id=\"rId1\" Type=\"i\" "
                                               "Target=\"file:///C:/photos/sign.png\" TargetMode=\"External\"/>"
                                               "</Relationships>"),
            {"", "", ""},
            "in: row 3, 图片 (E3): error: the picture drawn over E3 is linked to a file outside the workbook "
            "(file:///C:/photos/sign.png), not inserted into it; insert the picture again, in the "
            "workbook itself"},
        MistakenWorkbook{"mediaMissing",
                         bookWith(anchor(4, 2, "rId1"), relationships({{"rId1", kImageType, "../media/image9.png"}})),
                         {"", "", ""},
                         "in: row 3, 图片 (E3): error: the picture drawn over E3 is xl/media/image9.png, which the "
                         "workbook does not "
                         "hold: the file is damaged; insert the picture again"}),
    [](const testing::TestParamInfo<MistakenWorkbook>& info) { return info.param.name; });

// In a workbook of several sheets a picture's place names its sheet too.
TEST(WorkbookPictures, ThePlaceNamesTheSheetOfAWorkbookOfSeveral)
{
    // Both sheets use r:id rId1 and so reach the same worksheet. Only the chosen sheet's name
    // decides what is read and named.
    muhe::test::TestFolder folder("muhe-pictures");
    Parts parts = bookWith(anchor(0, 0, "rId1"), kImage1);
    // parts[0] is xl/workbook.xml, the first part bookWith lists.
    parts[0].second = std::string(kHead) + "<workbook><sheets><sheet name=\"说明\" r:id=\"rId1\"/>"
                                           "<sheet name=\"题库\" r:id=\"rId1\"/></sheets></workbook>";
    ReadOptions options;
    options.sheet = "题库";
    const Imported imported =
        ImportWith(muhe::import::XlsxReader(options), makePackage(folder.path() / "book.xlsx", parts));
    EXPECT_EQ(imported.messages,
              std::vector<std::string>{"in: row 1, 题目 (A1): warning: the picture drawn over A1 on sheet \"题库\" "
                                       "(xl/media/image1.png) is on the header row and belongs to no question; it is "
                                       "left out; move it onto its question's row, or delete it"});
}

// Past the workbook's limits the file is refused whole, as for its text.
TEST(HostileWorkbookPictures, PastTheWorkbooksLimitsAreRefusedWhole)
{
    muhe::test::TestFolder folder("muhe-pictures");
    // The same 600-byte picture on three rows: each copy handed out counts.
    const Parts many = bookWith(anchor(4, 1, "rId1") + anchor(4, 2, "rId1") + anchor(4, 3, "rId1"),
                                relationships({{"rId1", kImageType, "../media/image2.png"}}),
                                {{"xl/media/image2.png", std::string(600, 'p')}});
    // Three copies of a 600-byte part come to 600, 1200, then 1800. The third passes 1500, so the
    // message names that part and the whole file is refused.
    ReadOptions options;
    options.limits.workbookPictureBytes = 1500;
    Imported imported = ImportWith(muhe::import::XlsxReader(options), makePackage(folder.path() / "a.xlsx", many));
    EXPECT_TRUE(imported.refused);
    EXPECT_TRUE(HasMessage(imported, "in: error: the pictures of the questions come to more than 1500 bytes at "
                                     "xl/media/image2.png; the file is not read further"))
        << describe(imported);

    // Resetting options leaves only the count limit. Three placements exceed 2 even though each is
    // the same part.
    options = {};
    options.limits.workbookPictures = 2;
    imported = ImportWith(muhe::import::XlsxReader(options), makePackage(folder.path() / "b.xlsx", many));
    EXPECT_TRUE(imported.refused);
    EXPECT_TRUE(HasMessage(imported, "in: error: the workbook places more than 2 pictures; the file is not read "
                                     "further"))
        << describe(imported);
}

// --- Files named beside a text input ---------------------------------------------

class PictureFiles : public testing::Test
{
protected:
    // Builds everything the picture-column cases name: a file beside the input, one two folders
    // down, a 2000-byte file, a symbolic link to a file, a symbolic link to a folder, and a FIFO.
    void SetUp() override
    {
        fs::create_directories(m_folder.path() / "图片" / "交通");
        muhe::test::WriteTestFile(m_folder.path() / "stop.png", kPng + "stop");
        muhe::test::WriteTestFile(m_folder.path() / "图片" / "交通" / "让行.png", kPng + "yield");
        muhe::test::WriteTestFile(m_folder.path() / "large.png", std::string(2000, 'x'));
        fs::create_symlink(m_folder.path() / "stop.png", m_folder.path() / "link.png");
        fs::create_directory_symlink(m_folder.path() / "图片", m_folder.path() / "linked");
        ::mkfifo((m_folder.path() / "fifo.png").c_str(), 0600);
    }

    ReadOptions options() const
    {
        // The folder lets a named picture be found. The 1000-byte limit lets large.png, at 2000
        // bytes, go past it.
        ReadOptions options;
        options.folder = m_folder.path().string();
        options.limits.pictureBytes = 1000;
        return options;
    }

    // Created per test, so each test's SetUp starts from an empty folder.
    muhe::test::TestFolder m_folder{"muhe-pictures"};
};

struct NamedPicture
{
    const char* name;
    // Placed as the fifth field of the CSV row, which is column E of row 2.
    std::string cell;    // the picture column's text
    // Compared whole against ImportWith's "name: bytes" entry.
    std::string picture; // its name and bytes, or "" when none is taken
    // Empty means the row must report nothing at all.
    std::string message; // the error of its row
};

class PictureColumn : public PictureFiles, public testing::WithParamInterface<NamedPicture>
{};

// A CSV's picture column names a file in the input's folder or below it; anything
// else is an error of the row at the picture's cell, and the row gets no picture.
TEST_P(PictureColumn, NamesAFileInTheInputsFolder)
{
    const NamedPicture& c = GetParam();
    const std::string csv = "题目,A,B,答案,图片\r\n这个标志是什么意思？,停车让行,减速让行,A," + c.cell + "\r\n";
    const Imported imported = ImportWith(muhe::import::CsvReader(options()), csv);
    ASSERT_EQ(imported.lines.size(), 1U) << describe(imported);
    // The question's line is the same in every case, so a fault in the picture never costs the
    // question.
    EXPECT_EQ(imported.lines.front(), "这个标志是什么意思？■Ａ.停车让行||Ｂ.减速让行■停车让行");
    EXPECT_EQ(imported.pictures.front(), c.picture) << describe(imported);
    if (c.message.empty()) {
        EXPECT_TRUE(imported.messages.empty()) << describe(imported);
    } else {
        ASSERT_EQ(imported.messages.size(), 1U) << describe(imported);
        EXPECT_EQ(imported.messages.front(), c.message);
    }
}

// A name may use "/" or "\" and is kept as written, with the file's bytes after it. Errors are
// expected for a missing file or folder, Unix and Windows full paths, "..", a symbolic link, a
// linked folder, a folder, a FIFO, a file over 1000 bytes, and a web address.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureColumn,
    testing::Values(
        NamedPicture{"beside", "stop.png", "stop.png: " + kPng + "stop", ""},
        NamedPicture{"below", "图片/交通/让行.png", "图片/交通/让行.png: " + kPng + "yield", ""},
        NamedPicture{"belowAsWindowsWritesIt", "图片\\交通\\让行.png", "图片\\交通\\让行.png: " + kPng + "yield", ""},
        NamedPicture{
            "missing", "stop.jpg", "",
            "in: row 2, 图片 (E2): error: the picture \"stop.jpg\" is missing from the input's folder; put the picture "
            "beside the input, or correct its name (capitals count)"},
        NamedPicture{
            "inAMissingFolder", "照片/stop.png", "",
            "in: row 2, 图片 (E2): error: the picture \"照片/stop.png\" is missing: the input's folder has no folder "
            "\"照片\"; put the picture there, or correct its name (capitals count)"},
        NamedPicture{
            "fullPath", "/etc/passwd", "",
            "in: row 2, 图片 (E2): error: the picture \"/etc/passwd\" is named by a full path; a picture is read only "
            "from the input's folder, so that the folder can be copied with its pictures; name it from the "
            "input's folder, as pictures/sign.jpg"},
        NamedPicture{"windowsPath", "C:\\照片\\stop.png", "",
                     "in: row 2, 图片 (E2): error: the picture \"C:\\照片\\stop.png\" is named by a full path; a "
                     "picture is read "
                     "only from the input's folder, so that the folder can be copied with its pictures; name it from "
                     "the input's folder, as pictures/sign.jpg"},
        NamedPicture{"climbingOut", "图片/../../stop.png", "",
                     "in: row 2, 图片 (E2): error: the picture \"图片/../../stop.png\" lies outside the input's folder "
                     "(\"..\"); "
                     "put the picture in the input's folder or a folder below it"},
        NamedPicture{
            "symbolicLink", "link.png", "",
            "in: row 2, 图片 (E2): error: the picture \"link.png\" is a symbolic link; pictures are read only as files "
            "in the input's folder; copy the picture itself into the input's folder"},
        NamedPicture{"throughALinkedFolder", "linked/交通/让行.png", "",
                     "in: row 2, 图片 (E2): error: the picture \"linked/交通/让行.png\" is reached through \"linked\", "
                     "which is a "
                     "link or no folder; pictures are read only from folders below the input's; copy the picture "
                     "itself into the input's folder"},
        NamedPicture{"aFolder", "图片", "", "in: row 2, 图片 (E2): error: the picture \"图片\" is not a file"},
        NamedPicture{"aFifo", "fifo.png", "", "in: row 2, 图片 (E2): error: the picture \"fifo.png\" is not a file"},
        NamedPicture{"tooLarge", "large.png", "",
                     "in: row 2, 图片 (E2): error: the picture \"large.png\" holds 2000 bytes, more than the 1000 "
                     "bytes a picture "
                     "may hold; save the picture smaller (a screen shows at most 3840 x 2160 pixels)"},
        NamedPicture{
            "onTheWeb", "https://example.org/stop.png", "",
            "in: row 2, 图片 (E2): error: the picture \"https://example.org/stop.png\" is an address on the web, which "
            "is not fetched; save the picture beside the input and name its file"}),
    [](const testing::TestParamInfo<NamedPicture>& info) { return info.param.name; });

// The error stays at the record's line, where the import finds the faulty record,
// when a quoted cell before the picture spans lines; and a workbook's picture column
// names files too.
TEST_F(PictureFiles, AnErrorIsAtTheRecordsLineAndAWorkbookColumnNamesFilesToo)
{
    const std::string csv = "题目,A,B,答案,图片\r\n\"两行\n的题目\",甲,乙,A,nope.png\r\n";
    const Imported imported = ImportWith(muhe::import::CsvReader(options()), csv);
    EXPECT_EQ(imported.messages,
              std::vector<std::string>{
                  "in: row 2, 题目 (A2): error: the picture \"nope.png\" is missing from the input's folder "
                  "(line 3); put the picture beside the input, or correct its name (capitals "
                  "count)"});

    // The sheet has no drawing. Its Picture column names stop.png, which is found in the options'
    // folder as for a CSV.
    const std::string sheet = "<row r=\"1\">" + inlineCell("A1", "Question") + inlineCell("B1", "A") +
                              inlineCell("C1", "B") + inlineCell("D1", "Answer") + inlineCell("E1", "Picture") +
                              "</row>" + "<row r=\"2\">" + inlineCell("A2", "Which sign?") + inlineCell("B2", "Stop") +
                              inlineCell("C2", "Yield") + inlineCell("D2", "A") + inlineCell("E2", "stop.png") +
                              "</row>";
    // Only the workbook, its relationships and one sheet, the least the reader needs here.
    const Parts parts = {
        {"xl/workbook.xml",
         std::string(kHead) + "<workbook><sheets><sheet name=\"s\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", relationships({{"rId1", "x/worksheet", "worksheets/sheet1.xml"}})},
        {"xl/worksheets/sheet1.xml",
         std::string(kHead) + "<worksheet><sheetData>" + sheet + "</sheetData></worksheet>"}};
    const Imported book =
        ImportWith(muhe::import::XlsxReader(options()), makePackage(m_folder.path() / "book.xlsx", parts));
    EXPECT_EQ(book.pictures, std::vector<std::string>{"stop.png: " + kPng + "stop"}) << describe(book);
}

// An input read from an open descriptor has no folder to look in.
TEST(PictureFilesWithoutAFolder, AreAnErrorOfTheirRow)
{
    // With no folder set, as for input read from an open descriptor, even a name that exists
    // cannot be found.
    const std::string csv = "题目,A,B,答案,图片\r\n这个标志是什么意思？,停车让行,减速让行,A,stop.png\r\n";
    const Imported imported = ImportWith(muhe::import::CsvReader({}), csv);
    EXPECT_EQ(imported.pictures, std::vector<std::string>{""});
    EXPECT_EQ(imported.messages,
              std::vector<std::string>{
                  "in: row 2, 图片 (E2): error: the input was read from an open file whose folder is not "
                  "known, so the picture \"stop.png\" beside it cannot be found; give the input "
                  "by its path, with its pictures in its folder"});
}

// Aiken: a PICTURE: line after the question's text, before its ANSWER line.
TEST_F(PictureFiles, AikenPictureLines)
{
    // Question 1 has its PICTURE line before the options. Question 2 uses 图片 with a full-width
    // colon after them. Question 3's file is missing, question 4 has two PICTURE lines, and the
    // last PICTURE line has no question. Messages are placed at the question's first line (13, 19)
    // and name the picture lines, and the last block makes no record.
    const std::string text = "这个标志是什么意思？\nPICTURE: stop.png\nA. 停车让行\nB. 减速让行\nANSWER: A\n\n"
                             "图中的路口谁先行？\nA. 左侧来车\nB. 右侧来车\n图片：图片/交通/让行.png\nANSWER: B\n\n"
                             "没有的图片？\nPICTURE: nope.png\nA. 甲\nB. 乙\nANSWER: A\n\n"
                             "两张图片？\nPICTURE: stop.png\nPICTURE: stop.png\nA. 甲\nB. 乙\nANSWER: A\n\n"
                             "PICTURE: stop.png\n";
    const Imported imported = ImportWith(muhe::import::AikenReader(options()), text);
    EXPECT_EQ(imported.lines, (std::vector<std::string>{"这个标志是什么意思？■Ａ.停车让行||Ｂ.减速让行■停车让行",
                                                        "图中的路口谁先行？■Ａ.左侧来车||Ｂ.右侧来车■右侧来车",
                                                        "没有的图片？■Ａ.甲||Ｂ.乙■甲", "两张图片？■Ａ.甲||Ｂ.乙■甲"}))
        << describe(imported);
    EXPECT_EQ(imported.pictures, (std::vector<std::string>{"stop.png: " + kPng + "stop",
                                                           "图片/交通/让行.png: " + kPng + "yield", "", ""}));
    EXPECT_EQ(
        imported.messages,
        (std::vector<std::string>{
            "in: line 13, column 1: error: the picture \"nope.png\" is missing from the input's folder (line 14); put "
            "the "
            "picture beside the input, or correct its name (capitals count)",
            "in: line 19, column 1: error: the question has PICTURE lines on lines 20 and 21, but shows one picture; "
            "keep one "
            "PICTURE line",
            "in: line 26, column 1: error: a PICTURE line without a question before it; put the PICTURE line after its "
            "question's text, before its ANSWER line"}));
}

// GIFT: an <img> in the question's text, as Moodle writes it (escaped "=", the file
// under @@PLUGINFILE@@/ with its name as a URL writes it), or a plain relative src.
TEST_F(PictureFiles, GiftImageTags)
{
    // Question 1 percent-encodes its path under @@PLUGINFILE@@, decoded to 图片/交通/让行.png. Question
    // 2 quotes src with apostrophes. Question 3 points to the web, shown unescaped in its message.
    // Question 4 has two tags, one in capitals. Each tag is taken out of the question's text.
    const std::string text =
        "::标志::[html]这个标志是什么意思？<img src\\=\"@@PLUGINFILE@@/%E5%9B%BE%E7%89%87/%E4%BA%A4%E9%80%9A/"
        "%E8%AE%A9%E8%A1%8C.png\" alt\\=\"\" width\\=\"200\">{=停车让行 ~减速让行}\n\n"
        "<img src='stop.png'/> 它的颜色是？{=红色 ~蓝色}\n\n"
        "网上的图片？<img src\\=\"http\\://example.org/a.png\">{=甲 ~乙}\n\n"
        "两张图片？<img src\\=\"stop.png\"> 和 <IMG SRC\\=\"stop.png\">{=甲 ~乙}\n";
    const Imported imported = ImportWith(muhe::import::GiftReader(options()), text);
    EXPECT_EQ(imported.lines,
              (std::vector<std::string>{"这个标志是什么意思？■Ａ.停车让行||Ｂ.减速让行■停车让行",
                                        "它的颜色是？■Ａ.红色||Ｂ.蓝色■红色", "网上的图片？■Ａ.甲||Ｂ.乙■甲",
                                        "两张图片？ 和■Ａ.甲||Ｂ.乙■甲"}))
        << describe(imported);
    EXPECT_EQ(imported.pictures, (std::vector<std::string>{"图片/交通/让行.png: " + kPng + "yield",
                                                           "stop.png: " + kPng + "stop", "", ""}));
    EXPECT_EQ(imported.messages,
              (std::vector<std::string>{"in: line 5, column 7: error: the picture \"http://example.org/a.png\" is an "
                                        "address on the web, which is not "
                                        "fetched; save the picture beside the input and name its file",
                                        "in: line 7, column 1: error: the question's text holds 2 pictures (<img>), "
                                        "but a question shows one; keep one "
                                        "<img> in the question's text"}));
}

} // namespace

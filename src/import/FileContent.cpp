// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "FileContent.h"

#include "ImportText.h"

#include <algorithm>
#include <memory>
#include <zip.h>

namespace muhe::import {

namespace {

constexpr std::string_view kZipMagic("PK\x03\x04", 4);
constexpr std::string_view kOle2Magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::string_view kOdsMime = "application/vnd.oasis.opendocument.spreadsheet";

// An Office file protected by a password is an OLE2 compound file whose streams
// EncryptionInfo and EncryptedPackage hold the encrypted zip package; the directory
// names its streams in UTF-16LE.
constexpr std::string_view kEncryptionInfoName("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
constexpr std::string_view kEncryptedPackageName("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);

// Text has few control bytes; the window is what a look at the start needs.
constexpr std::size_t kSniffedBytes = 8192;
constexpr std::size_t kFewestControls = 8;

struct ZipCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

FileContent zipContent(std::string_view bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    std::unique_ptr<zip_t, ZipCloser> archive;
    if (source != nullptr)
        archive.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        if (source != nullptr)
            zip_source_free(source);
        return FileContent::Xlsx; // a damaged package: the workbook reader names the damage
    }
    if (zip_name_locate(archive.get(), "xl/workbook.xml", 0) >= 0)
        return FileContent::Xlsx;
    // An OpenDocument package starts with its media type, stored as its first entry.
    const std::string_view head = bytes.substr(0, 30 + 8 + kOdsMime.size());
    if (head.find("mimetype") != std::string_view::npos && head.find(kOdsMime) != std::string_view::npos)
        return FileContent::Ods;
    if (zip_name_locate(archive.get(), "content.xml", 0) >= 0)
        return FileContent::Ods;
    return FileContent::OtherZip;
}

// A control byte that text never holds: not a tab, line break, form feed or escape.
bool isControl(unsigned char byte)
{
    return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1B) ||
           byte == 0x7F;
}

} // namespace

FileContent ContentOf(std::string_view bytes, bool encodingNamed)
{
    if (bytes.substr(0, kZipMagic.size()) == kZipMagic)
        return zipContent(bytes);
    if (bytes.substr(0, kOle2Magic.size()) == kOle2Magic) {
        const bool encrypted = bytes.find(kEncryptedPackageName) != std::string_view::npos &&
                               bytes.find(kEncryptionInfoName) != std::string_view::npos;
        return encrypted ? FileContent::Encrypted : FileContent::OldOffice;
    }
    const bool utf16Marked = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
    if (encodingNamed || utf16Marked)
        return FileContent::Text;
    // Several control bytes, and more than one in sixteen: random bytes have one in
    // nine, text none, and a text file with a stray NUL or two stays text so that
    // the line that holds it is named.
    const std::string_view head = bytes.substr(0, kSniffedBytes);
    const auto controls = static_cast<std::size_t>(
        std::count_if(head.begin(), head.end(), [](char c) { return isControl(static_cast<unsigned char>(c)); }));
    return controls >= kFewestControls && controls * 16 > head.size() ? FileContent::Binary : FileContent::Text;
}

Refusal RefusalFor(FileContent content)
{
    switch (content) {
    case FileContent::Text:
    case FileContent::Xlsx:
        return {};
    case FileContent::Ods:
        return {Tr("the file is an OpenDocument spreadsheet (.ods), which is not read"),
                Tr("save it as .xlsx (Excel 2007-365) or as CSV from LibreOffice, WPS or Excel")};
    case FileContent::OtherZip:
        return {Tr("the file is a zip package without xl/workbook.xml: not an xlsx workbook"),
                Tr("open it in Excel or WPS and save it as .xlsx")};
    case FileContent::OldOffice:
        return {Tr("the file is an old Excel .xls workbook (an OLE2 compound file), which is not read"),
                Tr("save it as .xlsx from Excel or WPS")};
    case FileContent::Encrypted:
        return {Tr("the file is a workbook protected by a password (its content is encrypted), which is not read"),
                Tr("open it with its password and save it as .xlsx without one: in Excel, File > Info > Protect "
                   "Workbook > Encrypt with Password, empty the password; in WPS, File > Document Encryption "
                   "(文档加密), empty the password; in LibreOffice, File > Save As, \"Save with password\" unticked")};
    case FileContent::Binary:
        return {Tr("the file is a binary file, not text"),
                Tr("give a CSV, xlsx, GIFT, Aiken or bank text file; for UTF-16 text without a byte order mark, "
                   "name its --encoding")};
    }
    return {};
}

} // namespace muhe::import

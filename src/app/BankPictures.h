// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A question's picture as the quiz reads it: one at a time, when its question is
// shown, and only from the bank's own pictures/ folder. The name must have the
// bank's shape (IsPictureName); the folder is opened without following a link in
// its place, the file below it likewise, and only a regular file of bounded size is
// read. Its bytes must hash to its name, so a damaged or swapped file is refused
// before a decoder sees it; the decoder (QImageReader) runs under an allocation limit
// and only for a declared size the bank stores (pack fits pictures into 3840 x 2160).

#include "platform/Platform.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>
#include <set>
#include <string>

namespace muhe::app {

// A picture read from the bank folder, not yet decoded.
struct PictureFile
{
    std::string name;
    QByteArray bytes;
    QSize size; // as its header declares it
};

// Why a picture is not shown: the kind for the log, and what was found.
struct PictureProblem
{
    std::string text; // "missing", "a symbolic link", "damaged: ...", ...
};

struct PictureRead
{
    std::optional<PictureFile> file;
    PictureProblem problem; // when there is no file
};

// The largest picture file and picture the quiz reads.
inline constexpr qint64 kPictureFileLimit = qint64{48} * 1024 * 1024;
inline constexpr QSize kLargestPicture{3840, 2160};
// What the decoder may allocate, in megabytes: the largest picture at 4 bytes a pixel fits.
inline constexpr int kPictureAllocationMegabytes = 64;

// Reads pictures/<name> below bankFolder (the folder of dict.dat) and checks it as
// described above. Never throws for anything the files hold.
PictureRead ReadBankPicture(const std::string& bankFolder, const std::string& name);

// Decodes the picture at size (device pixels; empty: its own size), smoothly scaled
// (a JPEG is decoded at 1/2, 1/4 or 1/8 of its size where that is still larger).
// Null when it cannot be decoded.
QImage DecodePicture(const PictureFile& file, QSize size);

// The bank's pictures for the question screen: reads them through ReadBankPicture
// and says each problem once (a name is logged once a run, however often its
// question is drawn).
class BankPictures final
{
public:
    explicit BankPictures(EventLog& log) : m_log(log) {}

    void setBankFolder(std::string folder) { m_folder = std::move(folder); }
    const std::string& bankFolder() const { return m_folder; }

    std::optional<PictureFile> read(const std::string& name);
    // DecodePicture, logging a failure.
    QImage decode(const PictureFile& file, QSize size);

private:
    void report(const std::string& name, const std::string& problem);

    EventLog& m_log;
    std::string m_folder;
    std::set<std::string> m_reported;
};

} // namespace muhe::app

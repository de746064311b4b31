// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankPictures.h"

#include "common/Descriptor.h"
#include "quiz/QuestionRecord.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace muhe::app {

namespace {

// Each refusal leaves file empty and carries the problem text, so callers test only whether file
// is set.
PictureRead Refused(std::string text)
{
    return {std::nullopt, PictureProblem{std::move(text)}};
}

// Turns the errno of an open into the problem text, prefixed by what was opened: ENOENT on the
// folder gives "pictures/ missing".
std::string OpenFailure(const char* what, int error)
{
    if (error == ENOENT)
        return std::string(what) + " missing";
    // O_NOFOLLOW on a link: ELOOP, and ENOTDIR with O_DIRECTORY.
    if (error == ELOOP)
        return std::string(what) + " is a symbolic link";
    if (error == ENOTDIR)
        return std::string(what) + " is a symbolic link or no folder";
    return std::string(what) + " cannot be opened: " + std::strerror(error);
}

// Only a name longer than four characters that ends in ".png" is read as PNG; any other name is
// taken as JPEG, so "a.png" gives "png" but ".png" gives "jpg".
const char* FormatOf(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 ? "png" : "jpg";
}

bool IsPng(const char* format)
{
    return std::strcmp(format, "png") == 0;
}

// The bytes must begin with the signature of the format the name implies, so a PNG stored under a
// JPEG name is refused.
bool StartsAs(const QByteArray& bytes, const char* format)
{
    static const QByteArray kJpeg("\xFF\xD8\xFF", 3);
    static const QByteArray kPng("\x89PNG\r\n\x1A\n", 8);
    return bytes.startsWith(IsPng(format) ? kPng : kJpeg);
}

} // namespace

PictureRead ReadBankPicture(const std::string& bankFolder, const std::string& name)
{
    // The name is checked before it becomes part of any path.
    if (!IsPictureName(name))
        return Refused("not a picture name of the bank");
    const std::string folder = bankFolder + "/" + kPictureFolder;
    const Descriptor pictures(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (pictures.get() < 0)
        return Refused(OpenFailure("pictures/", errno));
    // Non-blocking, so that a FIFO put in its place cannot hold the quiz at the open.
    const Descriptor file(::openat(pictures.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return Refused(OpenFailure("the file", errno));
    struct stat status = {};
    // fstat checks the descriptor that will be read, not a path that could change in the meantime.
    if (::fstat(file.get(), &status) != 0)
        return Refused(std::string("the file cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        return Refused("not a regular file");
    // The size is bounded before it sizes the buffer below.
    if (status.st_size > kPictureFileLimit)
        return Refused("too large: " + std::to_string(status.st_size) + " bytes, more than " +
                       std::to_string(kPictureFileLimit));

    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Refused(std::string("the file cannot be read: ") + std::strerror(errno));
        // The file shrank after fstat; a file that grew is read only up to its stat size, and the
        // hash then decides.
        if (got == 0)
            return Refused("damaged: shorter than its size");
        done += got;
    }
    // The name is the hash of the stored bytes: any other bytes are damaged.
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    // toHex gives lowercase hex, so the first 64 characters of the name must be the lowercase
    // SHA-256 of the bytes.
    if (hash.toStdString() != name.substr(0, 64))
        return Refused("damaged: its bytes do not match its name");
    const char* format = FormatOf(name);
    if (!StartsAs(bytes, format))
        return Refused(std::string("damaged: not a ") + (IsPng(format) ? "PNG" : "JPEG"));

    QSize size;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Only the size is asked for here, so a picture too large is refused before its pixels are
        // decoded.
        size = QImageReader(&buffer, format).size();
    }
    // An invalid size means the reader found no usable header.
    if (!size.isValid() || size.isEmpty())
        return Refused("damaged: no size in its header");
    if (size.width() > kLargestPicture.width() || size.height() > kLargestPicture.height())
        return Refused("too large: " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                       ", more than the bank stores");
    return {PictureFile{name, std::move(bytes), size}, {}};
}

QImage DecodePicture(const PictureFile& file, QSize size)
{
    // QBuffer needs a non-const array; the copy shares its data with file.bytes.
    QByteArray bytes = file.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatOf(file.name));
    // 3840 x 2160 at 4 bytes a pixel is 33,177,600 bytes, within 64 megabytes.
    reader.setAllocationLimit(kPictureAllocationMegabytes);
    // Stored upright, without EXIF.
    reader.setAutoTransform(false);
    // Smooth scaling (and the exact DCT of a JPEG).
    reader.setQuality(100);
    // Scaling is set only when a different size is asked for; an empty size keeps the stored size.
    if (!size.isEmpty() && size != file.size)
        reader.setScaledSize(size);
    return reader.read();
}

std::optional<PictureFile> BankPictures::read(const std::string& name)
{
    // A refused picture is reported, and std::nullopt comes back.
    PictureRead read = ReadBankPicture(m_folder, name);
    if (!read.file)
        report(name, read.problem.text);
    return std::move(read.file);
}

QImage BankPictures::decode(const PictureFile& file, QSize size)
{
    QImage image = DecodePicture(file, size);
    if (image.isNull())
        report(file.name, "damaged: it does not decode");
    return image;
}

void BankPictures::report(const std::string& name, const std::string& problem)
{
    // insert fails for a name already in m_reported, so each name is logged at most once for this
    // object.
    if (!m_reported.insert(name).second)
        return;
    // The name is of the bank's shape or was refused for not being one: print it safely.
    std::string shown;
    // At most 80 bytes are shown, and each byte outside printable ASCII, including every byte of a
    // UTF-8 character, becomes '?'.
    for (const char c : name.substr(0, 80))
        shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    m_log.write("picture " + shown + " not shown: " + problem);
}

} // namespace muhe::app

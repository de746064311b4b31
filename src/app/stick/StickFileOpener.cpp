// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stick/StickFileOpener.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace muhe::app {

namespace {

StickFileOpening Refusal(UpdateError error, const QString& detail)
{
    StickFileOpening opening;
    opening.error = error;
    opening.detail = detail;
    return opening;
}

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// openat2's RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV a part at a
// time: each part opened as a reference without following it, a link or another
// file system refused, "." and ".." never taken. Sets errno as openat2 would.
int LookUpPartByPart(int folder, const QByteArray& relative)
{
    // The folder itself, as openat2 gives it for ".".
    if (relative == ".")
        return ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    struct stat top
    {};
    if (::fstat(folder, &top) != 0)
        return -1;
    const QList<QByteArray> parts = relative.split('/');
    OpenFile current(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        if (part.isEmpty() || part == "." || part == "..") {
            errno = EXDEV;
            return -1;
        }
        OpenFile next(::openat(current.descriptor(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat seen
        {};
        if (!next.isOpen() || ::fstat(next.descriptor(), &seen) != 0)
            return -1;
        const bool last = i + 1 == parts.size();
        if (S_ISLNK(seen.st_mode) && !last) {
            errno = ELOOP;
            return -1;
        }
        if (seen.st_dev != top.st_dev) {
            errno = EXDEV;
            return -1;
        }
        if (!last && !S_ISDIR(seen.st_mode)) {
            errno = ENOTDIR;
            return -1;
        }
        current = std::move(next);
    }
    return current.release();
}

// A reference (O_PATH) to name below folder, looked up by the rules above: by openat2
// in one call, or a part at a time where the kernel lacks it. Sets errno.
int LookUp(int folder, const QByteArray& name, StickLookup lookup, int flags)
{
    open_how how{};
    how.flags = static_cast<std::uint64_t>(O_PATH | O_NOFOLLOW | O_CLOEXEC | flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
    int found = -1;
    if (lookup == StickLookup::Openat2)
        found = static_cast<int>(::syscall(SYS_openat2, folder, name.constData(), &how, sizeof how));
    if (lookup == StickLookup::PartByPart || (found < 0 && errno == ENOSYS))
        found = LookUpPartByPart(folder, name);
    return found;
}

} // namespace

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = other.release();
    }
    return *this;
}

OpenFile::~OpenFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int OpenFile::release()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

StickFileOpening OpenStickFile(const QString& stickFolder, const QString& file, StickLookup lookup)
{
    if (stickFolder.isEmpty())
        return Refusal(UpdateError::NotRemovable, file + QStringLiteral(" is not on a stick"));
    const OpenFile folder(::open(QFile::encodeName(stickFolder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return Refusal(UpdateError::Unreadable, stickFolder + QStringLiteral(": ") + ErrnoText(errno));
    // A name outside the folder becomes "../..." here, which the lookup refuses.
    const QString relative = QDir(stickFolder).relativeFilePath(file);
    if (relative.isEmpty() || relative == QLatin1String(".") || QDir::isAbsolutePath(relative))
        return Refusal(UpdateError::NotRemovable, file + QStringLiteral(" is not a file on ") + stickFolder);

    // First only a reference, which opens no FIFO or device: it is looked at before.
    const QByteArray name = QFile::encodeName(relative);
    const OpenFile found(LookUp(folder.descriptor(), name, lookup, 0));
    if (!found.isOpen()) {
        const int error = errno;
        if (error == ELOOP)
            return Refusal(UpdateError::NotRemovable, file + QStringLiteral(" is reached through a link"));
        if (error == EXDEV)
            return Refusal(UpdateError::NotRemovable, file + QStringLiteral(" leads out of ") + stickFolder);
        return Refusal(UpdateError::Unreadable, file + QStringLiteral(": ") + ErrnoText(error));
    }
    struct stat seen
    {};
    if (::fstat(found.descriptor(), &seen) != 0)
        return Refusal(UpdateError::Unreadable, file + QStringLiteral(": ") + ErrnoText(errno));
    if (S_ISLNK(seen.st_mode))
        return Refusal(UpdateError::NotRemovable, file + QStringLiteral(" is a link"));
    if (!S_ISREG(seen.st_mode))
        return Refusal(UpdateError::Unreadable, file + QStringLiteral(" is not a regular file"));

    // The same file opened for reading, through the reference: no name is looked up
    // again, and the kernel checks that this user may read it.
    const QByteArray reference = "/proc/self/fd/" + QByteArray::number(found.descriptor());
    StickFileOpening opening;
    opening.file = OpenFile(::open(reference.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!opening.file.isOpen())
        return Refusal(UpdateError::Unreadable, file + QStringLiteral(": ") + ErrnoText(errno));
    struct stat opened
    {};
    if (::fstat(opening.file.descriptor(), &opened) != 0 || opened.st_dev != seen.st_dev ||
        opened.st_ino != seen.st_ino)
        return Refusal(UpdateError::Unreadable, file + QStringLiteral(" changed while it was opened"));

    // Its folder, by the same rules: the stick's top is the mount point itself.
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const QByteArray folderName = slash < 0 ? QByteArray(".") : QFile::encodeName(relative.left(slash));
    opening.folder = OpenFile(LookUp(folder.descriptor(), folderName, lookup, O_DIRECTORY));
    if (!opening.folder.isOpen())
        return Refusal(UpdateError::Unreadable, file + QStringLiteral(": its folder: ") + ErrnoText(errno));
    struct stat folderSeen
    {};
    if (::fstat(opening.folder.descriptor(), &folderSeen) != 0 || !S_ISDIR(folderSeen.st_mode) ||
        folderSeen.st_dev != seen.st_dev)
        return Refusal(UpdateError::Unreadable, file + QStringLiteral(": its folder changed while it was opened"));
    return opening;
}

} // namespace muhe::app

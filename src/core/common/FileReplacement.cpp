// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "common/FileReplacement.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace muhe {

namespace {

constexpr char kPartMark[] = ".part-";
constexpr std::size_t kPartRandomLength = 6;
constexpr char kPartAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kBufferBytes = 64 * 1024;

bool isPartLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string partPrefix(std::string_view finalName)
{
    return "." + std::string(finalName) + kPartMark;
}

std::string randomPartName(std::string_view finalName)
{
    static std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kPartAlphabet - 2);
    std::string name = partPrefix(finalName);
    for (std::size_t i = 0; i < kPartRandomLength; ++i)
        name.push_back(kPartAlphabet[pick(device)]);
    return name;
}

// Removes what runs that were killed left beside finalName. A writer holds a lock on
// its file as long as it lives, so a file that is locked belongs to a run that is
// still going and stays. A link at such a name is removed, never followed.
void removeLeftovers(int folder, std::string_view finalName)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsPartFileOf(name, finalName))
            continue;
        const int file = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) {
            if (errno == ELOOP)
                ::unlinkat(folder, name.c_str(), 0);
            continue;
        }
        if (::flock(file, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder, name.c_str(), 0);
        ::close(file);
    }
    ::closedir(dir);
}

} // namespace

std::string DescribeFileError(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return "no space left on the device";
    case EDQUOT:
        return "the disk quota is used up";
    case EACCES:
    case EPERM:
        return "permission denied: check the folder and its rights";
    case EROFS:
        return "the file system is read-only";
    case ENOENT:
        return "the folder does not exist";
    default:
        return std::generic_category().message(errorNumber);
    }
}

FileWriteError::FileWriteError(const std::string& path, int errorNumber)
    : FileWriteError(path, DescribeFileError(errorNumber), errorNumber)
{}

FileWriteError::FileWriteError(const std::string& path, const std::string& reason, int errorNumber)
    : std::runtime_error("cannot write " + path + ": " + reason), m_reason(reason), m_errorNumber(errorNumber)
{}

bool IsPartFileOf(std::string_view fileName, std::string_view finalName)
{
    const std::string prefix = partPrefix(finalName);
    if (fileName.size() != prefix.size() + kPartRandomLength || fileName.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : fileName.substr(prefix.size()))
        if (!isPartLetter(c))
            return false;
    return true;
}

FileReplacement::FileReplacement(const std::string& path) : m_path(path)
{
    const fs::path given(path);
    m_name = given.filename().string();
    if (m_name.empty() || m_name == "." || m_name == "..")
        throw FileWriteError(path, "it names a folder, not a file");
    const std::string folder = given.has_parent_path() ? given.parent_path().string() : std::string(".");
    m_folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        fail(errno);

    removeLeftovers(m_folder, m_name);
    // Exclusive and not through a link: a file or link planted at the name makes the
    // creation fail, and another name is tried.
    for (int attempt = 0; m_file < 0; ++attempt) {
        m_partName = randomPartName(m_name);
        m_file = ::openat(m_folder, m_partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_file < 0 && (errno != EEXIST || attempt == 100)) {
            const int error = errno;
            ::close(m_folder);
            m_folder = -1;
            fail(error);
        }
    }
    ::flock(m_file, LOCK_EX | LOCK_NB);

    // The file that is replaced keeps its rights and, where allowed, its owner.
    struct stat old = {};
    if (::fstatat(m_folder, m_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(m_file, old.st_mode & 07777);
        if (::geteuid() == 0)
            (void)::fchown(m_file, old.st_uid, old.st_gid);
    }
    m_buffer.reserve(kBufferBytes);
}

FileReplacement::~FileReplacement()
{
    if (m_file >= 0)
        ::close(m_file);
    if (!m_committed && m_folder >= 0 && !m_partName.empty())
        ::unlinkat(m_folder, m_partName.c_str(), 0);
    if (m_folder >= 0)
        ::close(m_folder);
}

void FileReplacement::fail(int errorNumber) const
{
    throw FileWriteError(m_path, errorNumber);
}

void FileReplacement::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_file, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void FileReplacement::write(std::string_view bytes)
{
    if (m_buffer.size() + bytes.size() <= kBufferBytes) {
        m_buffer.append(bytes.data(), bytes.size());
        return;
    }
    writeAll(m_buffer);
    m_buffer.clear();
    if (bytes.size() < kBufferBytes)
        m_buffer.append(bytes.data(), bytes.size());
    else
        writeAll(bytes);
}

void FileReplacement::prepare()
{
    if (m_file < 0)
        return;
    writeAll(m_buffer);
    m_buffer.clear();
    // Without the flush a power cut after the rename can leave the name on an empty
    // or half-written file.
    if (::fsync(m_file) != 0)
        fail(errno);
    const int file = m_file;
    m_file = -1;
    if (::close(file) != 0)
        fail(errno);
}

void FileReplacement::makeLaterThan(const timespec& time)
{
    if (m_file < 0)
        return;
    // The content's own writes would set the time again.
    writeAll(m_buffer);
    m_buffer.clear();
    struct stat written = {};
    if (::fstat(m_file, &written) != 0)
        fail(errno);
    if (written.st_mtim.tv_sec > time.tv_sec ||
        (written.st_mtim.tv_sec == time.tv_sec && written.st_mtim.tv_nsec > time.tv_nsec))
        return;
    timespec later = time;
    if (++later.tv_nsec == 1000000000) {
        later.tv_nsec = 0;
        ++later.tv_sec;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, later};
    if (::futimens(m_file, times) != 0)
        fail(errno);
}

void FileReplacement::setGroup(gid_t group)
{
    if (m_file >= 0 && ::fchown(m_file, static_cast<uid_t>(-1), group) != 0)
        fail(errno);
}

void FileReplacement::setOwner(uid_t owner)
{
    if (m_file >= 0 && ::fchown(m_file, owner, static_cast<gid_t>(-1)) != 0)
        fail(errno);
}

void FileReplacement::setMode(mode_t mode)
{
    if (m_file >= 0 && ::fchmod(m_file, mode) != 0)
        fail(errno);
}

void FileReplacement::commit()
{
    prepare();
    if (::renameat(m_folder, m_partName.c_str(), m_folder, m_name.c_str()) != 0)
        fail(errno);
    m_committed = true;
    // The rename itself lives in the folder; some file systems cannot flush a folder
    // and say so with EINVAL, which leaves nothing else to do.
    if (::fsync(m_folder) != 0 && errno != EINVAL)
        fail(errno);
}

namespace {

// The folder of path, opened for *at calls; closed when it goes.
class OpenFolder final
{
public:
    explicit OpenFolder(const std::string& path)
    {
        const fs::path given(path);
        const std::string folder = given.has_parent_path() ? given.parent_path().string() : std::string(".");
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            throw FileWriteError(folder, errno);
    }
    ~OpenFolder() { ::close(m_fd); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int fd() const { return m_fd; }
    void sync(const std::string& name) const
    {
        if (::fsync(m_fd) != 0 && errno != EINVAL)
            throw FileWriteError(name, errno);
    }

private:
    int m_fd = -1;
};

} // namespace

void LinkReplacing(const std::string& path, const std::string& linkName)
{
    const OpenFolder folder(path);
    const std::string name = fs::path(path).filename().string();
    const std::string linkPath = (fs::path(path).parent_path() / linkName).string();
    removeLeftovers(folder.fd(), linkName);
    std::string partName;
    for (int attempt = 0;; ++attempt) {
        partName = randomPartName(linkName);
        if (::linkat(folder.fd(), name.c_str(), folder.fd(), partName.c_str(), 0) == 0)
            break;
        if (errno != EEXIST || attempt == 100)
            throw FileWriteError(linkPath, errno);
    }
    if (::renameat(folder.fd(), partName.c_str(), folder.fd(), linkName.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder.fd(), partName.c_str(), 0);
        throw FileWriteError(linkPath, error);
    }
    // A rename between two names of one file does nothing and leaves the part name,
    // as when a killed run left linkName on the file already.
    ::unlinkat(folder.fd(), partName.c_str(), 0);
    folder.sync(linkPath);
}

void RemoveFileBeside(const std::string& path, const std::string& name)
{
    const OpenFolder folder(path);
    const std::string removed = (fs::path(path).parent_path() / name).string();
    if (::unlinkat(folder.fd(), name.c_str(), 0) != 0) {
        if (errno == ENOENT)
            return;
        throw FileWriteError(removed, errno);
    }
    folder.sync(removed);
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/BankWriter.h"

#include "bank/AesEncrypt.h"
#include "bank/BankFolder.h"
#include "bank/BankKey.h"
#include "bank/BankLoader.h"
#include "bank/ContainerWriter.h"
#include "common/FileReplacement.h"
#include "common/Files.h"
#include "quiz/QuestionRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <muhe/BankSecrets.h>
#include <set>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace muhe {

namespace {

// Holds the folder for one writer: two runs that each put in their own dict.dat and
// dict2.dat could otherwise leave one's bank beside the other's key.
class FolderLock final
{
public:
    explicit FolderLock(const std::string& folder)
    {
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            throw FileWriteError(folder, errno);
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            throw BankFolderBusy("another run is writing the bank in " + folder + "; wait for it to end");
        }
    }
    ~FolderLock() { ::close(m_fd); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

void replaceFile(const fs::path& path, const std::string& bytes)
{
    FileReplacement file(path.string());
    file.write(bytes);
    file.commit();
}

// The folder's kept banks by their slot, newest first; a name that is one more name
// of dict.dat (left by a run killed after its link) is no bank of its own.
struct KeptSlot
{
    int slot = 0;
    struct stat file = {};
};

std::vector<KeptSlot> keptSlots(int folder, const struct stat* dict)
{
    std::vector<KeptSlot> slots;
    for (int slot = 0; slot < BankFolder::kKeptBanks; ++slot) {
        KeptSlot kept{slot, {}};
        const std::string name = BankFolder::PreviousQuestionsName(slot);
        if (::fstatat(folder, name.c_str(), &kept.file, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (dict && kept.file.st_dev == dict->st_dev && kept.file.st_ino == dict->st_ino)
            continue;
        slots.push_back(kept);
    }
    return slots;
}

bool statDict(int folder, struct stat& dict)
{
    return ::fstatat(folder, BankFolder::kQuestionsFile, &dict, AT_SYMLINK_NOFOLLOW) == 0;
}

// Renames in the folder and flushes it, so that each step is on the disk before the next.
void renameInFolder(int folder, const std::string& from, const std::string& to, unsigned flags,
                    const std::string& shownPath)
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), flags) != 0)
        throw FileWriteError(shownPath, errno);
    if (::fsync(folder) != 0 && errno != EINVAL)
        throw FileWriteError(shownPath, errno);
}

// Moves the kept banks one name on, letting the oldest of a full set go, so that the
// name of the newest is free for the bank being replaced.
void makeRoomForKeptBank(int folder, const BankFolder& bank)
{
    struct stat dict = {};
    const bool hasDict = statDict(folder, dict);
    // A run killed after its link kept dict.dat already: the names are as they should be.
    if (hasDict) {
        struct stat newest = {};
        const std::string name = BankFolder::PreviousQuestionsName(0);
        if (::fstatat(folder, name.c_str(), &newest, AT_SYMLINK_NOFOLLOW) == 0 && newest.st_dev == dict.st_dev &&
            newest.st_ino == dict.st_ino)
            return;
    }
    const std::vector<KeptSlot> kept = keptSlots(folder, nullptr);
    const int moving = std::min(static_cast<int>(kept.size()), BankFolder::kKeptBanks - 1);
    // From the oldest that stays, so that no rename lands on a bank still to move.
    for (int i = moving - 1; i >= 0; --i) {
        if (kept[i].slot == i + 1)
            continue;
        renameInFolder(folder, BankFolder::PreviousQuestionsName(kept[i].slot),
                       BankFolder::PreviousQuestionsName(i + 1), 0, bank.previousQuestionsFile(i + 1));
    }
}

bool isLater(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// The time of writing of the newest bank in the folder, dict.dat or a kept one.
timespec latestBankTime(int folder)
{
    timespec latest{0, 0};
    struct stat dict = {};
    if (statDict(folder, dict))
        latest = dict.st_mtim;
    for (const KeptSlot& kept : keptSlots(folder, nullptr))
        if (isLater(kept.file.st_mtim, latest))
            latest = kept.file.st_mtim;
    return latest;
}

std::string cipherKeyOf(std::string_view text)
{
    std::string key(text.substr(0, kEffectiveBankKeyLength));
    key.resize(kEffectiveBankKeyLength, '\0');
    return key;
}

} // namespace

std::string JoinBankLines(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            throw std::invalid_argument("line " + std::to_string(i + 1) +
                                        " holds a CR, LF or NUL byte, which would break it apart in the bank");
        text += lines[i];
        text += "\r\n";
    }
    return text;
}

BankFiles BuildBankFiles(std::string_view bankText, std::string_view keyText)
{
    if (keyText.size() < kMinimumBankKeyLength)
        throw std::invalid_argument("the bank key must be at least " + std::to_string(kMinimumBankKeyLength) +
                                    " bytes long, not " + std::to_string(keyText.size()));
    if (keyText.find('\0') != std::string_view::npos)
        throw std::invalid_argument("the bank key cannot hold a NUL byte");
    if (bankText.empty())
        throw std::invalid_argument("the bank holds no text");

    BankFiles files;
    files.dict = EncryptBankText(bankText, keyText, std::string_view(kBankPrefix, 8));
    files.dict2 = BuildContainer({ContainerItem{"system", "itemvalue", EncodeString(keyText, secrets::kKeySeed)}});
    files.key = std::string(keyText);
    files.pictures = PicturesOfBankText(bankText);
    return files;
}

std::optional<std::string> ReadFolderBankKey(const std::string& folder)
{
    const std::string dict2 = BankFolder(folder).files().dict2FileName;
    if (!FileExists(dict2))
        return std::nullopt;
    std::string key = ReadBankKey(dict2);
    if (key.size() < kMinimumBankKeyLength)
        return std::nullopt;
    return key;
}

bool SameCipherKey(std::string_view a, std::string_view b)
{
    return cipherKeyOf(a) == cipherKeyOf(b);
}

namespace {

// The bank's switch itself, in a folder this run holds (lockFd).
void writeHeldBankFiles(int lockFd, const std::string& folder, const BankFiles& files, PreviousBank previous)
{
    // The two files are only of use as a pair, and no rename moves two files at once.
    // So the key stays: with the folder's own key in dict2.dat, one rename of dict.dat
    // swaps the whole bank, and the file it replaces still reads with that key.
    const std::optional<std::string> folderKey = ReadFolderBankKey(folder);
    if (folderKey && !SameCipherKey(*folderKey, files.key))
        throw BankKeyConflict(folder + " holds a bank under another key");
    const BankFolder bank(folder);
    // The new dict.dat is on the disk before the previous one is named, so that a full
    // disk changes nothing at all.
    FileReplacement dict(bank.questionsFile());
    dict.write(files.dict);
    // Restores tell the banks written before the one in use by these times.
    dict.makeLaterThan(latestBankTime(lockFd));
    dict.prepare();
    const BankPaths old = bank.files();
    if (folderKey && previous == PreviousBank::Keep && FileExists(old.dictFileName) && BankFilesBelongTogether(old)) {
        makeRoomForKeptBank(lockFd, bank);
        LinkReplacing(old.dictFileName, BankFolder::kPreviousQuestionsFile);
    } else if (!folderKey) {
        for (int slot = BankFolder::kKeptBanks - 1; slot >= 0; --slot)
            RemoveFileBeside(bank.questionsFile(), BankFolder::PreviousQuestionsName(slot));
    }
    dict.commit();
    if (!folderKey) {
        // No usable key before, so no bank loaded: the new dict.dat beside a missing or
        // damaged dict2.dat fails as the folder failed, until the new key is in place.
        replaceFile(bank.keyFile(), files.dict2);
    }
}

void createFolder(const std::string& folder)
{
    std::error_code error;
    fs::create_directories(fs::path(folder), error);
    if (error)
        throw FileWriteError(folder, error.value());
}

} // namespace

void WriteBankFiles(const std::string& folder, const BankFiles& files, PreviousBank previous)
{
    createFolder(folder);
    const FolderLock lock(folder);
    writeHeldBankFiles(lock.fd(), folder, files, previous);
}

std::vector<std::string> PicturesOfBankText(std::string_view bankText)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    while (!bankText.empty()) {
        const std::size_t end = bankText.find('\n');
        const std::string_view line = bankText.substr(0, end);
        bankText.remove_prefix(end == std::string_view::npos ? bankText.size() : end + 1);
        std::string picture = ParseQuestionRecord(line).picture;
        if (!picture.empty() && seen.insert(picture).second)
            names.push_back(std::move(picture));
    }
    return names;
}

namespace {

// The pictures the lines of a bank name.
class PictureNames final : public BankLineSink
{
public:
    void addLine(std::string_view line) override
    {
        std::string picture = ParseQuestionRecord(line).picture;
        if (!picture.empty())
            m_names.insert(std::move(picture));
    }
    const std::set<std::string>& names() const { return m_names; }

private:
    std::set<std::string> m_names;
};

std::string picturesFolderOf(const std::string& folder)
{
    return (fs::path(folder) / kPictureFolder).string();
}

// The picture folder, opened without following a link; -1 when there is none.
int openPictures(int folder)
{
    return ::openat(folder, kPictureFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool hasPicture(int pictures, const std::string& name)
{
    struct stat file = {};
    return pictures >= 0 && ::fstatat(pictures, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode);
}

// The first of names that is not a picture of folder, or empty.
std::string missingPicture(const std::string& folder, const std::set<std::string>& names)
{
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int pictures = folderFd >= 0 ? openPictures(folderFd) : -1;
    std::string missing;
    for (const std::string& name : names) {
        if (!hasPicture(pictures, name)) {
            missing = name;
            break;
        }
    }
    if (pictures >= 0)
        ::close(pictures);
    if (folderFd >= 0)
        ::close(folderFd);
    return missing;
}

// Whether the file in folder `pictures` holds exactly bytes.
bool holdsBytes(int pictures, const std::string& name, std::string_view bytes)
{
    const int file = ::openat(pictures, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status = {};
    bool same = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
                static_cast<std::uint64_t>(status.st_size) == bytes.size();
    std::string read(same ? bytes.size() : 0, '\0');
    std::size_t done = 0;
    while (same && done < read.size()) {
        const ssize_t got = ::read(file, read.data() + done, read.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            same = false;
        else
            done += static_cast<std::size_t>(got);
    }
    ::close(file);
    return same && read == bytes;
}

} // namespace

namespace {
void removeUnnamedPictures(const std::string& folder, const std::vector<std::string>* only);
} // namespace

class BankWithPictures::Lock final
{
public:
    explicit Lock(const std::string& folder) : lock(folder) {}
    FolderLock lock;
};

BankWithPictures::BankWithPictures(const std::string& folder) : m_folder(folder)
{
    createFolder(folder);
    m_lock = std::make_unique<Lock>(folder);
}

BankWithPictures::~BankWithPictures()
{
    // The new bank did not go in, or went in and failed after (a flush): what this run
    // added goes again unless a bank of the folder names it.
    if (!m_committed && !m_added.empty())
        removeUnnamedPictures(m_folder, &m_added);
}

void BankWithPictures::AddPicture(const std::string& name, std::string_view bytes)
{
    if (!IsPictureName(name))
        throw std::invalid_argument("a picture of the bank is named by its content's hash, not '" + name + "'");
    if (m_held.count(name) > 0)
        return;
    const int folder = m_lock->lock.fd();
    const std::string picturesPath = picturesFolderOf(m_folder);
    if (::mkdirat(folder, kPictureFolder, 0755) == 0) {
        // The new folder's own name is on the disk before a picture in it is.
        if (::fsync(folder) != 0 && errno != EINVAL)
            throw FileWriteError(m_folder, errno);
    } else if (errno != EEXIST) {
        throw FileWriteError(picturesPath, errno);
    }
    const int pictures = openPictures(folder);
    if (pictures < 0)
        throw FileWriteError(picturesPath, errno == ELOOP || errno == ENOTDIR
                                               ? std::string("it is not a folder (a link or a file has its name)")
                                               : DescribeFileError(errno));
    const bool there = hasPicture(pictures, name);
    const bool same = there && holdsBytes(pictures, name, bytes);
    ::close(pictures);
    if (!same) {
        FileReplacement file((fs::path(picturesPath) / name).string());
        file.write(bytes);
        file.commit();
        if (!there)
            m_added.push_back(name);
    }
    m_held.insert(name);
}

void BankWithPictures::Commit(const BankFiles& files, PreviousBank previous)
{
    const int pictures = openPictures(m_lock->lock.fd());
    for (const std::string& name : files.pictures) {
        if (!hasPicture(pictures, name)) {
            if (pictures >= 0)
                ::close(pictures);
            throw std::runtime_error("the bank names the picture " + name + ", which is not in " +
                                     picturesFolderOf(m_folder) + "; nothing was written");
        }
    }
    if (pictures >= 0)
        ::close(pictures);
    writeHeldBankFiles(m_lock->lock.fd(), m_folder, files, previous);
    m_committed = true;
    RemoveUnusedPictures(m_folder);
}

void RemoveUnusedPictures(const std::string& folder)
{
    removeUnnamedPictures(folder, nullptr);
}

namespace {

void removeUnnamedPictures(const std::string& folder, const std::vector<std::string>* only)
{
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    const int pictures = openPictures(folderFd);
    ::close(folderFd);
    if (pictures < 0)
        return;
    const BankFolder bank(folder);
    const std::string dict2 = bank.files().dict2FileName;
    PictureNames used;
    bool known = true;
    std::vector<std::string> banks = {bank.files().dictFileName};
    for (int slot = 0; slot < BankFolder::kKeptBanks; ++slot)
        banks.push_back(bank.previousQuestionsFile(slot));
    for (std::size_t i = 0; i < banks.size() && known; ++i) {
        if (!FileExists(banks[i]))
            continue;
        const BankPaths paths{banks[i], dict2};
        // A kept bank of another key is never restored; the bank in use must load.
        if (i > 0 && !BankFilesBelongTogether(paths))
            continue;
        std::string message;
        known = LoadQuestionBank(paths, used, message);
    }
    const int listing = known ? ::dup(pictures) : -1;
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir && listing >= 0)
        ::close(listing);
    bool removed = false;
    while (dir) {
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const std::string name = entry->d_name;
        if (only && std::find(only->begin(), only->end(), name) == only->end())
            continue;
        bool unused = IsPictureName(name) && used.names().count(name) == 0;
        // What a killed pack left: ".NAME.part-XXXXXX". The folder is this run's alone.
        const std::size_t part = name.rfind(".part-");
        if (!unused && name.size() > 1 && name[0] == '.' && part != std::string::npos) {
            const std::string finalName = name.substr(1, part - 1);
            unused = IsPictureName(finalName) && IsPartFileOf(name, finalName);
        }
        if (unused && ::unlinkat(pictures, name.c_str(), 0) == 0)
            removed = true;
    }
    if (dir)
        ::closedir(dir);
    if (removed)
        ::fsync(pictures);
    ::close(pictures);
}

} // namespace

namespace {

// Counts the lines the quiz would ask, and the pictures they name.
class AnswerableLines final : public BankLineSink
{
public:
    void addLine(std::string_view line) override
    {
        if (CanBeAnswered(line))
            ++m_count;
        m_pictures.addLine(line);
    }
    std::size_t count() const { return m_count; }
    const std::set<std::string>& pictures() const { return m_pictures.names(); }

private:
    std::size_t m_count = 0;
    PictureNames m_pictures;
};

} // namespace

void RestorePreviousBank(const std::string& folder)
{
    const FolderLock lock(folder);
    const BankFolder bank(folder);
    struct stat dict = {};
    const bool hasDict = statDict(lock.fd(), dict);
    // A name that a killed pack left on dict.dat itself would bring back nothing.
    if (hasDict) {
        struct stat newest = {};
        const std::string name = BankFolder::PreviousQuestionsName(0);
        if (::fstatat(lock.fd(), name.c_str(), &newest, AT_SYMLINK_NOFOLLOW) == 0 && newest.st_dev == dict.st_dev &&
            newest.st_ino == dict.st_ino)
            RemoveFileBeside(bank.questionsFile(), name);
    }
    const std::vector<KeptSlot> kept = keptSlots(lock.fd(), hasDict ? &dict : nullptr);
    if (kept.empty())
        throw NoPreviousBank("there is no previous bank in " + folder);
    const std::string previousFile = bank.previousQuestionsFile(kept.front().slot);
    const BankPaths previous{previousFile, bank.files().dict2FileName};
    if (!BankFilesBelongTogether(previous))
        throw std::runtime_error(previousFile + " does not belong with the key in " + previous.dict2FileName +
                                 "; the bank in use stays");
    AnswerableLines lines;
    std::string message;
    if (!LoadQuestionBank(previous, lines, message) || lines.count() == 0)
        throw std::runtime_error(previousFile + " holds no question that can be answered; the bank in use stays");
    // Its pictures stayed because it names them; a folder changed by hand may lack one.
    if (const std::string missing = missingPicture(folder, lines.pictures()); !missing.empty())
        throw std::runtime_error(previousFile + " names the picture " + missing + ", which is not in " +
                                 picturesFolderOf(folder) + "; the bank in use stays");

    // One step: the quiz finds the one bank or the other under dict.dat, never none.
    const std::string newestName = BankFolder::PreviousQuestionsName(kept.front().slot);
    if (!hasDict) {
        renameInFolder(lock.fd(), newestName, BankFolder::kQuestionsFile, RENAME_NOREPLACE, bank.questionsFile());
        return;
    }
    renameInFolder(lock.fd(), newestName, BankFolder::kQuestionsFile, RENAME_EXCHANGE, bank.questionsFile());
    // The bank just replaced goes behind the oldest, one exchange at a time, so that the
    // next restore brings back the bank before this one.
    for (std::size_t i = 1; i < kept.size(); ++i)
        renameInFolder(lock.fd(), BankFolder::PreviousQuestionsName(kept[i - 1].slot),
                       BankFolder::PreviousQuestionsName(kept[i].slot), RENAME_EXCHANGE,
                       bank.previousQuestionsFile(kept[i].slot));
}

KeptBanks ReadKeptBanks(const std::string& folder)
{
    KeptBanks banks;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return banks;
    struct stat dict = {};
    const bool hasDict = statDict(fd, dict);
    for (const KeptSlot& kept : keptSlots(fd, hasDict ? &dict : nullptr)) {
        ++banks.count;
        if (!hasDict || isLater(dict.st_mtim, kept.file.st_mtim))
            ++banks.earlier;
    }
    ::close(fd);
    return banks;
}

} // namespace muhe

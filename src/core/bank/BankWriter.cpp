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
#include <fcntl.h>
#include <filesystem>
#include <muhe/BankSecrets.h>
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

void WriteBankFiles(const std::string& folder, const BankFiles& files, PreviousBank previous)
{
    const fs::path base(folder);
    std::error_code error;
    fs::create_directories(base, error);
    if (error)
        throw FileWriteError(folder, error.value());
    const FolderLock lock(folder);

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
    dict.makeLaterThan(latestBankTime(lock.fd()));
    dict.prepare();
    const BankPaths old = bank.files();
    if (folderKey && previous == PreviousBank::Keep && FileExists(old.dictFileName) && BankFilesBelongTogether(old)) {
        makeRoomForKeptBank(lock.fd(), bank);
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

namespace {

// Counts the lines the quiz would ask.
class AnswerableLines final : public BankLineSink
{
public:
    void addLine(std::string_view line) override
    {
        if (CanBeAnswered(line))
            ++m_count;
    }
    std::size_t count() const { return m_count; }

private:
    std::size_t m_count = 0;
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

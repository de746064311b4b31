// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Files that a kill or a power cut leaves whole: the new content is written to a file
// of its own beside the final name, flushed to the disk, and put in place by one
// rename, after which the folder is flushed too. Until the rename the old file stays
// as it was; after it the new one is complete.

#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace muhe {

// The reason a file operation failed, in the words of the one who has to act on it;
// a full disk is named as such.
std::string DescribeFileError(int errorNumber);

// A file that could not be created, written, flushed or put in place.
// what() is "cannot write PATH: REASON".
class FileWriteError final : public std::runtime_error
{
public:
    FileWriteError(const std::string& path, int errorNumber);
    // errorNumber: the system's error behind the reason, 0 for none.
    FileWriteError(const std::string& path, const std::string& reason, int errorNumber = 0);

    const std::string& reason() const { return m_reason; }
    // The system's error number, 0 when the reason is not one (so that a caller
    // tells a full disk by the number, not by the words).
    int errorNumber() const { return m_errorNumber; }

private:
    std::string m_reason;
    int m_errorNumber = 0;
};

// Whether fileName is one of ours in progress beside finalName: "." finalName ".part-"
// and six letters or digits. Only such files are removed as leftovers.
bool IsPartFileOf(std::string_view fileName, std::string_view finalName);

// The new content of one file. The file beside is created new and exclusive, never
// through a link or over a file that is there already, so that nobody can point the
// writing elsewhere; what killed runs left beside the same name is removed first.
class FileReplacement final
{
public:
    // Throws FileWriteError when the folder cannot be opened or the file not created.
    explicit FileReplacement(const std::string& path);
    // A replacement that was not committed is removed, and the old file stays.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Throws FileWriteError.
    void write(std::string_view bytes);

    // Writes what is buffered and flushes the content to the disk, so that what is left
    // to commit cannot run out of space. Throws FileWriteError.
    void prepare();

    // Gives the new content a time of change after `time` when the clock gave it one
    // no later (a coarse clock, or one set back). Throws FileWriteError.
    void makeLaterThan(const timespec& time);

    // Give the new content this group or these rights in place of the old file's, before
    // it goes in place, so that it is never readable by more. A change of group clears
    // the set-group-ID bit: the group goes first. Throw FileWriteError.
    void setGroup(gid_t group);
    void setMode(mode_t mode);
    // Give it this owner (root only; the set-user-ID bit is cleared). Throws FileWriteError.
    void setOwner(uid_t owner);

    // Prepares, renames the file over the final name and flushes the folder. Throws
    // FileWriteError; the old file then stays in place.
    void commit();

    const std::string& path() const { return m_path; }

private:
    void writeAll(std::string_view bytes);
    [[noreturn]] void fail(int errorNumber) const;

    std::string m_path;
    std::string m_name;     // the final name inside the folder
    std::string m_partName; // the file being written, in the same folder
    int m_folder = -1;
    int m_file = -1;
    std::string m_buffer;
    bool m_committed = false;
};

// Gives the file at path a second name beside it, linkName, in place of what had that
// name: a hard link made under a part name and renamed over linkName, then the folder
// flushed. A kill leaves linkName as it was or naming the file, and at worst a part
// name, which the next run removes. Throws FileWriteError naming linkName.
void LinkReplacing(const std::string& path, const std::string& linkName);

// Removes name from the folder of path and flushes the folder; a name that is not
// there is no fault. Throws FileWriteError.
void RemoveFileBeside(const std::string& path, const std::string& name);

} // namespace muhe

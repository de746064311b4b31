// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace muhe {
class FileReplacement;
class FileWriteError;
} // namespace muhe

namespace muhe::tool {

// Where a command writes as it goes: standard output, or the file of --out. A file is
// written beside its name and takes the name only on commit, so that a run that
// fails half way leaves the old file, or none, and never part of an output. A path
// that names something other than a regular file (such as /dev/null) is written to
// directly, since it cannot be replaced.
class CommandOutput
{
public:
    // path: the --out file, or nullptr for the stream.
    CommandOutput(const std::string* path, std::ostream& stream);
    ~CommandOutput();
    CommandOutput(const CommandOutput&) = delete;
    CommandOutput& operator=(const CommandOutput&) = delete;

    // Throws FileWriteError ("cannot write PATH: REASON", with the system's error
    // number) when the file cannot be written; a full disk is named as such.
    void write(std::string_view bytes);

    // Puts a file in place; after a failure nothing of it is left.
    void commit();

    // Whether bytes written so far stay where they went if the command now fails.
    bool keepsWhatWasWritten() const { return m_path.empty() && m_written > 0; }

private:
    void open();
    void writeDirectly(std::string_view bytes);
    void flushDirect();
    [[noreturn]] void fail(int errorNumber) const;
    [[noreturn]] void fail(const FileWriteError& failure) const;

    std::ostream& m_stream;
    std::string m_path; // as given, empty for the stream
    std::unique_ptr<FileReplacement> m_replacement;
    int m_direct = -1; // a pipe or a device, written to in place
    // What goes to m_direct, gathered into writes of a useful size: a line at a time
    // would cost one system call for each line of the bank.
    std::string m_directBuffer;
    bool m_opened = false;
    std::uint64_t m_written = 0;
};

// A file error's reason (common/FileReplacement.h's DescribeFileError) in the
// operator's language.
std::string FileErrorText(int errorNumber);

// FileWriteError's "cannot write PATH: REASON" in the operator's language.
std::string FileWriteErrorText(const FileWriteError& error);

} // namespace muhe::tool

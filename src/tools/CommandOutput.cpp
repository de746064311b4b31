// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "CommandOutput.h"

#include "ToolText.h"
#include "common/FileReplacement.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace muhe::tool {

namespace {

constexpr std::size_t kDirectBufferBytes = 64 * 1024;

} // namespace

CommandOutput::CommandOutput(const std::string* path, std::ostream& stream) : m_stream(stream)
{
    if (path)
        m_path = *path;
}

CommandOutput::~CommandOutput()
{
    if (m_direct < 0)
        return;
    // A command that fails part way leaves on a pipe or a device what it wrote before
    // the fault, as it did before the writes were gathered; a write fault now has no
    // one left to hear of it.
    try {
        flushDirect();
    } catch (const std::runtime_error&) {
    }
    ::close(m_direct);
}

void CommandOutput::fail(int errorNumber) const
{
    throw FileWriteError(m_path, errorNumber);
}

void CommandOutput::fail(const FileWriteError& failure) const
{
    throw FileWriteError(m_path, failure.reason(), failure.errorNumber());
}

// Opened on the first write, so that a command that fails before it has anything to
// write reports that failure rather than a folder it never needed.
void CommandOutput::open()
{
    m_opened = true;
    std::error_code error;
    const fs::file_status status = fs::status(m_path, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        m_direct = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_direct < 0)
            fail(errno);
        return;
    }
    // A link to a file keeps pointing at it: the file it names is replaced.
    std::string target = m_path;
    if (fs::is_symlink(fs::symlink_status(m_path, error)))
        target = fs::weakly_canonical(m_path, error).string();
    try {
        m_replacement = std::make_unique<FileReplacement>(target);
    } catch (const FileWriteError& failure) {
        fail(failure);
    }
}

void CommandOutput::writeDirectly(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_direct, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void CommandOutput::flushDirect()
{
    const std::string pending = std::move(m_directBuffer);
    m_directBuffer.clear();
    writeDirectly(pending);
}

void CommandOutput::write(std::string_view bytes)
{
    m_written += bytes.size();
    if (m_path.empty()) {
        m_stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    if (!m_opened)
        open();
    try {
        if (m_replacement) {
            m_replacement->write(bytes);
        } else {
            m_directBuffer.append(bytes);
            if (m_directBuffer.size() >= kDirectBufferBytes)
                flushDirect();
        }
    } catch (const FileWriteError& failure) {
        fail(failure);
    }
}

void CommandOutput::commit()
{
    if (m_path.empty()) {
        m_stream.flush();
        return;
    }
    if (!m_opened)
        open();
    if (!m_replacement) {
        flushDirect();
        return;
    }
    try {
        m_replacement->commit();
    } catch (const FileWriteError& failure) {
        fail(failure);
    }
}

std::string FileErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return Tr("no space left on the device");
    case EDQUOT:
        return Tr("the disk quota is used up");
    case EACCES:
    case EPERM:
        return Tr("permission denied: check the folder and its rights");
    case EROFS:
        return Tr("the file system is read-only");
    case ENOENT:
        return Tr("the folder does not exist");
    default:
        return DescribeFileError(errorNumber);
    }
}

std::string FileWriteErrorText(const FileWriteError& error)
{
    // The path is what stands between the words the error was made of.
    const std::string_view what = error.what();
    const std::string_view prefix = "cannot write ";
    const std::string suffix = ": " + error.reason();
    if (what.size() < prefix.size() + suffix.size() || what.substr(0, prefix.size()) != prefix ||
        what.substr(what.size() - suffix.size()) != suffix)
        return std::string(what);
    const std::string_view path = what.substr(prefix.size(), what.size() - prefix.size() - suffix.size());
    // A reason of its own (not the system's error in words) stays as it was given.
    const bool systemReason = error.errorNumber() != 0 && error.reason() == DescribeFileError(error.errorNumber());
    return Fill(Tr("cannot write %1: %2"), {path, systemReason ? FileErrorText(error.errorNumber()) : error.reason()});
}

} // namespace muhe::tool

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "CommandOutput.h"

#include <filesystem>
#include <ostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace muhe::tool {

CommandOutput::CommandOutput(const std::string* path, std::ostream& stream) : m_stream(stream)
{
    if (path)
        m_path = *path;
}

CommandOutput::~CommandOutput()
{
    if (m_opened && !m_committed && m_writePath != m_targetPath) {
        m_file.close();
        std::error_code ignored;
        fs::remove(m_writePath, ignored);
    }
}

void CommandOutput::fail()
{
    throw std::runtime_error("cannot write " + m_path + ": check the folder and its rights");
}

// Opened on the first write, so that a command that fails before it has anything to
// write reports that failure rather than a folder it never needed.
void CommandOutput::open()
{
    std::error_code error;
    const fs::file_status status = fs::status(m_path, error);
    m_opened = true;
    m_targetPath = m_path;
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        m_writePath = m_path;
    } else {
        // A link to a file keeps pointing at it: the file it names is replaced.
        if (fs::is_symlink(fs::symlink_status(m_path, error)))
            m_targetPath = fs::weakly_canonical(m_path, error).string();
        m_writePath = m_targetPath + ".part";
    }
    m_file.open(m_writePath, std::ios::binary | std::ios::trunc);
    if (!m_file)
        fail();
    // A file that is replaced keeps its rights.
    if (m_writePath != m_targetPath && fs::exists(status))
        fs::permissions(m_writePath, status.permissions(), error);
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
    m_file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!m_file)
        fail();
}

void CommandOutput::commit()
{
    if (m_path.empty()) {
        m_stream.flush();
        return;
    }
    if (!m_opened)
        open();
    m_file.close();
    if (!m_file)
        fail();
    if (m_writePath != m_targetPath) {
        std::error_code error;
        fs::rename(m_writePath, m_targetPath, error);
        if (error)
            fail();
    }
    m_committed = true;
}

} // namespace muhe::tool

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A file on a stick opened by the quiz itself, as the kiosk user, for the bank
// update step: the step then gets the open file, never a path to resolve with
// rights of its own, so only what the kiosk user may read can be packed.

#include "stick/BankToolOutput.h"

#include <QString>

namespace muhe::app {

// An open descriptor, closed with the object.
class OpenFile
{
public:
    OpenFile() = default;
    explicit OpenFile(int descriptor) : m_descriptor(descriptor) {}
    OpenFile(OpenFile&& other) noexcept : m_descriptor(other.release()) {}
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    int descriptor() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }
    int release();

private:
    int m_descriptor = -1;
};

struct StickFileOpening
{
    OpenFile file;
    // The file's folder as a reference (O_PATH), where the pictures a CSV or a text
    // names lie: open exactly when the file is.
    OpenFile folder;
    UpdateError error = UpdateError::Failed; // when the file is not open
    QString detail;
};

// How the name is looked up below the folder: by openat2 in one call, or a part at a
// time with the same rules where the kernel or a seccomp filter lacks openat2.
enum class StickLookup { Openat2, PartByPart };

// Opens file for reading, which must lie below stickFolder, the stick's mount point.
// It is looked up from that folder only: no "..", no link on the way or at its end,
// no other file system mounted below it. Only a regular file is opened; a FIFO or a
// device is refused before it is. The kernel refuses what this user may not read.
// The file's folder is looked up by the same rules and opened as a reference.
StickFileOpening OpenStickFile(const QString& stickFolder, const QString& file,
                               StickLookup lookup = StickLookup::Openat2);

} // namespace muhe::app

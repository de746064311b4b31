// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Pictures.h"

#include "ImportText.h"
#include "Utf8.h"
#include "common/Descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace muhe::import {

namespace {

PictureBytes refused(std::string error, std::string suggestion = {})
{
    PictureBytes result;
    result.error = std::move(error);
    result.suggestion = std::move(suggestion);
    return result;
}

std::string quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

// The path's folders and file, split at '/' and '\', "." and empty ones left out.
std::vector<std::string> componentsOf(std::string_view name)
{
    std::vector<std::string> components;
    std::string current;
    for (const char c : name) {
        if (c == '/' || c == '\\') {
            if (!current.empty() && current != ".")
                components.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty() && current != ".")
        components.push_back(current);
    return components;
}

bool isWebAddress(std::string_view name)
{
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return true;
}

} // namespace

PictureBytes ReadPictureBeside(const std::optional<std::string>& folder, std::string_view name, std::uint64_t maxBytes,
                               int folderDescriptor)
{
    const std::string shown = quoted(name);
    if (!folder && folderDescriptor < 0)
        return refused(Fill(Tr("the input was read from an open file whose folder is not known, so the picture %1 "
                               "beside it cannot be found"),
                            {shown}),
                       Tr("give the input by its path, with its pictures in its folder"));
    const bool driveLetter = name.size() >= 2 && name[1] == ':' &&
                             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (!name.empty() && (name.front() == '/' || name.front() == '\\' || driveLetter))
        return refused(Fill(Tr("the picture %1 is named by a full path; a picture is read only from the input's "
                               "folder, so that the folder can be copied with its pictures"),
                            {shown}),
                       Tr("name it from the input's folder, as pictures/sign.jpg"));
    if (isWebAddress(name))
        return refused(Fill(Tr("the picture %1 is an address on the web, which is not fetched"), {shown}),
                       Tr("save the picture beside the input and name its file"));
    const std::vector<std::string> components = componentsOf(name);
    if (components.empty())
        return refused(Fill(Tr("the picture %1 names no file"), {shown}));
    for (const std::string& component : components) {
        if (component == "..")
            return refused(Fill(Tr("the picture %1 lies outside the input's folder (\"..\")"), {shown}),
                           Tr("put the picture in the input's folder or a folder below it"));
    }

    // A descriptor from the caller is opened again as "." below it: the folder itself,
    // readable here whether it came as O_PATH or not, and the caller's left as it was.
    Descriptor directory(folder ? ::open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                : ::openat(folderDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status
    {};
    if (!directory.valid() || ::fstat(directory.get(), &status) != 0)
        return refused(
            Fill(Tr("the input's folder cannot be opened to read the picture %1: %2"), {shown, std::strerror(errno)}));
    const dev_t device = status.st_dev;
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        Descriptor next(
            ::openat(directory.get(), components[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            const int error = errno;
            if (error == ENOENT)
                return refused(Fill(Tr("the picture %1 is missing: the input's folder has no folder %2"),
                                    {shown, quoted(components[i])}),
                               Tr("put the picture there, or correct its name (capitals count)"));
            if (error == ELOOP || error == ENOTDIR)
                return refused(
                    Fill(Tr("the picture %1 is reached through %2, which is a link or no folder; pictures are "
                            "read only from folders below the input's"),
                         {shown, quoted(components[i])}),
                    Tr("copy the picture itself into the input's folder"));
            return refused(Fill(Tr("the picture %1 cannot be read: %2"), {shown, std::strerror(error)}));
        }
        if (::fstat(next.get(), &status) != 0 || status.st_dev != device)
            return refused(Fill(Tr("the picture %1 lies on another drive than the input"), {shown}),
                           Tr("copy the picture into the input's folder"));
        directory = std::move(next);
    }
    // O_NONBLOCK: a FIFO put in the picture's place does not hang the read.
    Descriptor file(
        ::openat(directory.get(), components.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        const int error = errno;
        if (error == ENOENT)
            return refused(Fill(Tr("the picture %1 is missing from the input's folder"), {shown}),
                           Tr("put the picture beside the input, or correct its name (capitals count)"));
        if (error == ELOOP)
            return refused(Fill(Tr("the picture %1 is a symbolic link; pictures are read only as files in the input's "
                                   "folder"),
                                {shown}),
                           Tr("copy the picture itself into the input's folder"));
        return refused(Fill(Tr("the picture %1 cannot be read: %2"), {shown, std::strerror(error)}));
    }
    if (::fstat(file.get(), &status) != 0)
        return refused(Fill(Tr("the picture %1 cannot be read: %2"), {shown, std::strerror(errno)}));
    if (!S_ISREG(status.st_mode))
        return refused(Fill(Tr("the picture %1 is not a file"), {shown}));
    if (status.st_dev != device)
        return refused(Fill(Tr("the picture %1 lies on another drive than the input"), {shown}),
                       Tr("copy the picture into the input's folder"));
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
        return refused(Fill(Tr("the picture %1 holds %2, more than the %3 a picture may hold"),
                            {shown, SizeText(static_cast<std::uint64_t>(status.st_size)), SizeText(maxBytes)}),
                       Tr("save the picture smaller (a screen shows at most 3840 x 2160 pixels)"));
    PictureBytes result;
    result.bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    // A file that grows while it is read stops at the limit all the same.
    for (;;) {
        if (done == result.bytes.size()) {
            if (done >= maxBytes + 1)
                break;
            result.bytes.resize(std::min<std::uint64_t>(maxBytes + 1, done + 65536));
        }
        const ssize_t got = ::read(file.get(), result.bytes.data() + done, result.bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refused(Fill(Tr("the picture %1 cannot be read: %2"), {shown, std::strerror(errno)}));
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    result.bytes.resize(done);
    if (done > maxBytes)
        return refused(
            Fill(Tr("the picture %1 holds more than the %2 a picture may hold"), {shown, SizeText(maxBytes)}),
            Tr("save the picture smaller (a screen shows at most 3840 x 2160 pixels)"));
    return result;
}

void ReportUnusedPicture(MessageLog& log, const RowPicture& picture, const std::string& why)
{
    log.Add(picture.place, Level::Warning, "picture-unused",
            Fill(why, {picture.name.empty() ? picture.what : Fill(Tr("%1 (%2)"), {picture.what, picture.name})}),
            Tr("move it onto its question's row, or delete it"));
}

void TakePicture(SourcePlace place, const std::string& name, PictureBytes&& bytes, SourceRecord& record,
                 MessageLog& log)
{
    if (bytes.error.empty()) {
        record.picture = SourcePicture{place, name, std::move(bytes.bytes)};
        return;
    }
    // At the record's line, so that the record counts as faulty; the text says where.
    std::string where;
    if (place.line != record.place.line) {
        where = Fill(Tr(" (line %1)"), {std::to_string(place.line)});
        place = record.place;
    }
    log.Add(place, Level::Error, "picture-not-read", bytes.error + where, bytes.suggestion);
}

void TakeNamedPicture(const Field& name, SourceRecord& record, const ReadOptions& options, MessageLog& log)
{
    const std::string file(TrimBlanks(name.text, true));
    TakePicture(name.start, file,
                ReadPictureBeside(options.folder, file, options.limits.pictureBytes, options.folderDescriptor), record,
                log);
}

} // namespace muhe::import

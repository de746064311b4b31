// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/SettingsWriter.h"

#include "common/FileReplacement.h"
#include "common/Files.h"
#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace muhe {

namespace {

constexpr std::string_view kSection = "system";
constexpr std::string_view kHashPrefix = "$argon2id$";
// Far above any settings file; a larger one is not the operator's.
constexpr std::uint64_t kMaxSettingsBytes = 1 << 20;

// The file's bytes; empty when there is no file. Anything else that stops the read
// ends the write, so that a file that is there is never replaced unread.
std::string ReadCurrent(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        if (errno == ENOENT)
            return {};
        throw SettingsReadError("cannot read " + path + ": " + DescribeFileError(errno));
    }
    ::close(file);
    std::optional<std::string> content = ReadWholeFile(path, kMaxSettingsBytes);
    if (!content)
        throw SettingsReadError("cannot read " + path + ": not a file of settings, or larger than 1 MiB");
    return std::move(*content);
}

} // namespace

void WriteOperatorSettings(const std::string& path, const std::vector<std::pair<std::string, std::string>>& values,
                           const SettingsAccess& access)
{
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& [key, value] : values) {
        const std::string name = SettingKeyName(key);
        if (name.empty())
            throw SettingValueError("no setting is called " + key);
        if (name == "pass" && value.compare(0, kHashPrefix.size(), kHashPrefix) != 0)
            throw SettingValueError("pass takes a password's hash (muhe-bank hash-password), not a password");
        if (!IsSettingValue(name, value))
            throw SettingValueError("the quiz does not take " + name + "=" + (name == "pass" ? "..." : value));
        named.emplace_back(name, value);
    }

    const std::string content = SetIniValues(ReadCurrent(path), kSection, named);
    // Blanks or quotes around a value, or a line end in it, would read back otherwise.
    const IniFile written = IniFile::FromBytes(content);
    for (const auto& [name, value] : named) {
        if (written.Read(kSection, name) != value)
            throw SettingValueError("the value of " + name + " would not read back as written");
    }

    FileReplacement replacement(path);
    replacement.write(content);
    if (access.group)
        replacement.setGroup(*access.group);
    if (access.mode)
        replacement.setMode(*access.mode);
    replacement.commit();
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/SettingsWriter.h"

#include "common/FileReplacement.h"
#include "common/Files.h"
#include "common/Gb2312.h"
#include "quiz/Scoring.h"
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

// Sets the values in section of the file at path, checks that they read back as
// given, and puts the new file in place.
void WriteIniValues(const std::string& path, std::string_view section,
                    const std::vector<std::pair<std::string, std::string>>& named, const SettingsAccess& access,
                    const std::string& what)
{
    const std::string content = SetIniValues(ReadCurrent(path), section, named);
    // Blanks or quotes around a value, or a line end in it, would read back otherwise.
    const IniFile written = IniFile::FromBytes(content);
    for (const auto& [name, value] : named) {
        if (written.Read(section, name) != value)
            throw SettingValueError("the value of " + (what + name) + " would not read back as written");
    }

    FileReplacement replacement(path);
    replacement.write(content);
    if (access.owner)
        replacement.setOwner(*access.owner);
    if (access.group)
        replacement.setGroup(*access.group);
    if (access.mode)
        replacement.setMode(*access.mode);
    replacement.commit();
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
    WriteIniValues(path, kSection, named, access, "");
}

void WriteScoreComments(const std::string& path, const std::vector<std::pair<int32_t, std::string>>& comments,
                        const SettingsAccess& access)
{
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& [band, text] : comments) {
        if (band < 0 || band > 100 || band % 10 != 0)
            throw SettingValueError("no score band is called " + std::to_string(band) + " (0, 10, ... 100)");
        const std::string key = DescriptionKey(band);
        try {
            CheckGbk(text);
        } catch (const EncodingError& error) {
            throw SettingValueError("the comment for " + key + " is not GBK text: " + error.problem());
        }
        if (text.find_first_of("\r\n") != std::string::npos)
            throw SettingValueError("the comment for " + key + " has a line end; a comment is one line");
        if (text.size() > IniFile::kMaxValueBytes)
            throw SettingValueError("the comment for " + key + " is longer than " +
                                    std::to_string(IniFile::kMaxValueBytes) + " bytes");
        named.emplace_back(key, text);
    }
    WriteIniValues(path, kCommentSection, named, access, "comment ");
}

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace muhe {

// A value the settings writer does not put into the file; what() says why.
class SettingValueError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A settings file that is there but cannot be read: it is never written over.
class SettingsReadError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the new file is given in place of the old file's rights, group and owner.
struct SettingsAccess
{
    std::optional<mode_t> mode;
    std::optional<gid_t> group;
    std::optional<uid_t> owner; // root only
};

// Sets keys of the operator's settings file (section "system") to values that the
// quiz then reads exactly so (LoadOperatorSettings), keeping every other byte: the
// file's GB2312 text, its other keys and sections, its comments, byte order mark and
// line ends (SetIniValues). A missing file is created. The new file replaces the old
// one whole (FileReplacement): a kill or a power cut leaves one or the other.
// Each key must be one of the settings' and its value one the quiz takes; "pass" takes
// only an Argon2id hash string, never a password as such. Throws SettingValueError
// before anything is written, SettingsReadError, or FileWriteError.
void WriteOperatorSettings(const std::string& path, const std::vector<std::pair<std::string, std::string>>& values,
                           const SettingsAccess& access = {});

// Sets comments of the comment file (data/config.ini beside the quiz), as the quiz then
// reads them (DescriptionFor): each pair is a score band (0, 10, … 100) and its text in
// code page 936, which goes in as key "0" … "100" of section "description". Every
// other byte stays, a missing file is created, and the new file replaces the old one
// whole, as above. A text is one line of GBK (GB2312 and the double-byte codes beyond
// it, such as 镕; CheckGbk), at most IniFile::kMaxValueBytes bytes, without blanks or
// quotes around it, and may be empty. Throws SettingValueError before anything is
// written, SettingsReadError, or FileWriteError.
void WriteScoreComments(const std::string& path, const std::vector<std::pair<int32_t, std::string>>& comments,
                        const SettingsAccess& access = {});

} // namespace muhe

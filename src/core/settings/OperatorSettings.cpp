// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "OperatorSettings.h"

#include "IniFile.h"
#include "common/Text.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace muhe {

namespace {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

constexpr std::string_view kSection = "system";

// One key of the settings file: the member its value goes to (whose starting value
// in OperatorSettings is the key's default), what text it takes with its range
// (nullopt: a value it does not take), and how the log writes a value.
template <typename T> struct SettingKey
{
    std::string_view name;
    T OperatorSettings::*member;
    std::optional<T> (*parse)(std::string_view text);
    std::string (*show)(const T& value);
};

std::optional<int32_t> ParseTestCount(std::string_view text)
{
    // A test of no questions shows an empty quiz screen that takes no answer.
    const std::optional<int32_t> count = ParseInt32(text);
    if (!count || *count < 1)
        return std::nullopt;
    return count;
}

std::optional<bool> ParseFlag(std::string_view text)
{
    if (text == "1")
        return true;
    if (text == "0")
        return false;
    return std::nullopt;
}

std::optional<std::string> ParseAnyText(std::string_view text)
{
    return std::string(text);
}

std::optional<int32_t> ParseIdle(std::string_view text)
{
    // Below 5 s a visitor could not read a question before it went away; a value
    // out of range is a typing error, not a wish for a different limit.
    const std::optional<int32_t> seconds = ParseInt32(text);
    if (!seconds || (*seconds != 0 && (*seconds < kMinIdleSeconds || *seconds > kMaxIdleSeconds)))
        return std::nullopt;
    return seconds;
}

std::optional<int32_t> ParsePassMark(std::string_view text)
{
    const std::optional<int32_t> mark = ParseInt32(text);
    if (!mark || *mark < 0 || *mark > kMaxPassMark)
        return std::nullopt;
    return mark;
}

std::optional<int32_t> ParseAnswerSeconds(std::string_view text)
{
    // Under 5 s nobody reads a question, let alone answers it; more than ten minutes is
    // a typing error (the idle return comes long before).
    const std::optional<int32_t> seconds = ParseInt32(text);
    if (!seconds || (*seconds != 0 && (*seconds < kMinAnswerSeconds || *seconds > kMaxAnswerSeconds)))
        return std::nullopt;
    return seconds;
}

std::string ShowNumber(const int32_t& value)
{
    return std::to_string(value);
}

std::string ShowFlag(const bool& value)
{
    return value ? "1" : "0";
}

std::string ShowText(const std::string&)
{
    // Never logged: "pass" takes every text, and the log is no place for it.
    return {};
}

std::string ShowZoom(const ZoomSetting& zoom)
{
    return zoom.automatic ? "auto" : std::to_string(zoom.percent);
}

// The settings file's keys.
constexpr auto kKeys = std::make_tuple(
    SettingKey<int32_t>{"testcount", &OperatorSettings::testCount, ParseTestCount, ShowNumber},
    SettingKey<bool>{"EnterNeedPass", &OperatorSettings::enterPassOn, ParseFlag, ShowFlag},
    SettingKey<bool>{"QuitNeedPass", &OperatorSettings::quitPassOn, ParseFlag, ShowFlag},
    SettingKey<std::string>{"pass", &OperatorSettings::sysPass, ParseAnyText, ShowText},
    SettingKey<int32_t>{"idle", &OperatorSettings::idleSeconds, ParseIdle, ShowNumber},
    SettingKey<ZoomSetting>{"zoom", &OperatorSettings::zoom, ParseZoomValue, ShowZoom},
    SettingKey<int32_t>{"passmark", &OperatorSettings::passMark, ParsePassMark, ShowNumber},
    SettingKey<int32_t>{"answerseconds", &OperatorSettings::answerSeconds, ParseAnswerSeconds, ShowNumber});

template <typename T>
void ReadKey(const IniFile& file, const SettingKey<T>& key, const OperatorSettings& defaults,
             OperatorSettings& settings, std::vector<RejectedSetting>& rejected)
{
    T& value = settings.*key.member;
    value = defaults.*key.member;
    const std::optional<std::string> text = file.Read(kSection, key.name);
    if (!text || text->empty())
        return;
    if (std::optional<T> parsed = key.parse(*text)) {
        value = std::move(*parsed);
        return;
    }
    rejected.push_back({std::string(key.name), *text, key.show(value)});
}

} // namespace

std::string SettingsFilePath(const std::string& windowsDir)
{
    std::string path = windowsDir;
    if (path.empty() || path.back() != kPathSeparator)
        path += kPathSeparator;
    return path + "ThSysOption.dat";
}

int32_t ParseIdleSeconds(std::string_view text)
{
    return ParseIdle(text).value_or(kDefaultIdleSeconds);
}

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Key names are ASCII: the table's, matched as the reader matches them.
bool sameKey(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

} // namespace

bool IsSettingValue(std::string_view key, std::string_view text)
{
    bool taken = false;
    std::apply(
        [&](const auto&... entry) {
            ((taken = taken || (sameKey(entry.name, key) && !text.empty() && entry.parse(text))), ...);
        },
        kKeys);
    return taken;
}

std::string SettingKeyName(std::string_view key)
{
    std::string name;
    std::apply([&](const auto&... entry) { ((name = sameKey(entry.name, key) ? std::string(entry.name) : name), ...); },
               kKeys);
    return name;
}

std::vector<RejectedSetting> ReadOperatorSettings(const IniFile& file, OperatorSettings& settings)
{
    const OperatorSettings defaults;
    std::vector<RejectedSetting> rejected;
    std::apply([&](const auto&... key) { (ReadKey(file, key, defaults, settings, rejected), ...); }, kKeys);
    return rejected;
}

bool IsExamSettingKey(std::string_view key)
{
    return sameKey(key, "passmark") || sameKey(key, "answerseconds");
}

bool ReadExamSettings(const std::string& path, LoadedSettings& loaded)
{
    const std::optional<IniFile> file = IniFile::Load(path);
    if (!file)
        return false;
    // The settings file's values stand where the exam file says nothing.
    const OperatorSettings before = loaded.values;
    std::apply(
        [&](const auto&... key) {
            ((IsExamSettingKey(key.name) ? ReadKey(*file, key, before, loaded.values, loaded.rejected) : void()), ...);
        },
        kKeys);
    return true;
}

LoadedSettings LoadOperatorSettings(const std::string& path)
{
    LoadedSettings loaded;
    loaded.path = path;
    if (const std::optional<IniFile> file = IniFile::Load(path)) {
        loaded.fileFound = true;
        loaded.rejected = ReadOperatorSettings(*file, loaded.values);
    }
    return loaded;
}

std::string DescribeRejection(const RejectedSetting& rejected)
{
    return "setting " + rejected.key + "=" + rejected.text + " not taken, " + rejected.used + " used";
}

} // namespace muhe

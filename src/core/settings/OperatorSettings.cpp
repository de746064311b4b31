// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "OperatorSettings.h"

#include "IniFile.h"
#include "common/Text.h"

namespace muhe {

namespace {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

constexpr std::string_view kSection = "system";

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
    // Below 5 s a visitor could not read a question before it went away; a value
    // out of range is a typing error, not a wish for a different limit.
    const int32_t seconds = ToInt32(text, kDefaultIdleSeconds);
    if (seconds == 0 || (seconds >= kMinIdleSeconds && seconds <= kMaxIdleSeconds))
        return seconds;
    return kDefaultIdleSeconds;
}

void ReadOperatorSettings(const IniFile& file, OperatorSettings& settings)
{
    settings.testCount = ToInt32(file.ReadString(kSection, "testcount", "10"), 10);
    settings.enterPassOn = file.ReadString(kSection, "EnterNeedPass", "0") == "1";
    settings.quitPassOn = file.ReadString(kSection, "QuitNeedPass", "0") == "1";
    settings.sysPass = file.ReadString(kSection, "pass", "");
    settings.idleSeconds = ParseIdleSeconds(file.ReadString(kSection, "idle", ""));
    settings.zoom = ParseZoom(file.ReadString(kSection, "zoom", "auto"));
}

} // namespace muhe

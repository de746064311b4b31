// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "Zoom.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace muhe {

class IniFile;

// The operator's choices from ThSysOption.dat; the members start at the values
// that hold when the file or a key is missing.
inline constexpr int32_t kDefaultIdleSeconds = 120;
inline constexpr int32_t kMinIdleSeconds = 5;
inline constexpr int32_t kMaxIdleSeconds = 3600;

struct OperatorSettings
{
    int32_t testCount = 10;                    // questions per test, used unchanged (no range)
    bool enterPassOn = false;                  // Ctrl+S asks for the password
    bool quitPassOn = false;                   // closing the main window asks for the password
    std::string sysPass;                       // plain text, or an Argon2id hash string
    int32_t idleSeconds = kDefaultIdleSeconds; // back to the start screen after this long untouched; 0 is off
    ZoomSetting zoom{};                        // read before the first window exists; see Zoom.h
};

// windowsDir, the platform's path separator unless it already ends in one, then
// "ThSysOption.dat". An empty folder gives a path at the file system's root.
std::string SettingsFilePath(const std::string& windowsDir);

// The idle time a value of "idle" gives: 0 (off) or kMinIdleSeconds..kMaxIdleSeconds
// as written; anything else, a missing key included, gives kDefaultIdleSeconds.
int32_t ParseIdleSeconds(std::string_view text);

// Reads the section "system": "testcount" as a signed 32-bit number (10 when it is
// not one), "EnterNeedPass" and "QuitNeedPass" (on exactly when "1"), "pass",
// "idle" (ParseIdleSeconds) and "zoom" (ParseZoom).
void ReadOperatorSettings(const IniFile& file, OperatorSettings& settings);

} // namespace muhe

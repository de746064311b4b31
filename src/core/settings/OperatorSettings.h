// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "Zoom.h"

#include <cstdint>
#include <string>

namespace muhe {

class IniFile;

// The operator's choices from ThSysOption.dat; the members start at the values
// that hold when the file or a key is missing.
struct OperatorSettings
{
    int32_t testCount = 10;   // questions per test, used unchanged (no range)
    bool enterPassOn = false; // Ctrl+S asks for the password
    bool quitPassOn = false;  // closing the main window asks for the password
    std::string sysPass;      // plain text, or an Argon2id hash string
    ZoomSetting zoom{};       // read before the first window exists; see Zoom.h
};

// windowsDir, the platform's path separator unless it already ends in one, then
// "ThSysOption.dat". An empty folder gives a path at the file system's root.
std::string SettingsFilePath(const std::string& windowsDir);

// Reads the section "system": "testcount" as a signed 32-bit number (10 when it is
// not one), "EnterNeedPass" and "QuitNeedPass" (on exactly when "1"), "pass",
// "zoom" (ParseZoom).
void ReadOperatorSettings(const IniFile& file, OperatorSettings& settings);

} // namespace muhe

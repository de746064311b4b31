// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "Zoom.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace muhe {

class IniFile;

inline constexpr int32_t kDefaultTestCount = 10;
inline constexpr int32_t kDefaultIdleSeconds = 120;
inline constexpr int32_t kMinIdleSeconds = 5;
inline constexpr int32_t kMaxIdleSeconds = 3600;
inline constexpr int32_t kDefaultPassMark = 60;
inline constexpr int32_t kMaxPassMark = 100;
// The time to answer one question: off (0) or kMinAnswerSeconds..kMaxAnswerSeconds.
inline constexpr int32_t kMinAnswerSeconds = 5;
inline constexpr int32_t kMaxAnswerSeconds = 600;

// The operator's choices from ThSysOption.dat, section "system". The members start
// at their defaults, the values that hold when the file or a key is missing; each
// key's name, member, parse with its range and log form stand in one table
// (OperatorSettings.cpp).
struct OperatorSettings
{
    int32_t testCount = kDefaultTestCount;     // "testcount": questions per test, at least 1
    bool enterPassOn = false;                  // "EnterNeedPass": Ctrl+S asks for the password
    bool quitPassOn = false;                   // "QuitNeedPass": closing the main window asks for it
    std::string sysPass;                       // "pass": plain text, or an Argon2id hash string
    int32_t idleSeconds = kDefaultIdleSeconds; // "idle": back to the start screen after this long; 0 is off
    ZoomSetting zoom{};                        // "zoom": read before the first window exists; see Zoom.h
    int32_t passMark = kDefaultPassMark;       // "passmark": a test passes with this score or more, 0..100
    int32_t answerSeconds = 0;                 // "answerseconds": the time for each question; 0 is no limit
};

// A value the settings did not take: the key, the text as the file has it and,
// written as the file would write it, the value used instead.
struct RejectedSetting
{
    std::string key;
    std::string text;
    std::string used;
};

// What start-up reads of the settings file, once.
struct LoadedSettings
{
    std::string path;
    bool fileFound = false;
    OperatorSettings values;
    std::vector<RejectedSetting> rejected;
};

// windowsDir, the platform's path separator unless it already ends in one, then
// "ThSysOption.dat". An empty folder gives a path at the file system's root.
std::string SettingsFilePath(const std::string& windowsDir);

// The idle time a value of "idle" gives: 0 (off) or kMinIdleSeconds..kMaxIdleSeconds
// as written; anything else, a missing key included, gives kDefaultIdleSeconds.
int32_t ParseIdleSeconds(std::string_view text);

// Reads every key of the table. A key that is missing or empty gets its default
// silently; a value the key does not take gets the default too and is returned:
// "testcount" a whole number from 1 up, "EnterNeedPass" and "QuitNeedPass" "1"
// (on) or "0", "idle" as ParseIdleSeconds takes it, "zoom" as ParseZoom takes it,
// "passmark" a whole number 0..100, "answerseconds" 0 or kMinAnswerSeconds..
// kMaxAnswerSeconds; "pass" takes any text.
std::vector<RejectedSetting> ReadOperatorSettings(const IniFile& file, OperatorSettings& settings);

// Whether key is one of the table's (its name as the table writes it, in any case) and
// text a value of it that ReadOperatorSettings takes as written, not as a default:
// not empty, and in range.
bool IsSettingValue(std::string_view key, std::string_view text);

// The table's spelling of key ("quitneedpass" gives "QuitNeedPass"); empty for a
// key the settings do not have.
std::string SettingKeyName(std::string_view key);

// The settings file at path, read once: the defaults when it is missing or unreadable.
LoadedSettings LoadOperatorSettings(const std::string& path);

// The kiosk's exam settings file: the pass mark and the time for each question, kept in
// the bank folder (beside config.ini) by its owner, the bank update step, because the
// kiosk session can write neither /etc/ThSysOption.dat nor that folder itself. It is
// an INI file like the settings file, section "system", keys "passmark" and
// "answerseconds" only, written with WriteOperatorSettings.
inline constexpr std::string_view kExamSettingsFileName = "exam.ini";

// Whether key (in any case) is one of the exam settings file's: passmark, answerseconds.
bool IsExamSettingKey(std::string_view key);

// Reads the exam settings file at path over loaded, for its two keys only: a key the
// file gives and the table takes replaces the settings file's value; a missing or empty
// one leaves it; a value not taken leaves it and is added to loaded.rejected. A missing
// or unreadable file changes nothing. Returns whether the file was read.
bool ReadExamSettings(const std::string& path, LoadedSettings& loaded);

// One line for the log: "setting testcount=0 not taken, 10 used".
std::string DescribeRejection(const RejectedSetting& rejected);

} // namespace muhe

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "bank/BankLoader.h"

#include <string>

namespace muhe {

// A folder that holds a bank: the questions in dict.dat, the key in dict2.dat.
// Banks copied from other systems may arrive as DATA/DICT.DAT, so an existing file
// is found ignoring case when the exact name is missing.
class BankFolder final
{
public:
    static constexpr const char* kQuestionsFile = "dict.dat";
    static constexpr const char* kKeyFile = "dict2.dat";
    // The banks that the last packs with --keep-previous replaced, under the same key,
    // newest first: dict.dat.previous, dict.dat.previous.2, dict.dat.previous.3.
    static constexpr const char* kPreviousQuestionsFile = "dict.dat.previous";
    static constexpr int kKeptBanks = 3;
    // The name of kept bank `slot` (0 is the newest), for slot below kKeptBanks.
    static std::string PreviousQuestionsName(int slot);

    explicit BankFolder(const std::string& folder);
    // The bank the quiz loads: the folder "data" beside the program, whose name is
    // matched ignoring case too. programFolder ends in the path separator.
    static BankFolder BesideProgram(const std::string& programFolder);

    // The two files as they are found there (the exact names when missing).
    BankPaths files() const;
    // Where a new questions file or key file of this folder is written: the exact names.
    std::string questionsFile() const { return m_base + m_below + kQuestionsFile; }
    std::string keyFile() const { return m_base + m_below + kKeyFile; }
    std::string previousQuestionsFile(int slot = 0) const { return m_base + m_below + PreviousQuestionsName(slot); }

private:
    BankFolder(std::string base, std::string below);

    std::string m_base;  // ends in the path separator
    std::string m_below; // "" or "data/"
};

} // namespace muhe

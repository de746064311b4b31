// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankFolder.h"

#include "common/Files.h"

#include <filesystem>
#include <string>
#include <utility>

namespace muhe {

// Appending an empty element makes the path end in the separator, as m_base requires. No subfolder
// is used here.
BankFolder::BankFolder(const std::string& folder) : BankFolder((std::filesystem::path(folder) / "").string(), {}) {}

BankFolder::BankFolder(std::string base, std::string below) : m_base(std::move(base)), m_below(std::move(below)) {}

BankFolder BankFolder::BesideProgram(const std::string& programFolder)
{
    return BankFolder(programFolder, "data/");
}

std::string BankFolder::PreviousQuestionsName(int slot)
{
    std::string name = kPreviousQuestionsFile;
    // Slot 0 keeps the plain name. Slot 1 gives ".2" and slot 2 gives ".3". A negative slot also
    // keeps the plain name.
    if (slot > 0)
        name += "." + std::to_string(slot + 1);
    return name;
}

BankPaths BankFolder::files() const
{
    // Both names are resolved against the same base and subfolder.
    return BankPaths{ResolveAppFile(m_base, m_below + kQuestionsFile), ResolveAppFile(m_base, m_below + kKeyFile)};
}

} // namespace muhe

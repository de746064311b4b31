// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "muhe/BankSecrets.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace muhe {

struct ContainerItem
{
    std::string section;
    std::string item;
    std::string payload;
};

// The bytes of a container file holding the items in order, each header and each
// payload scrambled as a unit of its own. Names longer than 36 bytes raise
// std::invalid_argument; so does a payload longer than a signed 32-bit length holds.
std::string BuildContainer(const std::vector<ContainerItem>& items, std::string_view key = secrets::kContainerKey);

// One scrambled 80-byte header with whatever tag and length are given, so that damaged
// containers can be put together. Names longer than 36 bytes raise std::invalid_argument.
std::string BuildItemHeader(int32_t tag, std::string_view section, std::string_view item, int32_t length,
                            std::string_view key = secrets::kContainerKey);

// A payload (or any unit) scrambled as a unit of its own.
std::string ScrambleUnit(std::string bytes, std::string_view key = secrets::kContainerKey);

} // namespace muhe

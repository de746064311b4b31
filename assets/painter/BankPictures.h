// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "Pictures.h"

#include <vector>

namespace muhe::art {

// The pictures of the sample bank's picture questions, drawn as an operator would
// photograph or draw them: plain opaque pictures at one scale, which muhe-bank reads
// and stores like any other. Each name is a file beside the sample bank text.
const std::vector<Picture>& BankPictures();

} // namespace muhe::art

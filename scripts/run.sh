#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Sets everything up, builds, and starts the quiz on the built-in sample bank.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMUHE_BUILD_TESTS=OFF
cmake --build build --parallel "$(nproc)" --target muhe-quiz
exec build/bin/muhe-quiz

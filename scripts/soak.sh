#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Soak run: plays 1,000 tests (or the number given) by synthetic clicks on Qt's
# offscreen platform, the feedback and idle timing on a stepped tick counter, and
# prints the peak memory after the first 50 tests and after all of them. Exits 2
# when the growth reaches 5 %.
set -euo pipefail
cd "$(dirname "$0")/.."
tests="${1:-1000}"

export QT_QPA_PLATFORM=offscreen
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUHE_BUILD_TESTS=ON >/dev/null
cmake --build build --parallel "$(nproc)" --target soak_quiz
start=$(date +%s)
build/tests/soak_quiz "$tests"
echo "time: $(($(date +%s) - start)) s"

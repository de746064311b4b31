#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Sets everything up, builds, and runs every test: the format and clang-tidy
# checks, a short run of each fuzz target under AddressSanitizer and UBSan, then
# the unit and GUI tests (on Qt's offscreen platform: no display or sound device needed),
# then the Debian package's test (a fresh Debian root, the quiz under Xvfb there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The package test's Debian root and downloads need the network, not the build: they
# are made while the rest runs.
# It needs root (debootstrap, chroot, mounts), as setup.sh does for apt-get.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
mkdir -p build
"${as_root[@]}" bash scripts/package-test.sh --prepare build >build/package-test-prepare.log 2>&1 &
prepare=$!
bash scripts/lint.sh

export QT_QPA_PLATFORM=offscreen
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUHE_BUILD_TESTS=ON -DMUHE_BUILD_BENCH=ON
cmake --build build --parallel "$(nproc)"

bash scripts/fuzz.sh "${MUHE_FUZZ_SECONDS:-20}"

ctest --test-dir build --output-on-failure --timeout 300

if ! wait "$prepare"; then
  cat build/package-test-prepare.log
  exit 1
fi
cat build/package-test-prepare.log
"${as_root[@]}" bash scripts/package-test.sh build

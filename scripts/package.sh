#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Builds the Debian package: bash scripts/package.sh [BUILD_DIR]
# BUILD_DIR defaults to build-package (a Release build); an already configured
# build folder is used as it is. The last line printed is the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMUHE_BUILD_TESTS=OFF >&2
fi
cmake --build "$build" --parallel "$(nproc)" --target muhe-quiz muhe-bank muhe-quiz-bank-step muhe-quiz-settings muhe_sample_data muhe_package_docs muhe_catalogues >&2
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >&2)
deb="$(find "$build/package" -maxdepth 1 -name '*.deb' -print -quit)"
if [ -z "$deb" ]; then
  echo "package.sh: cpack made no .deb" >&2
  exit 1
fi
realpath "$deb"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Checks the formatting of every C++ file and runs clang-tidy over the core, the layout, the
# import, the bank tool and the app. Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

# Tracked files in a clone; every source file of the tree elsewhere.
list_sources() { # pattern...
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files "$@"
  else
    local pattern
    for pattern in "$@"; do
      find . -path ./build\* -prune -o -path "./$pattern" -print | sed 's|^\./||'
    done
  fi
}

mapfile -t sources < <(list_sources '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"

cmake -S . -B build-lint -DMUHE_BUILD_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
mapfile -t tidy < <(list_sources 'src/core/*.cpp' 'src/layout/*.cpp' 'src/import/*.cpp' 'src/stats/*.cpp' 'src/tools/*.cpp' 'src/app/*.cpp')
findings="$(printf '%s\n' "${tidy[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build-lint --quiet 2>/dev/null |
  grep -E '(warning|error):' || true)"
if [ -n "$findings" ]; then
  printf '%s\n' "$findings"
  exit 1
fi
echo "lint: clean"

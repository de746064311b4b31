#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Checks the formatting of every C++ file and runs clang-tidy over the core, the layout, the
# import, the statistics, the bank tool and the app. Exits non-zero on any finding.
#   bash scripts/lint.sh [--format | --tidy] [BUILD_DIR]
# --format checks the formatting only (seconds), --tidy runs clang-tidy only. clang-tidy
# takes the compile commands of the build folder (default build), configuring it when it
# has none; it needs no build.
set -euo pipefail
cd "$(dirname "$0")/.."
format=yes
tidy=yes
case "${1:-}" in
--format)
  tidy=""
  shift
  ;;
--tidy)
  format=""
  shift
  ;;
-*)
  echo "usage: bash scripts/lint.sh [--format | --tidy] [BUILD_DIR]" >&2
  exit 2
  ;;
esac
build="${1:-build}"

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

if [ -n "$format" ]; then
  mapfile -t sources < <(list_sources '*.cpp' '*.h')
  clang-format --dry-run -Werror "${sources[@]}"
  echo "format: clean"
fi
[ -n "$tidy" ] || exit 0

# The build's own compile commands: the same flags and generated files as the build.
# A build folder made without them is configured again with them (which keeps its
# other settings).
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
mapfile -t files < <(list_sources 'src/core/*.cpp' 'src/layout/*.cpp' 'src/import/*.cpp' 'src/stats/*.cpp' 'src/tools/*.cpp' 'src/app/*.cpp')
findings="$(printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null |
  grep -E '(warning|error):' || true)"
if [ -n "$findings" ]; then
  printf '%s\n' "$findings"
  exit 1
fi
echo "lint: clean"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Sets everything up, builds, and runs the tests:
#   bash scripts/test.sh           every test: the format and clang-tidy checks, the unit,
#                                  GUI and system tests, the screenshots, a short run of each
#                                  fuzz target under AddressSanitizer and UBSan, and the Debian
#                                  package's test (a fresh Debian root, the quiz under Xvfb
#                                  there, the root booted into the kiosk session);
#   bash scripts/test.sh --quick   for the edit loop: the format check, the build, and the
#                                  unit and GUI tests (ctest -L 'unit|gui').
# The GUI tests run on Qt's offscreen platform: no display or sound device is needed.
# Each stage prints a line with its time when it ends ("== build: 212 s"), and the
# last lines list them all.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=""
case "${1:-}" in
"") ;;
--quick) quick=yes ;;
*)
  echo "usage: bash scripts/test.sh [--quick]" >&2
  exit 2
  ;;
esac

started=$(date +%s)
mkdir -p build
rm -f build/stages.txt
# The processor time of the shell's finished commands, in seconds, into the variable
# named: on a busy machine the time a stage takes grows, its processor time much less.
processor_time() { # variable
  local file="build/.times-$BASHPID"
  times >"$file"
  printf -v "$1" '%s' "$(awk 'END { split($1, u, /[ms]/); split($2, s, /[ms]/);
    printf "%.0f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$file")"
  rm -f "$file"
}
# Runs a stage's command, then prints the stage's time and processor time, and adds
# them to the list at the end.
stage() { # name, command...
  local name=$1 begun before after line
  shift
  begun=$(date +%s)
  processor_time before
  echo "== $name"
  "$@"
  processor_time after
  line="$name: $(($(date +%s) - begun)) s (processor time $((after - before)) s)"
  echo "== $line"
  echo "$line" >>build/stages.txt
}
# A stage in the background, its output in build/NAME.log until finish NAME waits for it
# and prints it.
declare -A pids
background() { # name, command...
  stage "$@" >"build/$1.log" 2>&1 &
  pids[$1]=$!
}
finish() { # name
  local status=0
  wait "${pids[$1]}" || status=$?
  cat "build/$1.log"
  if [ "$status" -ne 0 ]; then
    echo "== $1: FAILED"
    exit "$status"
  fi
}
# A stage in the foreground that fails ends those still in the background (the package
# test unmounts and stops its roots on the signal) and waits for them.
stop_background() {
  local pid
  for pid in "${pids[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      pkill -TERM -P "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
}
trap stop_background EXIT

stage setup bash scripts/setup.sh
# The package test needs root (debootstrap, chroot, mounts), as setup.sh does for
# apt-get. Its Debian root and downloads need the network, not the build: they are
# made while the rest runs.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
if [ -z "$quick" ]; then
  background package-test-prepare "${as_root[@]}" bash scripts/package-test.sh --prepare build
fi

stage format bash scripts/lint.sh --format

export QT_QPA_PLATFORM=offscreen
# The compile commands are clang-tidy's (scripts/lint.sh).
stage configure cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUHE_BUILD_TESTS=ON -DMUHE_BUILD_BENCH=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
stage build cmake --build build --parallel "$(nproc)"

if [ -n "$quick" ]; then
  stage "unit and GUI tests" ctest --test-dir build --output-on-failure --timeout 300 --parallel "$(nproc)" -L 'unit|gui'
else
  # The screenshots no test checks (tests/app/CMakeLists.txt), before the package test
  # builds in the same folder.
  stage screenshots cmake --build build --target screenshots
  finish package-test-prepare
  # The package test, mostly waiting on its Debian roots, runs beside the rest, which
  # yields the processors to it: its booted root and X servers must start in their time.
  background package-test "${as_root[@]}" bash scripts/package-test.sh build
  # Every test (the GUI tests on their own offscreen screens can run side by side).
  stage "unit, GUI and system tests" nice -n 10 ctest --test-dir build --output-on-failure --timeout 300 \
    --parallel "$(nproc)"
  stage clang-tidy nice -n 10 bash scripts/lint.sh --tidy build
  stage fuzzing nice -n 10 bash scripts/fuzz.sh "${MUHE_FUZZ_SECONDS:-20}"
  finish package-test
fi

echo "== stages:"
sed 's/^/   /' build/stages.txt
echo "== all: $(($(date +%s) - started)) s"

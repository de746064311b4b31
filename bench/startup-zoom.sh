#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Start-up time of the quiz with the sample bank on a 1920 x 1080 X server, with
# zoom=auto (laid out as 1280 x 720 at 1.5, the 2x pictures) against zoom=100:
# from launch until the main window is mapped (xdotool search --sync).
#   [ZOOM=150] bench/startup-zoom.sh [BUILD_DIR] [RUNS]
# The settings file goes into a folder of its own (MUHE_SETTINGS_DIR), so the
# machine's settings are never touched.
# Needs Xvfb and xdotool (Debian: xvfb xdotool).
set -euo pipefail
build="${1:-build}"
runs="${2:-9}"
quiz="$build/bin/muhe-quiz"
settings_dir="$(mktemp -d)"
export MUHE_SETTINGS_DIR="$settings_dir"
settings="$settings_dir/ThSysOption.dat"

# A display number of its own, well above the ones desktops and other test runs take.
number=$((200 + RANDOM % 500))
while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
display=":$number"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"${XVFB_LOG:-/dev/null}" 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$settings_dir"
}
trap cleanup EXIT
for _ in $(seq 300); do DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY="$display" xdotool getdisplaygeometry >/dev/null || { echo "Xvfb did not start" >&2; exit 1; }

# One start-up with the given zoom, in milliseconds.
start_once() {
  local start end pid
  printf '[system]\nzoom=%s\n' "$1" >"$settings"
  start=$(date +%s%N)
  DISPLAY="$display" "$quiz" >/dev/null 2>&1 &
  pid=$!
  if ! DISPLAY="$display" xdotool search --sync --onlyvisible --classname muhe-quiz >/dev/null; then
    kill "$pid" 2>/dev/null || true
    echo "no window appeared" >&2
    exit 1
  fi
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

median() { sort -n | sed -n "$(((runs + 1) / 2))p"; }

# ZOOM=150 gives the 2x pictures at a fixed zoom.
zoom="${ZOOM:-auto}"
start_once 100 >/dev/null || exit 1 # warm the file cache
# Taken in turns, so that a busy moment of the machine weighs on both alike.
zoomed=()
plain=()
for _ in $(seq "$runs"); do
  time=$(start_once "$zoom") || exit 1
  zoomed+=("$time")
  time=$(start_once 100) || exit 1
  plain+=("$time")
done
a=$(printf '%s\n' "${zoomed[@]}" | median)
b=$(printf '%s\n' "${plain[@]}" | median)
echo "start-up at 1920x1080, median of $runs: zoom=$zoom $a ms, zoom=100 $b ms, ratio" \
  "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Picture questions on the quiz screen, in figures (Qt's offscreen platform):
# - the time from a feedback window's closing to the next question painted (wall clock
#   and the thread's CPU time, which a busy machine does not inflate), with a
#   3840 x 2160 JPEG photo and without a picture, at 1024 x 720 and on a 3840 x 2160
#   screen at the zoom auto picks (goal: 50 ms);
# - the peak resident memory of the start-up and a test of 20 questions on a bank of
#   2,000 questions that each show a picture, against the same bank without its
#   picture column (goal: within 1.3 times), both packed by muhe-bank.
#   bench/picture-question.sh [BUILD_DIR] [PICTURES]
set -euo pipefail
build="${1:-build}"
count="${2:-2000}"
bench="$build/bench/bench_picture_question"
tool="$build/bin/muhe-bank"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bench" latency 1024x720 2>/dev/null
"$bench" latency 3840x2160 2>/dev/null

# Photo-like JPEGs of 640 x 480, each different, so that each is stored once.
started=$(date +%s)
"$bench" make-pictures "$work/input" "$count" 640x480
# The tool's messages (the short answers beside a picture are below their design size) go to a log.
"$tool" pack "$work/input/with-pictures.csv" --out "$work/with" --key bench-key-0123 >"$work/pack.log" 2>&1 ||
  { tail -5 "$work/pack.log"; exit 1; }
"$tool" pack "$work/input/without-pictures.csv" --out "$work/without" --key bench-key-0123 >>"$work/pack.log" 2>&1 ||
  { tail -5 "$work/pack.log"; exit 1; }
pictures=$(find "$work/with/pictures" -type f | wc -l)
echo "banks of $count questions packed in $(($(date +%s) - started)) s; $pictures pictures, $(du -sh "$work/with/pictures" | cut -f1)"

measured_with=$("$bench" memory "$work/with" 20 2>/dev/null)
measured_without=$("$bench" memory "$work/without" 20 2>/dev/null)
echo "  with pictures:    $measured_with"
echo "  without pictures: $measured_without"
with=$(echo "$measured_with" | sed -n 's/.*peak_kib=\([0-9]*\).*/\1/p')
without=$(echo "$measured_without" | sed -n 's/.*peak_kib=\([0-9]*\).*/\1/p')
awk -v w="$with" -v wo="$without" \
  'BEGIN { printf "peak memory, start-up and a test of 20: %d KiB with pictures, %d KiB without, ratio %.2f (goal 1.30)\n", w, wo, w / wo }'

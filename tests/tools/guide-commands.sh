#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# The bank tool's commands of the Chinese operator's guide, run as written: every
# line of its code blocks that starts with build/bin/muhe-bank, in order, in a folder
# laid out as a clone of the project (assets/examples copied, build/bin holding the
# tool) with what the commands name beside it: 题目.xlsx, and two sticks' statistics
# (U盘1, U盘2) recorded as the quiz records them. Each must exit 0. The guide's
# commands for the installed package (sudo …) are the package test's.
#
# Usage: guide-commands.sh GUIDE MUHE-BANK STATS-PROBE EXAMPLES WORK-FOLDER
set -euo pipefail

guide=$(realpath "$1")
tool=$(realpath "$2")
probe=$(realpath "$3")
examples=$(realpath "$4")
work=$(realpath -m "$5")
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work/build/bin" "$work/assets" "$work/U盘1" "$work/U盘2"
ln -s "$tool" "$work/build/bin/muhe-bank"
cp -r "$examples" "$work/assets/examples"
cp "$examples/questions.xlsx" "$work/题目.xlsx"
"$probe" record "$work/U盘1/muhe-stats-20261214-1530.sqlite" 40 10 >/dev/null
"$probe" record "$work/U盘2/muhe-stats-20261215-0910.sqlite" 25 10 >/dev/null

mapfile -t commands < <(awk '/^```/ { block = !block; next } block && /^build\/bin\/muhe-bank / { print }' "$guide")
((${#commands[@]} >= 4)) || fail "the guide names only ${#commands[@]} muhe-bank commands; has its layout changed?"
cd "$work"
for command in "${commands[@]}"; do
  # The guide's own words, through the shell as an operator types them (globs included).
  if ! bash -c "$command" >"$work/out.txt" 2>&1; then
    tail -20 "$work/out.txt" >&2
    fail "the guide's command failed: $command"
  fi
  echo "ran: $command"
done

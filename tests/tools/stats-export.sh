#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# muhe-bank stats as the panel runs it, on a store the quiz's recorder wrote: the
# key=value lines and the five files they name. Then the same on a full disk: the
# outcome no-space (status 7), and nothing of the export left in the folder.
#
# Usage: stats-export.sh MUHE-BANK STATS-PROBE ON-FULL-DISK WORK-FOLDER
# Exits 77 (skipped) where no small file system can be mounted for the full disk.
set -euo pipefail

tool=$(realpath "$1")
probe=$(realpath "$2")
on_full_disk=$(realpath "$3")
work=$(realpath -m "$4")
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work/out" "$work/disk"

# 60 tests of 10 answers, recorded as the quiz records them.
"$probe" record "$work/stats.db" 60 10 >/dev/null
"$tool" stats "$work/stats.db" --out "$work/out" --summary >"$work/summary.txt" 2>"$work/words.txt" ||
  fail "stats failed: $(cat "$work/words.txt")"
grep -qx "tests=60" "$work/summary.txt" || fail "tests= is not 60: $(cat "$work/summary.txt")"
grep -qx "answers=600" "$work/summary.txt" || fail "answers= is not 600: $(cat "$work/summary.txt")"
grep -q "^questions=[1-9]" "$work/summary.txt" || fail "no questions=: $(cat "$work/summary.txt")"
grep -q "^flagged=[0-9]" "$work/summary.txt" || fail "no flagged=: $(cat "$work/summary.txt")"
[ "$(grep -c '^written=' "$work/summary.txt")" -eq 6 ] || fail "not six written= lines (five tables and the store's copy): $(cat "$work/summary.txt")"
while read -r file; do
  [ -s "$file" ] || fail "written=$file is not there"
done < <(sed -n 's/^written=//p' "$work/summary.txt")
[ "$(ls -A "$work/out" | wc -l)" -eq 6 ] || fail "the folder holds more than the six files: $(ls -A "$work/out")"
echo "export: $(tr '\n' ' ' <"$work/summary.txt")"

# A full disk: the files cannot be written. The tmpfs lives only as long as the
# command, so what it holds afterwards is listed within it.
status=0
sh "$on_full_disk" "$work/disk" sh -c \
  '"$0" stats "$1" --out "$2" --summary >"$3" 2>"$4"; echo "status=$?" >>"$3"; ls -A "$2" >"$5"' \
  "$tool" "$work/stats.db" "$work/disk" "$work/full.txt" "$work/full-words.txt" "$work/left.txt" || status=$?
if [ "$status" -eq 77 ]; then
  echo "skipped: cannot mount a small file system here"
  exit 77
fi
[ "$status" -eq 0 ] || fail "on-full-disk.sh failed ($status)"
grep -qx "error=no-space" "$work/full.txt" || fail "no error=no-space on a full disk: $(cat "$work/full.txt")"
grep -qx "status=7" "$work/full.txt" || fail "the status on a full disk is not 7: $(cat "$work/full.txt")"
grep -q "written=" "$work/full.txt" && fail "a file was reported written on a full disk"
grep -q "no space left on the device" "$work/full-words.txt" || fail "the full disk is not named: $(cat "$work/full-words.txt")"
[ "$(grep -cv '^\.filler$' "$work/left.txt")" -eq 0 ] || fail "left on the full disk: $(cat "$work/left.txt")"
echo "full disk: error=no-space, nothing left"

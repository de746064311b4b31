#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# unpack and convert with --out naming a pipe or a device write in pieces of many
# lines, not a system call per line, and a pipe gets the same bytes as a file.
#
# Usage: out-writes.sh MUHE-BANK WORK-FOLDER
# Exits 77 (skipped) without strace.
set -euo pipefail

tool=$(realpath "$1")
work=$(realpath -m "$2")
if ! command -v strace >/dev/null; then
  echo "skipped: strace is not installed (scripts/setup.sh installs it)"
  exit 77
fi
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work"

# 3000 questions of about 200 characters: some 1.3 MB of UTF-8 text.
stem=$(printf '在下列关于长江流域自然地理与人文历史的叙述中，%.0s' {1..8})
for n in $(seq 1 3000); do
  printf '%s第%d题？■Ａ.北京||Ｂ.上海||Ｃ.广州||Ｄ.深圳■北京\n' "$stem" "$n"
done >"$work/bank.txt"
"$tool" pack "$work/bank.txt" --out "$work/data" --key "out-writes-key" >/dev/null 2>&1 || fail "cannot pack"
"$tool" unpack "$work/data" --out "$work/lines.txt" || fail "unpack to a file failed"
cmp -s "$work/bank.txt" "$work/lines.txt" || fail "unpack to a file differs from the bank text"

# Writes of the tool to the device: a line each would be 6000.
strace -f -qq -e trace=write -o "$work/writes.log" "$tool" unpack "$work/data" --out /dev/null ||
  fail "unpack --out /dev/null failed"
writes=$(grep -c '^[0-9]* *write(' "$work/writes.log" || true)
echo "unpack --out /dev/null: $writes write calls for 3000 lines"
[ "$writes" -le 100 ] || fail "unpack --out /dev/null made $writes write calls"

# Through a pipe, the bytes are the file's.
"$tool" unpack "$work/data" --out /dev/stdout | cmp -s - "$work/lines.txt" || fail "unpack through a pipe differs"
# convert's own word comes after the lines it wrote.
{ cat "$work/lines.txt"; echo "wrote 3000 questions to /dev/stdout"; } >"$work/converted.txt"
"$tool" convert "$work/bank.txt" --out /dev/stdout 2>/dev/null | cmp -s - "$work/converted.txt" ||
  fail "convert through a pipe differs"
echo "ok"

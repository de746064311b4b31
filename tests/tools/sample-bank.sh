#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# The sample bank as the build packs it beside the programs: all its questions,
# five of them showing a picture the build's painter drew, each picture stored once
# in the bank's pictures/ folder, none there that no question shows, and the bank as
# muhe-bank checks it.
#
# Usage: sample-bank.sh MUHE-BANK DATA-FOLDER
set -euo pipefail

tool=$1
data=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

lines=$("$tool" unpack "$data" 2>/dev/null) || fail "the sample bank does not unpack"
count=$(printf '%s\n' "$lines" | wc -l)
[ "$count" = 84 ] || fail "the sample bank holds $count questions, not 84"
names=$(printf '%s\n' "$lines" | awk -F'■' 'NF >= 5 && $5 != "" { print $5 }' | sort -u)
[ "$(printf '%s\n' "$names" | grep -c .)" = 5 ] || fail "the sample's picture questions name: $names"
for name in $names; do
  [ -s "$data/pictures/$name" ] || fail "the picture $name is not in $data/pictures"
done
[ "$(find "$data/pictures" -type f | sort)" = "$(printf "$data/pictures/%s\n" $names | sort)" ] ||
  fail "$data/pictures holds pictures no question shows: $(ls "$data/pictures")"
summary=$("$tool" check "$data" --summary 2>&1) || fail "check of the sample bank: $summary"
echo "the sample bank holds 84 questions, 5 with their pictures"

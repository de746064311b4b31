#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# The statistics store on a small tmpfs: a disk that fills while the quiz records, a
# folder that is read-only, a store file that is read-only. Each time the program
# must go on to its end, report the trouble once, keep what was written intact, and
# record again once there is room.
#
# Usage: stats-full-disk.sh STATS-PROBE WORK-FOLDER
# Exits 77 (skipped) where a tmpfs cannot be mounted (not root, or no such right).
set -euo pipefail

probe=$1
work=$2
disk="$work/disk"
rm -rf "$work"
mkdir -p "$disk"
if ! mount -t tmpfs -o size=1m tmpfs "$disk" 2>/dev/null; then
  rmdir "$disk"
  echo "skipped: cannot mount a tmpfs here"
  exit 77
fi
trap 'umount "$disk" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

problems() { # output file, kind
  grep -c "^problem $2" "$1" || true
}

# A full disk: the store fills the last room of the tmpfs while recording 400 tests.
head -c 600k /dev/zero >"$disk/filler"
"$probe" record "$disk/stats.db" 400 10 >"$work/full.txt" 2>&1 || fail "the probe failed on a full disk: $(tail -3 "$work/full.txt")"
[ "$(grep -c '^ended' "$work/full.txt")" -eq 400 ] || fail "the probe did not run through all its tests"
[ "$(problems "$work/full.txt" full)" -eq 1 ] ||
  fail "a full disk was reported $(problems "$work/full.txt" full) times: $(grep '^problem' "$work/full.txt" | head -3)"
[ "$(grep -c '^problem' "$work/full.txt")" -eq 1 ] || fail "other problems: $(grep '^problem' "$work/full.txt" | head -3)"
result=$("$probe" check "$disk/stats.db") || fail "the store on the full disk is unusable: $result"
read -r _ tests _ answers _ _ <<<"$result"
[ "$answers" -gt 0 ] || fail "nothing was recorded before the disk was full"
[ "$answers" -lt 4000 ] || fail "the disk never filled ($answers answers)"
echo "full disk: $tests tests, $answers answers kept, reported once"

# Room again: recording goes on in the same store.
rm "$disk/filler"
"$probe" record "$disk/stats.db" 5 10 >"$work/room.txt" 2>&1 || fail "the probe failed with room again"
[ "$(grep -c '^problem' "$work/room.txt")" -eq 0 ] || fail "problems with room again: $(grep '^problem' "$work/room.txt")"
read -r _ _ _ after _ _ < <("$probe" check "$disk/stats.db")
[ "$after" -eq $((answers + 50)) ] || fail "with room again $((after - answers)) answers were added, not 50"
ls "$disk" | grep -q 'corrupt\|foreign' && fail "the full disk had the store set aside"
echo "room again: recording goes on"

# A read-only file system: the store cannot be written; reported once, nothing lost.
mount -o remount,ro "$disk"
"$probe" record "$disk/stats.db" 20 5 >"$work/ro.txt" 2>&1 || fail "the probe failed on a read-only folder"
[ "$(grep -c '^ended' "$work/ro.txt")" -eq 20 ] || fail "the probe did not run through on a read-only folder"
[ "$(grep -c '^problem' "$work/ro.txt")" -eq 1 ] || fail "a read-only folder was reported $(grep -c '^problem' "$work/ro.txt") times"
mount -o remount,rw "$disk"
read -r _ _ _ kept _ _ < <("$probe" check "$disk/stats.db")
[ "$kept" -eq "$after" ] || fail "the read-only folder changed the store: $kept answers, not $after"
echo "read-only folder: $(grep '^problem' "$work/ro.txt" | cut -c1-120)"

# A read-only folder without a store yet.
mkdir "$disk/empty"
mount -t tmpfs -o size=64k,ro tmpfs "$disk/empty"
"$probe" record "$disk/empty/stats.db" 5 5 >"$work/ro-new.txt" 2>&1 || fail "the probe failed without a store"
umount "$disk/empty"
[ "$(grep -c '^problem unwritable' "$work/ro-new.txt")" -eq 1 ] ||
  fail "a read-only folder without a store: $(grep '^problem' "$work/ro-new.txt")"
echo "read-only folder without a store: reported once"

# A store file the quiz may not write (a copy left read-only): reported once.
chmod 0444 "$disk/stats.db"
if [ "$(id -u)" -ne 0 ]; then
  "$probe" record "$disk/stats.db" 5 5 >"$work/ro-file.txt" 2>&1 || fail "the probe failed on a read-only file"
  [ "$(grep -c '^problem' "$work/ro-file.txt")" -eq 1 ] || fail "a read-only file: $(grep '^problem' "$work/ro-file.txt")"
  echo "read-only file: reported once"
fi

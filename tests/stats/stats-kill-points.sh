#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Kills a recording program at every write, flush, truncation, removal, open and lock
# of the statistics store, one kill point a run (strace's fault injection), then opens
# the store as the quiz would: it must pass SQLite's check, keep every answer the
# program had seen written, and lose at most the one in progress. Run on a new store
# and on one that holds tests already; after the kill, recording must go on in the
# same file (nothing set aside).
#
# Usage: stats-kill-points.sh STATS-PROBE WORK-FOLDER
# Exits 77 (skipped) without strace.
set -euo pipefail

probe=$1
work=$2
if ! command -v strace >/dev/null; then
  echo "skipped: strace is not installed (scripts/setup.sh installs it)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# "tests N answers M ended E" of a store, or the reason it is unusable.
counts() { # store
  "$probe" check "$1" || true
}

syscalls=(pwrite64 write fdatasync fsync ftruncate unlink unlinkat openat fcntl)

run_case() { # name, seed store ("" for none)
  local name=$1 seed=$2
  local folder="$work/$name"
  local points=0 seed_answers=0 seed_tests=0
  if [ -n "$seed" ]; then
    read -r _ seed_tests _ seed_answers _ _ < <(counts "$seed")
  fi
  for syscall in "${syscalls[@]}"; do
    local n=1
    while :; do
      rm -rf "$folder"
      mkdir -p "$folder"
      [ -n "$seed" ] && cp "$seed" "$folder/stats.db"
      local status=0
      exec 3>&2 2>/dev/null
      strace -f -qq -o /dev/null -e trace="$syscall" -e inject="$syscall":signal=KILL:when="$n" \
        "$probe" record "$folder/stats.db" 3 4 >"$folder/said.txt" 2>/dev/null || status=$?
      exec 2>&3 3>&-
      if [ "$status" -eq 0 ]; then
        break # fewer than n such calls: the run went through
      fi
      [ "$status" -eq 137 ] || fail "$name: the probe with $syscall #$n ended with status $status, not the kill"
      points=$((points + 1))
      grep -q '^problem' "$folder/said.txt" && fail "$name: $syscall #$n: $(grep '^problem' "$folder/said.txt")"

      local said answered ended result tests answers stored_ended
      said=$(grep -c '^answered' "$folder/said.txt" || true)
      ended=$(grep -c '^ended' "$folder/said.txt" || true)
      answered=$((seed_answers + said))
      if [ ! -e "$folder/stats.db" ]; then
        # Killed before the file was made: nothing had been written, and nothing said.
        [ "$said" -eq 0 ] || fail "$name: $syscall #$n: no store, but $said answers were written"
        n=$((n + 1))
        continue
      fi
      result=$(counts "$folder/stats.db")
      case "$result" in
      tests*) ;;
      *) fail "$name: after a kill at $syscall #$n the store is unusable: $result" ;;
      esac
      read -r _ tests _ answers _ stored_ended <<<"$result"
      [ "$answers" -ge "$answered" ] ||
        fail "$name: after a kill at $syscall #$n the store holds $answers answers, $answered were written"
      [ "$answers" -le $((answered + 1)) ] ||
        fail "$name: after a kill at $syscall #$n the store holds $answers answers, more than $answered and one"
      [ "$stored_ended" -ge "$ended" ] || fail "$name: a kill at $syscall #$n lost an ended test"
      [ "$tests" -ge "$seed_tests" ] || fail "$name: a kill at $syscall #$n lost a test"

      # Recording goes on in the same file.
      "$probe" record "$folder/stats.db" 1 2 >"$folder/again.txt" 2>&1 || fail "$name: recording after $syscall #$n failed"
      grep -q '^problem' "$folder/again.txt" && fail "$name: after $syscall #$n: $(grep '^problem' "$folder/again.txt")"
      read -r _ _ _ again _ _ < <(counts "$folder/stats.db")
      [ "$again" -eq $((answers + 2)) ] || fail "$name: recording after $syscall #$n added $((again - answers)) answers, not 2"
      ls "$folder" | grep -q 'corrupt\|foreign' && fail "$name: a kill at $syscall #$n had the store set aside"
      n=$((n + 1))
    done
  done
  [ "$points" -gt 0 ] || fail "$name: no kill point was reached; is strace's injection working?"
  echo "$name: $points kill points, each keeps every answer written and at most one more"
}

"$probe" record "$work/seed.db" 20 10 >/dev/null || fail "cannot record the seed store"
run_case new ""
run_case existing "$work/seed.db"
rm -rf "$work"

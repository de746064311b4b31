#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Kills `muhe-bank pack` at every open, write, flush, rename and removal it makes, one
# kill point a run (strace's fault injection), and loads the data folder after each:
# it must give exactly the old bank or exactly the new one. A pack run again afterwards
# must finish, leave no file of the killed run, and keep a folder's key. Three folders:
# one that holds a bank, an empty one, and, for pack --keep-previous, one that holds a
# bank and a previous one: its dict.dat.previous must stay the previous bank or become
# the old bank, never anything else.
#
# Usage: pack-kill-points.sh MUHE-BANK WORK-FOLDER
# Exits 77 (skipped) without strace.
set -euo pipefail

tool=$1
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

# Questions of the length operators write; the new bank is large enough for dict.dat
# to go out in several writes.
stem="下列关于我国古代科学技术成就的说法中，哪一项是正确的？请结合课本内容仔细阅读每个选项"
stem="$stem$stem$stem$stem"
printf '%s一■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■甲\n' "$stem" "$stem" "$stem" >"$work/old.txt"
printf '更早的题库：%s■Ａ.是||Ｂ.否■是\n' "$stem" >"$work/older.txt"
: >"$work/new.txt"
for n in $(seq 1 150); do
  printf '第%d题：%s■Ａ.对||Ｂ.错■错\n' "$n" "$stem" >>"$work/new.txt"
done

# The folder's bank as text, or the loader's message; "status" is the exit status.
load() { # folder
  local status=0
  "$tool" unpack "$1" >"$work/loaded.txt" 2>"$work/load-error.txt" || status=$?
  echo "$status"
}

# The bank of the folder's dict.dat.previous, under the folder's key, as load gives it.
load_previous() { # folder
  rm -rf "$work/previous"
  mkdir "$work/previous"
  cp "$1/dict.dat.previous" "$work/previous/dict.dat"
  cp "$1/dict2.dat" "$work/previous/"
  load "$work/previous"
}

# syscall sets: each kill point is the N-th call of one of them
syscalls=(openat write fsync fdatasync rename renameat renameat2 unlinkat link linkat)

run_case() { # name, seed folder ("" for an empty folder), pack options...
  local name=$1 seed=$2
  shift 2
  local options=("$@")
  local folder="$work/$name/data"
  local points=0
  for syscall in "${syscalls[@]}"; do
    local n=1
    while :; do
      rm -rf "$work/$name"
      mkdir -p "$folder"
      [ -n "$seed" ] && cp -p "$seed"/dict.dat* "$seed"/dict2.dat "$folder"/
      local status=0
      # The shell's own report of the kill goes nowhere either.
      exec 3>&2 2>/dev/null
      strace -f -qq -o /dev/null -e trace="$syscall" -e inject="$syscall":signal=KILL:when="$n" \
        "$tool" pack "$work/new.txt" --out "$folder" "${options[@]}" >/dev/null 2>&1 || status=$?
      exec 2>&3 3>&-
      if [ "$status" -eq 0 ]; then
        break # fewer than n such calls: the run went through
      fi
      [ "$status" -eq 137 ] || fail "$name: pack with $syscall #$n ended with status $status, not the kill"
      points=$((points + 1))

      # The folder loads as the old bank or the new one.
      local loaded
      loaded=$(load "$folder")
      if [ "$loaded" -eq 0 ]; then
        if ! cmp -s "$work/loaded.txt" "$work/new-bank.txt" && ! cmp -s "$work/loaded.txt" "$work/old-bank.txt"; then
          fail "$name: after a kill at $syscall #$n the folder loads as neither bank"
        fi
      elif [ -n "$seed" ]; then
        fail "$name: after a kill at $syscall #$n the folder does not load: $(cat "$work/load-error.txt")"
      elif ! grep -q "无法加载题库文件dict" "$work/load-error.txt"; then
        # An empty folder had no bank: one file missing is its old state; anything else is not.
        fail "$name: after a kill at $syscall #$n: $(cat "$work/load-error.txt")"
      fi
      if [ -n "$seed" ] && ! cmp -s "$seed/dict2.dat" "$folder/dict2.dat"; then
        fail "$name: a kill at $syscall #$n changed the folder's key"
      fi
      # The previous bank is the one before, or the bank the run replaced.
      if [ -e "$folder/dict.dat.previous" ]; then
        [ "$(load_previous "$folder")" -eq 0 ] ||
          fail "$name: after a kill at $syscall #$n dict.dat.previous does not load: $(cat "$work/load-error.txt")"
        if ! cmp -s "$work/loaded.txt" "$work/old-bank.txt" && ! cmp -s "$work/loaded.txt" "$work/older-bank.txt"; then
          fail "$name: after a kill at $syscall #$n dict.dat.previous is neither the previous bank nor the old one"
        fi
      elif [ -n "$seed" ] && [ -e "$seed/dict.dat.previous" ]; then
        fail "$name: a kill at $syscall #$n removed dict.dat.previous"
      fi

      # Packing again finishes the job and clears what the killed run left.
      "$tool" pack "$work/new.txt" --out "$folder" "${options[@]}" >/dev/null 2>&1 ||
        fail "$name: pack after a kill at $syscall #$n failed"
      [ "$(load "$folder")" -eq 0 ] && cmp -s "$work/loaded.txt" "$work/new-bank.txt" ||
        fail "$name: pack after a kill at $syscall #$n does not give the new bank"
      local left
      left=$(find "$folder" -mindepth 1 ! -name dict.dat ! -name dict2.dat ! -name dict.dat.previous)
      [ -z "$left" ] || fail "$name: left after a kill at $syscall #$n and a new pack: $left"
      n=$((n + 1))
    done
  done
  [ "$points" -gt 0 ] || fail "$name: no kill point was reached; is strace's injection working?"
  echo "$name: $points kill points, each loads as the old or the new bank"
}

# The two banks as unpack gives them, from folders packed without interruption.
"$tool" pack "$work/old.txt" --out "$work/seed" >/dev/null 2>&1 || fail "cannot pack the old bank"
[ "$(load "$work/seed")" -eq 0 ] || fail "the old bank does not load"
cp "$work/loaded.txt" "$work/old-bank.txt"
"$tool" pack "$work/new.txt" --out "$work/new-seed" >/dev/null 2>&1 || fail "cannot pack the new bank"
[ "$(load "$work/new-seed")" -eq 0 ] || fail "the new bank does not load"
cp "$work/loaded.txt" "$work/new-bank.txt"
cmp -s "$work/old-bank.txt" "$work/new-bank.txt" && fail "the two banks are the same"
"$tool" pack "$work/older.txt" --out "$work/previous-seed" >/dev/null 2>&1 || fail "cannot pack the older bank"
[ "$(load "$work/previous-seed")" -eq 0 ] || fail "the older bank does not load"
cp "$work/loaded.txt" "$work/older-bank.txt"
"$tool" pack "$work/old.txt" --out "$work/previous-seed" --keep-previous >/dev/null 2>&1 ||
  fail "cannot pack the old bank over the older one"

run_case with-bank "$work/seed"
run_case empty ""
run_case keep-previous "$work/previous-seed" --keep-previous
rm -rf "$work"

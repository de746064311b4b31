#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Kills `muhe-bank pack` at every open, write, flush, rename and removal it makes, one
# kill point a run (strace's fault injection), and loads the data folder after each:
# it must give exactly the old bank or exactly the new one. A pack run again afterwards
# must finish, leave no file of the killed run, and keep a folder's key. Four folders:
# one that holds a bank, an empty one, and, for pack --keep-previous, one with a single
# previous bank (as older versions kept it) and one with the three kept banks: the kept
# banks must stay whole and in their order, the oldest of three at most let go, and the
# pack run again must keep the old bank and the two before it.
#
# Then `muhe-bank restore` is killed the same way in the folder with three kept banks:
# each kill leaves the old bank or the restored one in use and every bank in the folder
# once; a restore run again finishes.
#
# Most kill points come before the tool touches the folder (the loader and the
# libraries open their files first): a kill there leaves the folder as it was. The
# first such point is checked in full; the others are checked to leave the folder
# byte for byte as it was, the state already checked.
#
# With a folder of pictures, every bank of the test shows pictures (a fifth field
# naming a file beside the bank text), the old and the new bank sharing some: after
# every kill each bank in the folder, the one in use and the kept ones, finds every
# picture it names in pictures/, whole (its SHA-256 is its name), and the pack run
# again leaves there exactly the pictures those banks name.
#
# Usage: pack-kill-points.sh MUHE-BANK WORK-FOLDER [CASE [PICTURES]]
# CASE is one of with-bank, empty, keep-previous, keep-three and restore, or "all";
# without it, every case runs. Exits 77 (skipped) without strace.
set -euo pipefail

tool=$1
work=$2
only=${3:-}
[ "$only" != all ] || only=
pictures=${4:-}
case "$only" in
"" | with-bank | empty | keep-previous | keep-three | restore) ;;
*)
  echo "pack-kill-points.sh: no case $only" >&2
  exit 2
  ;;
esac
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
# The fifth field of a line: a picture beside the bank text, or nothing.
picture() { # name of a file in the pictures folder
  if [ -n "$pictures" ]; then
    cp "$pictures/$1" "$work/$1"
    printf '■■%s' "$1"
  fi
}
printf '%s一■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■甲%s\n' "$stem" "$(picture orientation-1.jpg)" \
  "$stem" "$(picture picture.bmp)" "$stem" "" >"$work/old.txt"
printf '更早的题库：%s■Ａ.是||Ｂ.否■是%s\n' "$stem" "$(picture cmyk.jpg)" >"$work/older.txt"
: >"$work/new.txt"
new_pictures=(picture.bmp progressive.jpg alpha.png animated.gif)
for n in $(seq 1 150); do
  printf '第%d题：%s■Ａ.对||Ｂ.错■错%s\n' "$n" "$stem" "$(picture "${new_pictures[$((n % 4))]}")" >>"$work/new.txt"
done

# The folder's bank as text, or the loader's message; "status" is the exit status.
load() { # folder
  local status=0
  "$tool" unpack "$1" >"$work/loaded.txt" 2>"$work/load-error.txt" || status=$?
  echo "$status"
}

# Which of the test's banks a file of the folder holds, under the folder's key: its
# name ("old", "kept1"...), or "?" when it is none of them or does not load.
bank_of() { # folder, file name
  rm -rf "$work/previous"
  mkdir "$work/previous"
  cp "$1/$2" "$work/previous/dict.dat"
  cp "$1/dict2.dat" "$work/previous/"
  if [ "$(load "$work/previous")" -eq 0 ]; then
    for known in new old older kept1 kept2 kept3; do
      if cmp -s "$work/loaded.txt" "$work/$known-bank.txt"; then
        echo "$known"
        return
      fi
    done
  fi
  echo "?"
}

# The kept banks of the folder, newest first, by name.
kept_banks() { # folder
  local names=() slot
  for slot in dict.dat.previous dict.dat.previous.2 dict.dat.previous.3; do
    [ -e "$1/$slot" ] && names+=("$(bank_of "$1" "$slot")")
  done
  echo "${names[*]}"
}

# Whether the words of $1 appear in $2 in the same order.
in_order_within() { # words, words
  local rest=" $2 " word
  for word in $1; do
    case "$rest" in
    *" $word "*) rest=" ${rest#*" $word "}" ;;
    *) return 1 ;;
    esac
  done
}

# The first three words.
first_three() {
  echo "$@" | cut -d' ' -f1-3
}

# What no run may leave beside the bank files (the pictures are looked at below).
leftovers() { # folder
  find "$1" -mindepth 1 ! -name dict.dat ! -name dict2.dat ! -name dict.dat.previous ! -name dict.dat.previous.2 \
    ! -name dict.dat.previous.3 ! -path "$1/pictures" ! -path "$1/pictures/*"
}

# The pictures that the banks of the folder name (the one in use when it loads, and
# the kept ones), one a line, sorted.
named_pictures() { # folder
  local file sum
  mkdir -p "$work/named-cache"
  for file in dict.dat dict.dat.previous dict.dat.previous.2 dict.dat.previous.3; do
    [ -e "$1/$file" ] && [ -e "$1/dict2.dat" ] || continue
    # The same few banks come again and again: their names are kept by their bytes.
    sum=$(cat "$1/$file" "$1/dict2.dat" | sha256sum | cut -d' ' -f1)
    if [ ! -e "$work/named-cache/$sum" ]; then
      rm -rf "$work/named"
      mkdir "$work/named"
      cp "$1/$file" "$work/named/dict.dat"
      cp "$1/dict2.dat" "$work/named/"
      "$tool" unpack "$work/named" 2>/dev/null | awk -F'■' 'NF >= 5 && $5 != "" { print $5 }' \
        >"$work/named-cache/$sum.part" || true
      mv "$work/named-cache/$sum.part" "$work/named-cache/$sum"
    fi
    cat "$work/named-cache/$sum"
  done | sort -u
}

# Every picture a bank of the folder names is in pictures/, whole.
pictures_whole() { # folder, what happened
  local name
  for name in $(named_pictures "$1"); do
    [ -f "$1/pictures/$name" ] || fail "$2: a bank names the picture $name, which is not in pictures/"
    [ "$(sha256sum <"$1/pictures/$name" | cut -d' ' -f1)" = "${name%.*}" ] ||
      fail "$2: the picture $name is not whole"
  done
}

# pictures/ holds exactly what the banks of the folder name.
pictures_exact() { # folder, what happened
  local held named
  held=$(if [ -d "$1/pictures" ]; then ls -A "$1/pictures" | sort; fi)
  named=$(named_pictures "$1")
  [ "$held" = "$named" ] || fail "$2: pictures/ holds '$(echo $held)', the banks name '$(echo $named)'"
}

# Whether the folder holds exactly the files of the seed folder, byte for byte ("" for
# an empty seed: no file at all).
as_it_was() { # seed folder, folder
  if [ -z "$1" ]; then
    [ -z "$(find "$2" -mindepth 1 -print -quit)" ]
  else
    diff -r -q "$1" "$2" >/dev/null
  fi
}

# syscall sets: each kill point is the N-th call of one of them
syscalls=(openat write fsync fdatasync rename renameat renameat2 unlinkat link linkat mkdir mkdirat)

run_case() { # name, seed folder ("" for an empty folder), pack options...
  local name=$1 seed=$2
  shift 2
  local options=("$@")
  local folder="$work/$name/data"
  local points=0 untouched=0
  local seed_kept="" keeping=""
  [ -n "$seed" ] && seed_kept=$(kept_banks "$seed")
  [ "${options[*]}" = --keep-previous ] && keeping=yes
  # After the pack: the old bank is the newest kept one, and the three before it move on.
  local after=$seed_kept
  [ -n "$keeping" ] && after=$(first_three old $seed_kept)
  # Only the oldest of three kept banks may go.
  local must_stay=$seed_kept
  [ -n "$keeping" ] && must_stay=$(echo "$seed_kept" | cut -d' ' -f1-2)
  for syscall in "${syscalls[@]}"; do
    local n=1
    while :; do
      rm -rf "$work/$name"
      mkdir -p "$folder"
      [ -n "$seed" ] && cp -p "$seed"/dict.dat* "$seed"/dict2.dat "$folder"/
      [ -n "$seed" ] && [ -d "$seed/pictures" ] && cp -rp "$seed/pictures" "$folder"/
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
      # The folder as it was: checked in full once.
      if as_it_was "$seed" "$folder"; then
        untouched=$((untouched + 1))
        if [ "$untouched" -gt 1 ]; then
          n=$((n + 1))
          continue
        fi
      fi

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
      local was_new=""
      [ "$loaded" -eq 0 ] && cmp -s "$work/loaded.txt" "$work/new-bank.txt" && was_new=yes
      pictures_whole "$folder" "$name: after a kill at $syscall #$n"
      if [ -n "$seed" ] && ! cmp -s "$seed/dict2.dat" "$folder/dict2.dat"; then
        fail "$name: a kill at $syscall #$n changed the folder's key"
      fi
      # The kept banks stay in their order, with the old bank at most added in front.
      local kept
      kept=$(kept_banks "$folder")
      if [ -z "$keeping" ]; then
        [ "$kept" = "$seed_kept" ] || fail "$name: a kill at $syscall #$n changed the kept banks: '$kept'"
      else
        in_order_within "$kept" "old $seed_kept" ||
          fail "$name: after a kill at $syscall #$n the kept banks are '$kept', not in the order of 'old $seed_kept'"
        in_order_within "$must_stay" "$kept" || fail "$name: a kill at $syscall #$n lost a kept bank: '$kept'"
        if [ -n "$was_new" ] && [ "$kept" != "$after" ]; then
          fail "$name: after a kill at $syscall #$n the new bank is in, but the kept banks are '$kept'"
        fi
      fi

      # Packing again finishes the job and clears what the killed run left.
      "$tool" pack "$work/new.txt" --out "$folder" "${options[@]}" >/dev/null 2>&1 ||
        fail "$name: pack after a kill at $syscall #$n failed"
      [ "$(load "$folder")" -eq 0 ] && cmp -s "$work/loaded.txt" "$work/new-bank.txt" ||
        fail "$name: pack after a kill at $syscall #$n does not give the new bank"
      # A run killed after its rename had put the new bank in: packing again keeps it.
      local again=$after
      if [ -n "$keeping" ] && [ -n "$was_new" ]; then
        again=$(first_three new $after)
      fi
      [ "$(kept_banks "$folder")" = "$again" ] ||
        fail "$name: pack after a kill at $syscall #$n keeps '$(kept_banks "$folder")', not '$again'"
      local left
      left=$(leftovers "$folder")
      [ -z "$left" ] || fail "$name: left after a kill at $syscall #$n and a new pack: $left"
      pictures_exact "$folder" "$name: pack after a kill at $syscall #$n"
      n=$((n + 1))
    done
  done
  [ "$points" -gt 0 ] || fail "$name: no kill point was reached; is strace's injection working?"
  [ "$untouched" -gt 0 ] || fail "$name: no kill point left the folder as it was"
  echo "$name: $points kill points ($untouched left the folder as it was), each loads as the old or the new bank"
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

# The three kept banks behind the old one, packed one after another.
declare -A kept_picture=([kept3]=picture.webp [kept2]=palette-interlaced.png [kept1]=orientation-6.jpg)
for kept in kept3 kept2 kept1; do
  printf '%s：%s■Ａ.是||Ｂ.否■是%s\n' "$kept" "$stem" "$(picture "${kept_picture[$kept]}")" >"$work/$kept.txt"
  "$tool" pack "$work/$kept.txt" --out "$work/kept-$kept" >/dev/null 2>&1 || fail "cannot pack $kept"
  [ "$(load "$work/kept-$kept")" -eq 0 ] || fail "the bank $kept does not load"
  cp "$work/loaded.txt" "$work/$kept-bank.txt"
  "$tool" pack "$work/$kept.txt" --out "$work/three-seed" --keep-previous >/dev/null 2>&1 || fail "cannot keep $kept"
done
"$tool" pack "$work/old.txt" --out "$work/three-seed" --keep-previous >/dev/null 2>&1 ||
  fail "cannot pack the old bank over the kept ones"
[ "$(kept_banks "$work/three-seed")" = "kept1 kept2 kept3" ] || fail "the three kept banks are not in place"
if [ -n "$pictures" ]; then
  [ "$(named_pictures "$work/three-seed" | wc -l)" -ge 3 ] || fail "the banks name too few pictures"
  pictures_exact "$work/three-seed" "the seed with three kept banks"
fi

# restore killed at each of its calls: the bank in use is the old one or the restored
# one, and every bank is in the folder once.
run_restore_case() { # name, seed folder
  local name=$1 seed=$2
  local folder="$work/$name/data"
  local points=0 untouched=0 everything
  everything=$( (bank_of "$seed" dict.dat; kept_banks "$seed" | tr ' ' '\n') | sort | tr '\n' ' ')
  for syscall in "${syscalls[@]}"; do
    local n=1
    while :; do
      rm -rf "$work/$name"
      mkdir -p "$folder"
      cp -p "$seed"/dict.dat* "$seed"/dict2.dat "$folder"/
      [ -d "$seed/pictures" ] && cp -rp "$seed/pictures" "$folder"/
      local status=0
      exec 3>&2 2>/dev/null
      strace -f -qq -o /dev/null -e trace="$syscall" -e inject="$syscall":signal=KILL:when="$n" \
        "$tool" restore "$folder" >/dev/null 2>&1 || status=$?
      exec 2>&3 3>&-
      [ "$status" -eq 0 ] && break
      [ "$status" -eq 137 ] || fail "$name: restore with $syscall #$n ended with status $status, not the kill"
      points=$((points + 1))
      if as_it_was "$seed" "$folder"; then
        untouched=$((untouched + 1))
        if [ "$untouched" -gt 1 ]; then
          n=$((n + 1))
          continue
        fi
      fi

      local in_use found
      in_use=$(bank_of "$folder" dict.dat)
      [ "$in_use" = old ] || [ "$in_use" = kept1 ] ||
        fail "$name: after a kill at $syscall #$n the bank in use is '$in_use', neither the old one nor the restored one"
      found=$( (echo "$in_use"; kept_banks "$folder" | tr ' ' '\n') | sort | tr '\n' ' ')
      [ "$found" = "$everything" ] || fail "$name: after a kill at $syscall #$n the folder holds '$found', not '$everything'"
      local left
      left=$(leftovers "$folder")
      [ -z "$left" ] || fail "$name: left after a kill at $syscall #$n: $left"
      pictures_whole "$folder" "$name: after a kill at $syscall #$n"
      pictures_exact "$folder" "$name: after a kill at $syscall #$n"
      "$tool" restore "$folder" >/dev/null 2>&1 || fail "$name: restore after a kill at $syscall #$n failed"
      n=$((n + 1))
    done
  done
  [ "$points" -gt 0 ] || fail "$name: no kill point was reached"
  # Uninterrupted: the newest kept bank is back, and the old one goes behind the oldest.
  [ "$(bank_of "$folder" dict.dat) $(kept_banks "$folder")" = "kept1 kept2 kept3 old" ] ||
    fail "$name: restore gives '$(bank_of "$folder" dict.dat) $(kept_banks "$folder")'"
  [ "$untouched" -gt 0 ] || fail "$name: no kill point left the folder as it was"
  echo "$name: $points kill points ($untouched left the folder as it was), each leaves every bank in the folder once"
}

runs() { [ -z "$only" ] || [ "$only" = "$1" ]; }
runs with-bank && run_case with-bank "$work/seed"
# With pictures, the cases that put the pictures' steps among the bank's: replacing a
# bank, keeping three, restoring. The empty folder and the single kept bank change
# nothing of the pictures' order, and the run without pictures takes them.
if [ -z "$pictures" ]; then
  runs empty && run_case empty ""
  runs keep-previous && run_case keep-previous "$work/previous-seed" --keep-previous
fi
runs keep-three && run_case keep-three "$work/three-seed" --keep-previous
runs restore && run_restore_case restore "$work/three-seed"
rm -rf "$work"

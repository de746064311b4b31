#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# muhe-quiz-settings and muhe-quiz-kiosk over the settings files of
# tests/data/settings, which the quiz's own reading is tested on too (cases.txt):
# - show and "muhe-quiz-kiosk status" say of each file what the quiz takes from it;
# - set gives each file's .after file byte for byte, takes the password's hash only on
#   standard input, gives the new file the rights and group asked for, and refuses
#   what the quiz would not take, leaving the file as it was;
# - set killed at each of its opens, writes, flushes, rights changes and renames
#   (strace's fault injection) leaves the old file or the new one, each whole with its
#   own rights, and a set run again finishes and leaves nothing beside;
# - the pass mark and the answer time are shown and set like the other keys, and with
#   --exam (muhe-quiz-kiosk settings) in the kiosk's exam file, where the panel saves
#   them, which keeps its owner (a new one its folder's) and stands over the file;
# - set-comments writes the score comments in GBK (镕 too) that comments reads back,
#   keeps the rest of the file, refuses what GBK cannot hold, and killed at each step
#   leaves the old comment file or the new one;
# - both speak Chinese to a Chinese operator, from the build's catalogues, whether or
#   not the zh_CN locale is generated.
#
# Usage: settings-tool.sh MUHE-QUIZ-SETTINGS MUHE-QUIZ-KIOSK DATA-FOLDER WORK-FOLDER LOCALE-FOLDER
set -euo pipefail

tool=$(realpath "$1")
kiosk=$(realpath "$2")
data=$(realpath "$3")
work=$(realpath -m "$4")
locales=$(realpath "$5")
rm -rf "$work"
mkdir -p "$work/bin"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# systemctl and journalctl as they answer for a unit that is not enabled or running.
cat >"$work/bin/systemctl" <<'FAKE'
#!/bin/sh
case $1 in
is-enabled) echo disabled; exit 1 ;;
is-active) echo inactive; exit 3 ;;
esac
exit 0
FAKE
cat >"$work/bin/journalctl" <<'FAKE'
#!/bin/sh
echo "-- No entries --"
FAKE
chmod +x "$work/bin/systemctl" "$work/bin/journalctl"

kiosk_status() { # settings file
  env PATH="$work/bin:$PATH" MUHE_QUIZ_SETTINGS="$1" MUHE_QUIZ_SETTINGS_TOOL="$tool" sh "$kiosk" status
}

value_of() { # key, show's output
  sed -n "s/^$1=//p" <<<"$2" | head -n 1
}

hash=$(head -n 1 "$data/new-pass.txt")
set_locks() { # file, more options...
  local file=$1
  shift
  printf '%s\n' "$hash" | "$tool" set "$file" "$@" --pass-from-stdin QuitNeedPass=1 EnterNeedPass=1
}

# ---- Each file as the quiz reads it, then with the locks set ----------------------
cases=0
while IFS=$'\t' read -r file kiosk_quit enter_need_pass; do
  case $file in '' | '#'*) continue ;; esac
  cases=$((cases + 1))
  shown=$("$tool" show "$data/$file") || fail "show $file failed"
  [ "$(value_of kiosk-quit "$shown")" = "$kiosk_quit" ] || fail "show $file: kiosk-quit is not $kiosk_quit: $shown"
  [ "$(value_of EnterNeedPass "$shown")" = "$enter_need_pass" ] ||
    fail "show $file: EnterNeedPass is not $enter_need_pass: $shown"
  status=$(kiosk_status "$data/$file") || fail "muhe-quiz-kiosk status on $file failed"
  if [ "$kiosk_quit" = password ]; then
    grep -qx "quit password:  set" <<<"$status" || fail "status on $file does not say the password is set: $status"
  else
    grep -q "^quit password:  none" <<<"$status" || fail "status on $file does not say no password is set: $status"
  fi

  copy="$work/set/$file"
  mkdir -p "$work/set"
  rm -f "$copy"
  [ ! -e "$data/$file" ] || cp "$data/$file" "$copy"
  set_locks "$copy" || fail "set on $file failed"
  cmp -s "$copy" "$data/$file.after" || fail "set on $file does not give $file.after"
  shown=$("$tool" show "$copy")
  [ "$(value_of kiosk-quit "$shown")" = password ] && [ "$(value_of EnterNeedPass "$shown")" = 1 ] ||
    fail "after set, show $file says: $shown"
  status=$(kiosk_status "$copy") || fail "muhe-quiz-kiosk status after set on $file failed"
  grep -qx "quit password:  set" <<<"$status" || fail "after set, status on $file does not say it is set: $status"
done <"$data/cases.txt"
[ "$cases" -ge 7 ] || fail "cases.txt holds $cases cases"
echo "show, status and set agree with the quiz on $cases settings files"

# ---- Rights, refusals ---------------------------------------------------------------
file="$work/rights/ThSysOption.dat"
mkdir -p "$work/rights"
cp "$data/gbk.dat" "$file"
chmod 0644 "$file"
group=$(id -gn)
set_locks "$file" --mode 0640 --group "$group" || fail "set with --mode and --group failed"
[ "$(stat -c '%a %G' "$file")" = "640 $group" ] || fail "set gave the file $(stat -c '%a %G' "$file")"
set_locks "$file" || fail "set again failed"
[ "$(stat -c '%a' "$file")" = 640 ] || fail "set without --mode does not keep the file's rights"

before=$(sha256sum <"$file")
refused() { # what, arguments...
  local what=$1 status=0
  shift
  "$@" 2>"$work/refused.txt" </dev/null || status=$?
  [ "$status" = 2 ] || fail "$what: status $status, not 2"
  [ -s "$work/refused.txt" ] || fail "$what: no reason given"
  [ "$(sha256sum <"$file")" = "$before" ] || fail "$what: the file changed"
}
refused "a password's hash on the command line" "$tool" set "$file" "pass=$hash"
refused "--pass-from-stdin without a line" "$tool" set "$file" --pass-from-stdin
refused "a password in place of its hash" sh -c 'echo kiosk-pass-1 | "$1" set "$2" --pass-from-stdin' _ "$tool" "$file"
refused "a value the quiz does not take" "$tool" set "$file" QuitNeedPass=yes
refused "a key the settings do not have" "$tool" set "$file" colour=red
refused "a group that does not exist" "$tool" set "$file" --group no-such-group-here QuitNeedPass=0
refused "a mode that is not octal" "$tool" set "$file" --mode rw QuitNeedPass=0
grep -q kiosk-pass-1 "$file" && fail "a password went into the file"
refused "a pass mark above 100" "$tool" set "$file" passmark=101
refused "an answer time under 5 s" "$tool" set "$file" answerseconds=3
"$tool" set "$file" passmark=75 answerseconds=30 || fail "set of the pass mark and the answer time failed"
shown=$("$tool" show "$file")
[ "$(value_of passmark "$shown")" = 75 ] && [ "$(value_of answerseconds "$shown")" = 30 ] ||
  fail "after set, show says: $shown"
[ "$(value_of passmark "$("$tool" show "$work/no-such-file")")" = 60 ] || fail "the pass mark's default is not 60"

exam="$work/bank/exam.ini"
mkdir -p "$work/bank"
kiosk_settings() {
  env PATH="$work/bin:$PATH" MUHE_QUIZ_SETTINGS="$file" MUHE_QUIZ_SETTINGS_TOOL="$tool" \
    MUHE_QUIZ_BANK_DIR="$work/bank" sh "$kiosk" settings "$@"
}
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$work/bank"
  kiosk_settings passmark=80 idle=90 >/dev/null || fail "muhe-quiz-kiosk settings passmark=80 idle=90 failed"
  shown=$("$tool" show "$file")
  [ "$(value_of passmark "$shown")" = 75 ] && [ "$(value_of idle "$shown")" = 90 ] ||
    fail "the settings file after muhe-quiz-kiosk settings: $shown"
  [ "$(cat "$exam")" = "$(printf '[system]\npassmark=80')" ] || fail "exam.ini: $(cat "$exam")"
  [ "$(stat -c %U:%G "$exam")" = nobody:nogroup ] || fail "a new exam.ini is not its folder's owner's"
  shown=$(kiosk_settings)
  [ "$(value_of passmark "$shown")" = 80 ] && [ "$(value_of answerseconds "$shown")" = 30 ] ||
    fail "muhe-quiz-kiosk settings does not say the values in force: $shown"
  kiosk_settings answerseconds=45 >/dev/null || fail "muhe-quiz-kiosk settings answerseconds=45 failed"
  [ "$(stat -c %U "$exam")" = nobody ] || fail "exam.ini did not keep its owner"
  [ "$(value_of answerseconds "$("$tool" show "$file" --exam "$exam")")" = 45 ] || fail "answerseconds=45 not in force"
  exam_before=$(sha256sum <"$exam")
  before=$(sha256sum <"$file")
  refused "a pass mark the quiz does not take, with --exam" "$tool" set "$file" --exam "$exam" idle=60 passmark=101
  [ "$(sha256sum <"$exam")" = "$exam_before" ] || fail "a refused set changed exam.ini"
fi

if [ "$(id -u)" -ne 0 ]; then
  chmod 0000 "$file"
  show_status=0
  "$tool" show "$file" >/dev/null 2>&1 || show_status=$?
  [ "$show_status" = 1 ] || fail "show on a file it cannot read: status $show_status, not 1"
  chmod 0640 "$file"
fi
echo "set gives the rights asked for and refuses what the quiz would not take"

# ---- Comments ---------------------------------------------------------------------------
comments="$work/comments/config.ini"
mkdir -p "$work/comments"
printf '; 评语\r\n[description]\r\n0=加油\r\n60=及格了\r\n100=满分\r\n' | iconv -f UTF-8 -t GB2312 >"$comments"
"$tool" set-comments "$comments" 60=镕与旻都在GBK中 90=优秀 || fail "set-comments failed"
shown=$("$tool" comments "$comments")
[ "$(value_of 60 "$shown")" = 镕与旻都在GBK中 ] && [ "$(value_of 90 "$shown")" = 优秀 ] &&
  [ "$(value_of 100 "$shown")" = 满分 ] && [ "$(value_of 50 "$shown")" = "" ] || fail "comments after set-comments: $shown"
head -c 8 "$comments" | iconv -f GBK -t UTF-8 | grep -q '^; 评语' || fail "set-comments did not keep the comment line"
before=$(sha256sum <"$comments")
file=$comments
refused "a character GBK does not hold" "$tool" set-comments "$comments" 60=😀
refused "a band that is not one" "$tool" set-comments "$comments" 65=x
refused "a comment of two lines" "$tool" set-comments "$comments" "60=a
70=b"
[ "$("$tool" comments "$work/comments/none.ini" | head -n 1)" = file=missing ] || fail "comments on no file"
echo "set-comments writes GBK comments that read back, and refuses what would not"

# ---- Kills ----------------------------------------------------------------------------
if ! command -v strace >/dev/null; then
  echo "skipped: the kill points need strace (scripts/setup.sh installs it)"
  exit 77
fi
folder="$work/kills"
old="$data/crlf.dat"
new="$data/crlf.dat.after"
points=0
for syscall in openat write fsync fchmod fchown rename renameat renameat2 unlinkat; do
  n=1
  while :; do
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$old" "$folder/ThSysOption.dat"
    chmod 0604 "$folder/ThSysOption.dat"
    status=0
    exec 3>&2 2>/dev/null
    printf '%s\n' "$hash" | strace -f -qq -o /dev/null -e trace="$syscall" -e inject="$syscall":signal=KILL:when="$n" \
      "$tool" set "$folder/ThSysOption.dat" --mode 0640 --pass-from-stdin QuitNeedPass=1 EnterNeedPass=1 \
      >/dev/null 2>&1 || status=$?
    exec 2>&3 3>&-
    [ "$status" = 0 ] && break
    [ "$status" = 137 ] || fail "set with $syscall #$n ended with status $status, not the kill"
    points=$((points + 1))
    rights=$(stat -c %a "$folder/ThSysOption.dat")
    if cmp -s "$folder/ThSysOption.dat" "$old"; then
      [ "$rights" = 604 ] || fail "a kill at $syscall #$n left the old file with rights $rights"
    elif cmp -s "$folder/ThSysOption.dat" "$new"; then
      [ "$rights" = 640 ] || fail "a kill at $syscall #$n left the new file with rights $rights"
    else
      fail "a kill at $syscall #$n left neither the old file nor the new one"
    fi
    set_locks "$folder/ThSysOption.dat" || fail "set after a kill at $syscall #$n failed"
    cmp -s "$folder/ThSysOption.dat" "$new" || fail "set after a kill at $syscall #$n does not give the new file"
    left=$(find "$folder" -mindepth 1 ! -name ThSysOption.dat)
    [ -z "$left" ] || fail "left after a kill at $syscall #$n and a new set: $left"
    n=$((n + 1))
  done
done
[ "$points" -gt 5 ] || fail "only $points kill points were reached; is strace's injection working?"
echo "set: $points kill points, each leaves the old file or the new one"

# set-comments killed the same way.
old="$work/comments-old.ini"
new="$work/comments-new.ini"
cp "$comments" "$old"
cp "$old" "$new"
"$tool" set-comments "$new" 0=从零开始 60=镕 || fail "set-comments for the kills failed"
points=0
for syscall in openat write fsync rename renameat renameat2 unlinkat; do
  n=1
  while :; do
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$old" "$folder/config.ini"
    status=0
    exec 3>&2 2>/dev/null
    strace -f -qq -o /dev/null -e trace="$syscall" -e inject="$syscall":signal=KILL:when="$n" \
      "$tool" set-comments "$folder/config.ini" 0=从零开始 60=镕 >/dev/null 2>&1 || status=$?
    exec 2>&3 3>&-
    [ "$status" = 0 ] && break
    [ "$status" = 137 ] || fail "set-comments with $syscall #$n ended with status $status, not the kill"
    points=$((points + 1))
    cmp -s "$folder/config.ini" "$old" || cmp -s "$folder/config.ini" "$new" ||
      fail "a kill of set-comments at $syscall #$n left neither the old file nor the new one"
    "$tool" set-comments "$folder/config.ini" 0=从零开始 60=镕 || fail "set-comments after a kill at $syscall #$n failed"
    cmp -s "$folder/config.ini" "$new" || fail "set-comments after a kill at $syscall #$n does not give the new file"
    left=$(find "$folder" -mindepth 1 ! -name config.ini)
    [ -z "$left" ] || fail "left after a kill of set-comments at $syscall #$n: $left"
    n=$((n + 1))
  done
done
[ "$points" -gt 5 ] || fail "only $points kill points of set-comments were reached"
echo "set-comments: $points kill points, each leaves the old file or the new one"

# ---- The operator's language ------------------------------------------------------
status=0
said=$(env LANG=zh_CN.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= MUHE_LOCALEDIR="$locales" sh "$kiosk" reload 2>&1) || status=$?
[ "$status" = 2 ] || fail "muhe-quiz-kiosk with an unknown command ended with status $status, not 2"
grep -q '^用法：muhe-quiz-kiosk \[命令\]$' <<<"$said" || fail "muhe-quiz-kiosk's usage is not in Chinese: $said"
grep -qF '其余存在 /etc/ThSysOption.dat 中' <<<"$said" || fail "muhe-quiz-kiosk's usage does not name the settings file: $said"
said=$(env LANG=zh_CN.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= MUHE_LOCALEDIR="$locales" \
  "$tool" set "$work/language.dat" 'idle=九十' 2>&1) && fail "set idle=九十 was taken"
[ "$said" = "muhe-quiz-settings: 答题程序不接受 idle=九十" ] || fail "muhe-quiz-settings does not refuse in Chinese: $said"
echo "language: muhe-quiz-kiosk and muhe-quiz-settings speak Chinese"
rm -rf "$work"

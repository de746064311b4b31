#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Runs the kiosk's bank step (muhe-quiz-bank-step) as its socket unit does, one
# request on standard input, with a media folder of the test's own in which a tmpfs
# stands in for a stick: it packs an operator's workbook from the stick and restores,
# and refuses every path that is not a file on the stick, every request that is not
# one of the two, and a workbook without a question, leaving the bank as it was.
#
# Usage: bank-step.sh MUHE-BANK STEP WORK-FOLDER MAKE-XLSX
# Needs root for the mount namespace; exits 77 (skipped) without it.
set -euo pipefail

tool=$(realpath "$1")
step=$(realpath "$2")
work=$(realpath -m "$3")
make_xlsx=$(realpath "$4")

# The stick's mount lives in a mount namespace of this test alone.
if [ -z "${MUHE_STEP_TEST_NAMESPACE:-}" ]; then
  if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
    echo "skipped: a mount namespace needs root"
    exit 77
  fi
  exec env MUHE_STEP_TEST_NAMESPACE=1 unshare --mount --propagation private bash "$0" "$@"
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$work"
media="$work/media"
stick="$media/muhe-kiosk/题库 U盘"
bank="$work/data"
mkdir -p "$stick" "$bank"
mount -t tmpfs -o size=8m tmpfs "$stick"
trap 'umount "$stick" 2>/dev/null || true' EXIT

# Questions as operators write them: long, with a header row and some bad rows.
stem="下列关于我国古代科学技术成就的说法中，哪一项是正确的？请结合课本内容仔细阅读每个选项后作答"
{
  printf '题目,选项A,选项B,选项C,选项D,答案\n'
  for n in 1 2 3 4 5 6; do
    printf '第%d题：%s%s,活字印刷,造纸术,指南针,火药,A\n' "$n" "$stem" "$stem"
  done
  printf '没有答案的题,是,否,,,\n'
  printf '答案不对的题,是,否,,,E\n'
} >"$work/questions.csv"
python3 "$make_xlsx" "$work/questions.csv" "$stick/新题库.xlsx"
printf '题目,选项A,选项B,答案\n' >"$work/header-only.csv"
python3 "$make_xlsx" "$work/header-only.csv" "$stick/空的.xlsx"
head -c 300 "$stick/新题库.xlsx" >"$stick/坏的.xlsx"
printf '一道题■Ａ.是||Ｂ.否■是\n' >"$work/old.txt"
"$tool" pack "$work/old.txt" --out "$bank" >/dev/null 2>&1 || fail "cannot pack the old bank"
"$tool" unpack "$bank" >"$work/old-bank.txt"

# One request; prints the step's last line. Its log goes to step.log.
ask() { # request line (without its end)
  printf '%s\n' "$1" | "$step" --media-root "$media" --bank "$bank" --tool "$tool" 2>>"$work/step.log" | tail -n 1
}
expect() { # request, start of the answer
  local answer
  answer=$(ask "$1")
  case $answer in
  "$2"*) ;;
  *) fail "'$1' gave '$answer', not '$2...'" ;;
  esac
}
bank_is() { # expected unpack
  "$tool" unpack "$bank" | cmp -s - "$1"
}

# Paths that are not a file on the stick.
ln -s /etc/passwd "$stick/links-out.csv"
ln -s /etc "$stick/etc"
mkdir "$stick/folder.csv"
printf 'x■Ａ.是||Ｂ.否■是\n' >"$media/not-mounted.txt"
expect "pack /etc/passwd" "error not-removable "
expect "pack $bank/dict2.dat" "error not-removable "
expect "pack $media/not-mounted.txt" "error not-removable "
expect "pack $stick/../../../../../../etc/passwd" "error not-removable "
expect "pack $stick/./新题库.xlsx" "error not-removable "
expect "pack $stick/links-out.csv" "error not-removable "
expect "pack $stick/etc/passwd" "error not-removable "
expect "pack $stick/folder.csv" "error unreadable "
expect "pack $stick/missing.csv" "error unreadable "
expect "pack $stick" "error unreadable "
# Requests that are not one of the two.
expect "pack relative/new.xlsx" "error bad-request "
expect "delete $stick/新题库.xlsx" "error bad-request "
expect "restore $bank" "error bad-request "
expect "pack $stick/$(printf '\x01')x.csv" "error bad-request "
expect "pack $stick/$(printf '\xb9\xfa').csv" "error bad-request "
expect "pack $stick/$(head -c 5000 /dev/zero | tr '\0' a).csv" "error bad-request "
answer=$(printf 'pack %s' "$stick/新题库.xlsx" | "$step" --media-root "$media" --bank "$bank" --tool "$tool" 2>/dev/null)
[ "$answer" = "error bad-request the request is longer than 4096 bytes or has no line end" ] ||
  fail "a request without its line end gave '$answer'"
# Workbooks without a question.
expect "pack $stick/空的.xlsx" "error no-questions "
expect "pack $stick/坏的.xlsx" "error no-questions "
expect "restore" "error no-previous "
bank_is "$work/old-bank.txt" || fail "a refused request changed the bank"

# The operator's workbook: its good rows go in, the bad ones are left out.
answer=$(printf 'pack %s\n' "$stick/新题库.xlsx" |
  "$step" --media-root "$media" --bank "$bank" --tool "$tool" 2>>"$work/step.log")
[ "$answer" = "$(printf 'progress packing 新题库.xlsx\nok packed=6 left-out=2')" ] ||
  fail "the workbook gave '$answer'"
"$tool" unpack "$bank" >"$work/new-bank.txt"
[ "$(wc -l <"$work/new-bank.txt")" = 6 ] && grep -q "^第6题：" "$work/new-bank.txt" ||
  fail "the bank after the pack: $(cat "$work/new-bank.txt")"
grep -qF "pack 新题库.xlsx (from $stick/新题库.xlsx): packed 6, left out 2; asked by the kiosk panel" "$work/step.log" ||
  fail "the log lacks the pack: $(cat "$work/step.log")"

expect "restore" "ok restored"
bank_is "$work/old-bank.txt" || fail "restore did not bring the old bank back"
expect "restore" "ok restored"
bank_is "$work/new-bank.txt" || fail "a second restore did not undo the first"

# A socket tells who asked.
python3 - "$step" "$media" "$bank" "$tool" "$work/socket.log" <<'PYTHON' || fail "the request over a socket"
import socket, subprocess, sys
step, media, bank, tool, log = sys.argv[1:]
ours, theirs = socket.socketpair()
with open(log, "wb") as err:
    child = subprocess.Popen([step, "--media-root", media, "--bank", bank, "--tool", tool],
                             stdin=theirs, stdout=theirs, stderr=err)
theirs.close()
ours.sendall(b"restore\n")
ours.shutdown(socket.SHUT_WR)
answer = b""
while chunk := ours.recv(4096):
    answer += chunk
child.wait()
sys.exit(0 if answer.endswith(b"ok restored\n") else 1)
PYTHON
grep -q "asked by uid 0 (root)" "$work/socket.log" || fail "the log does not name the socket's peer: $(cat "$work/socket.log")"
echo "the bank step refuses what it must and packs the stick's workbook"
umount "$stick"
trap - EXIT
rm -rf "$work"

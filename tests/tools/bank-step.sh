#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Runs the kiosk's bank step (muhe-quiz-bank-step) as its socket unit does, one
# request over a socket with the file sent beside it, as a user who is not root and
# owns the bank folder, with a media folder of the test's own in which a tmpfs stands
# in for a stick: it packs an operator's workbook from the stick and restores, and
# refuses every file that is not a regular file on the stick, a request without its
# file, every request that is not one of the two, a workbook without a question, a
# file too large, a bank folder that another run holds or whose disk is full,
# leaving the bank as it was. A refusal's code is the bank tool's error= key.
# The panel's exam settings: the score comments go into config.ini in GBK and the
# pass mark and the time for each question into exam.ini; a value the quiz would not
# take, a character GBK lacks and a malformed or over-long line write nothing; a pack
# and a restore leave both files as they are.
# A CSV that names pictures beside it packs them when its folder is sent with it
# (and through muhe-quiz-kiosk update, the shell's way); a picture outside the
# folder or behind a link is refused with its row, a folder off the stick whole.
#
# Usage: bank-step.sh MUHE-BANK STEP WORK-FOLDER MAKE-XLSX PICTURES KIOSK-SCRIPT
# Needs root for the mount namespace; exits 77 (skipped) without it.
set -euo pipefail

tool=$(realpath "$1")
step=$(realpath "$2")
work=$(realpath -m "$3")
make_xlsx=$(realpath "$4")
pictures=$(realpath "$5")
kiosk=$(realpath "$6")
locales=$(realpath -m "$7")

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
mount -t tmpfs -o size=8m,mode=0755 tmpfs "$stick"
# A bank folder on a disk of its own, which fills up.
full="$work/full"
mkdir -p "$full"
mount -t tmpfs -o size=256k,mode=0755 tmpfs "$full"
trap 'umount "$stick" "$full" 2>/dev/null || true' EXIT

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

# The step runs as a user of its own, who owns the bank folder; here nobody.
chown -R nobody:nogroup "$bank"
chmod 0755 "$work"

# The client: one request, the files named after it opened (path:FILE only as a path,
# dir:FOLDER as the quiz opens a folder) and sent with the line; prints the step's
# answer. Its log goes to step.log.
cat >"$work/client.py" <<'PYTHON'
import os, socket, subprocess, sys
step, media, bank, tool, request = sys.argv[1:6]
files = []
for name in sys.argv[6:]:
    if name.startswith("path:"):
        files.append(os.open(name[5:], os.O_PATH))
    elif name.startswith("dir:"):
        files.append(os.open(name[4:], os.O_PATH | os.O_DIRECTORY))
    else:
        files.append(os.open(name, os.O_RDONLY | os.O_NONBLOCK))
ours, theirs = socket.socketpair()
with open(os.environ["STEP_LOG"], "ab") as log:
    child = subprocess.Popen(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                              step, "--media-root", media, "--bank", bank, "--tool", tool],
                             stdin=theirs, stdout=theirs, stderr=log)
theirs.close()
data = request.encode("utf-8", "surrogateescape")
if files:
    socket.send_fds(ours, [data], files)
else:
    ours.sendall(data)
for file in files:
    os.close(file)
ours.shutdown(socket.SHUT_WR)
answer = b""
try:
    while chunk := ours.recv(4096):
        answer += chunk
except ConnectionResetError:  # the step ends without reading a request too long for it
    pass
child.wait()
sys.stdout.buffer.write(answer)
PYTHON
export STEP_LOG="$work/step.log"
ask() { # request line (with its end), files...; the bank folder is $step_bank, else $bank
  local request=$1
  shift
  python3 "$work/client.py" "$step" "$media" "${step_bank:-$bank}" "$tool" "$request" "$@"
}
last() { ask "$@" | tail -n 1; }
expect() { # start of the answer, request line, files...
  local wanted=$1 answer
  shift
  answer=$(last "$@")
  case $answer in
  "$wanted"*) ;;
  *) fail "'$1' with ${*:2} gave '$answer', not '$wanted...'" ;;
  esac
}
bank_is() { # expected unpack
  "$tool" unpack "$bank" | cmp -s - "$1"
}

# Files that are not a regular file on the stick, or none at all.
mkfifo "$stick/pipe.csv"
mknod "$stick/device.csv" c 1 3
mkdir "$stick/folder.csv"
printf 'x■Ａ.是||Ｂ.否■是\n' >"$media/not-mounted.txt"
expect "error not-removable " $'pack /etc/passwd\n' /etc/passwd
expect "error not-removable " $'pack dict2.dat\n' "$bank/dict2.dat"
expect "error not-removable " $'pack not-mounted.txt\n' "$media/not-mounted.txt"
expect "error unreadable " $'pack pipe.csv\n' "$stick/pipe.csv"
expect "error unreadable " $'pack device.csv\n' "$stick/device.csv"
expect "error unreadable " $'pack folder.csv\n' "$stick/folder.csv"
expect "error unreadable " $'pack 新题库.xlsx\n' "path:$stick/新题库.xlsx"
expect "error bad-request " "pack $stick/新题库.xlsx"$'\n'
expect "error bad-request " $'pack two\n' "$stick/新题库.xlsx" "$stick/新题库.xlsx"
expect "error bad-request " $'pack three\n' "$stick/新题库.xlsx" "dir:$stick" "dir:$stick"
# Requests that are not one of the two.
expect "error bad-request " "delete $stick/新题库.xlsx"$'\n' "$stick/新题库.xlsx"
expect "error bad-request " "restore $bank"$'\n'
expect "error bad-request " $'restore\n' "$stick/新题库.xlsx"
expect "error bad-request " $'pack \n' "$stick/新题库.xlsx"
expect "error bad-request " "pack $(printf '\x01')x.csv"$'\n' "$stick/新题库.xlsx"
expect "error bad-request " "pack $(printf '\xb9\xfa').csv"$'\n' "$stick/新题库.xlsx"
expect "error bad-request " "pack $(head -c 5000 /dev/zero | tr '\0' a).csv"$'\n' "$stick/新题库.xlsx"
answer=$(ask "pack 新题库.xlsx" "$stick/新题库.xlsx")
[ "$answer" = "error bad-request the request is longer than 4096 bytes or has no line end" ] ||
  fail "a request without its line end gave '$answer'"
# Workbooks without a question.
expect "error no-questions " $'pack 空的.xlsx\n' "$stick/空的.xlsx"
expect "error no-questions " $'pack 坏的.xlsx\n' "$stick/坏的.xlsx"
# A file past the tool's limit by its size (sparse: it takes no room on the stick).
truncate -s 300M "$stick/大的.csv"
expect "error too-large " $'pack 大的.csv\n' "$stick/大的.csv"
# The answer's code and detail as the panel reads them: the tool's key, its last message.
answer=$(last $'restore\n')
[ "$answer" = "error no-previous muhe-bank restore: there is no previous bank in $bank" ] ||
  fail "a restore without a kept bank gave '$answer'"
# ... which the tool says in Chinese, whatever the service's language: the panel shows it.
answer=$(MUHE_LOCALEDIR="$locales" LANG=C.UTF-8 LANGUAGE=en last $'restore\n')
[ "$answer" = "error no-previous muhe-bank restore: $bank 里没有上一个题库" ] ||
  fail "a restore without a kept bank, in Chinese, gave '$answer'"
# Another run holds the bank folder.
exec {held}<"$bank"
flock "$held"
answer=$(last $'pack 新题库.xlsx\n' "$stick/新题库.xlsx")
exec {held}<&-
[ "$answer" = "error busy muhe-bank pack: cannot write the bank: another run is writing the bank in $bank; wait for it to end" ] ||
  fail "a pack while another run writes gave '$answer'"
bank_is "$work/old-bank.txt" || fail "a refused request changed the bank"

# A full disk: the bank in it stays as it was.
cp -p "$bank/dict.dat" "$bank/dict2.dat" "$full/"
chown -R nobody:nogroup "$full"
dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null || true
answer=$(step_bank="$full" ask $'pack 新题库.xlsx\n' "$stick/新题库.xlsx")
[ "$answer" = "$(printf 'progress packing 新题库.xlsx\nerror no-space muhe-bank pack: cannot write the bank: cannot write %s/dict.dat: no space left on the device' "$full")" ] ||
  fail "a pack onto a full disk gave '$answer'"
cmp -s "$bank/dict.dat" "$full/dict.dat" || fail "a pack onto a full disk changed the bank"
grep -qF "pack 新题库.xlsx refused (no-space): muhe-bank pack: cannot write the bank:" "$work/step.log" ||
  fail "the log lacks the full disk: $(cat "$work/step.log")"

# The exam settings, as the panel sends them: the comments' blanks as %20.
printf '; 评语，每十分一段\r\n[description]\r\n0=继续加油!\r\n60=及格\r\n' | iconv -f UTF-8 -t GBK >"$bank/config.ini"
chown nobody:nogroup "$bank/config.ini"
expect "ok saved" $'comments 60=镕与旻%20都在GBK中 100=满分%25 90=\n'
comments=$(iconv -f GBK -t UTF-8 "$bank/config.ini")
[ "$comments" = "$(printf '; 评语，每十分一段\r\n[description]\r\n0=继续加油!\r\n60=镕与旻 都在GBK中\r\n100=满分%%\r\n90=\r')" ] ||
  fail "config.ini after the comments: $comments"
[ "$(stat -c %U "$bank/config.ini")" = nobody ] || fail "config.ini is not the step user's"
expect "ok saved" $'exam passmark=75 answerseconds=30\n'
[ "$(cat "$bank/exam.ini")" = "$(printf '[system]\npassmark=75\nanswerseconds=30')" ] ||
  fail "exam.ini after the exam settings: $(cat "$bank/exam.ini")"
grep -qF "exam settings passmark=75, answerseconds=30 saved to $bank/exam.ini; asked by uid 0 (root)" "$work/step.log" ||
  fail "the log lacks the exam settings: $(cat "$work/step.log")"
cp -p "$bank/config.ini" "$bank/exam.ini" "$work/"
# Refused, each leaving both files as they were.
expect "error bad-value the comment for 60 cannot be written in the comment file's GBK" $'comments 60=好😀\n'
while IFS='|' read -r code request; do
  expect "error $code " "$request"$'\n'
done <<'REQUESTS'
bad-value|comments 65=x
bad-value|comments 060=x
bad-request|comments 60=五成%2
bad-request|comments 60=a 60=b
bad-request|comments 60
bad-request|comments
bad-value|exam passmark=101
bad-value|exam answerseconds=3
bad-value|exam passmark=70 answerseconds=abc
bad-request|exam testcount=5
bad-request|exam passmark=70 passmark=80
bad-request|exam passmark=70  answerseconds=30
REQUESTS
expect "error bad-request " "comments 60=$(head -c 5000 /dev/zero | tr '\0' a)"$'\n'
expect "error bad-request " $'exam passmark=70\n' "$stick/新题库.xlsx"
cmp -s "$bank/config.ini" "$work/config.ini" && cmp -s "$bank/exam.ini" "$work/exam.ini" ||
  fail "a refused settings request changed a file"
# A disk without room: refused as the pack is, the old file kept.
answer=$(step_bank="$full" last $'exam passmark=80\n')
[ "${answer%%:*}" = "error no-space cannot write $full/exam.ini" ] || fail "exam settings on a full disk gave '$answer'"

# The operator's workbook: its good rows go in, the bad ones are left out.
answer=$(ask "pack $stick/新题库.xlsx"$'\n' "$stick/新题库.xlsx")
[ "$answer" = "$(printf 'progress packing 新题库.xlsx\nok packed=6 left-out=2 pictures=0 picture-files=0')" ] ||
  fail "the workbook gave '$answer'"
"$tool" unpack "$bank" >"$work/new-bank.txt"
[ "$(wc -l <"$work/new-bank.txt")" = 6 ] && grep -q "^第6题：" "$work/new-bank.txt" ||
  fail "the bank after the pack: $(cat "$work/new-bank.txt")"
[ "$(stat -c %U "$bank/dict.dat")" = nobody ] || fail "the new bank is not the step user's"
grep -qF "pack 新题库.xlsx (from $stick/新题库.xlsx): packed 6, left out 2; asked by uid 0 (root)" "$work/step.log" ||
  fail "the log lacks the pack: $(cat "$work/step.log")"

# A name that would read backwards (U+202E) goes into the answer and the log escaped.
rlo=$(printf '\xe2\x80\xae')
answer=$(ask "pack ${rlo}xslx.csv"$'\n' "$stick/坏的.xlsx")
case $answer in
*"${rlo}"*) fail "the name's right-to-left mark went into the answer raw: '$answer'" ;;
*'\u202E'*) ;;
*) fail "the name with a right-to-left mark gave '$answer'" ;;
esac
grep -qF "$rlo" "$work/step.log" && fail "the name's right-to-left mark went into the log raw"

expect "ok restored" $'restore\n'
bank_is "$work/old-bank.txt" || fail "restore did not bring the old bank back"
expect "ok restored" $'restore\n'
bank_is "$work/new-bank.txt" || fail "a second restore did not undo the first"
cmp -s "$bank/config.ini" "$work/config.ini" && cmp -s "$bank/exam.ini" "$work/exam.ini" ||
  fail "a pack or a restore changed config.ini or exam.ini"

# A CSV naming pictures beside it, in a folder of the stick, with a picture in a
# folder below it; a row whose picture climbs out of the folder, one whose picture
# is a link, and a picture outside the CSV's folder all the same.
questions="$stick/图片题"
mkdir -p "$questions/图"
cp "$pictures/alpha.png" "$questions/stop.png"
cp "$pictures/palette-interlaced.png" "$questions/图/路口.png"
cp "$pictures/orientation-6.jpg" "$stick/outside.jpg"
ln -s stop.png "$questions/link.png"
long="驾驶机动车在道路上行驶，遇到如图所示的交通标志时，驾驶人应当怎样做才符合道路交通安全法律法规的规定，同时兼顾本车与其他交通参与者的安全？"
{
  printf '题目,选项A,选项B,选项C,答案,图片\n'
  printf '%s（镕）,停车让行,减速让行,禁止通行,A,stop.png\n' "$long"
  printf '图中的路口应当让哪一方先行？,左侧来车,右侧来车,直行车辆,B,图/路口.png\n'
  printf '这张图在文件夹外面,是,否,不知道,A,../outside.jpg\n'
  printf '这张图是一个链接,是,否,不知道,A,link.png\n'
} >"$questions/标志.csv"
pictures_in() { # bank folder
  if [ -d "$1/pictures" ]; then find "$1/pictures" -type f | wc -l; else echo 0; fi
}
kept_pictures=$(pictures_in "$bank")
# Without its folder every picture is an error of its row.
expect "error no-questions " $'pack 图片题/标志.csv\n' "$questions/标志.csv"
# A folder that is not on the stick, or not the file's file system, is refused whole.
expect "error not-removable " $'pack 图片题/标志.csv\n' "$questions/标志.csv" "dir:$work"
expect "error bad-request " $'pack 图片题/标志.csv\n' "$questions/标志.csv" "$questions/stop.png"
[ "$(pictures_in "$bank")" = "$kept_pictures" ] || fail "a refused pack changed the bank's pictures"
answer=$(last $'pack 图片题/标志.csv\n' "$questions/标志.csv" "dir:$questions")
[ "$answer" = "ok packed=2 left-out=2 pictures=2 picture-files=2" ] || fail "the CSV with its pictures gave '$answer'"
"$tool" unpack "$bank" >"$work/picture-bank.txt" 2>/dev/null
[ "$(grep -c '■[0-9a-f]\{64\}\.png$' "$work/picture-bank.txt")" = 2 ] ||
  fail "the bank after the CSV with pictures: $(cat "$work/picture-bank.txt")"
[ "$(find "$bank/pictures" -type f ! -user nobody | wc -l)" = 0 ] || fail "a picture is not the step user's"
grep -qF "pack 标志.csv (from 图片题/标志.csv): packed 2 (2 with a picture), left out 2;" "$work/step.log" ||
  fail "the log lacks the pictures: $(cat "$work/step.log")"
# Each refused row with its reason, in the tool's messages the journal keeps.
"$tool" check --input-fd 3 --input-folder-fd 4 --input-name 标志.csv \
  3<"$questions/标志.csv" 4<"$questions" >"$work/picture-check.txt" 2>&1 || true
grep -qF '标志.csv: row 4, 图片 (F4):' "$work/picture-check.txt" && grep -qF 'lies outside the input'"'"'s folder ("..")' \
  "$work/picture-check.txt" || fail "the picture outside the folder: $(cat "$work/picture-check.txt")"
grep -qF '标志.csv: row 5, 图片 (F5):' "$work/picture-check.txt" && grep -qF '"link.png" is a symbolic link' \
  "$work/picture-check.txt" || fail "the picture behind a link: $(cat "$work/picture-check.txt")"

# The shell's way: root opens the CSV and its folder, muhe-bank reads them as the
# step's user.
mkdir -p "$work/bin"
ln -sf "$tool" "$work/bin/muhe-bank"
expect "ok restored" $'restore\n'
kiosk_out=$(env PATH="$work/bin:$PATH" MUHE_QUIZ_BANK_DIR="$bank" MUHE_QUIZ_BANK_USER=nobody \
  MUHE_QUIZ_BANK_GROUP=nogroup sh "$kiosk" update "$questions/标志.csv" --yes 2>&1) ||
  fail "muhe-quiz-kiosk update of the CSV with pictures failed: $kiosk_out"
case $kiosk_out in
*"... with a picture:         2"*"Packed 2 questions (2 with a picture) into $bank (2 left out)"*) ;;
*) fail "muhe-quiz-kiosk update of the CSV with pictures said: $kiosk_out" ;;
esac
"$tool" unpack "$bank" 2>/dev/null | cmp -s - "$work/picture-bank.txt" || fail "the shell's pack differs from the step's"
[ "$(find "$bank/pictures" -type f ! -user nobody | wc -l)" = 0 ] || fail "a picture is not the step user's"

echo "the bank step refuses what it must and packs the stick's workbook and pictures"
umount "$stick" "$full"
trap - EXIT
rm -rf "$work"

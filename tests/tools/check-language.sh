#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# muhe-bank check on a workbook with every kind of problem a sheet can have, in
# Chinese and in English:
#   check-language.sh MUHE_BANK MAKE_XLSX LOCALE_DIR WORK
# Under zh_CN no English word is printed outside the file's name and the kinds'
# codes; under C the English is; the --report's codes are the same in both.
set -euo pipefail
tool="$1" make_xlsx="$2" locales="$3" work="$4"
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "check-language: $*" >&2
  exit 1
}

long_question="$(printf '在高速公路上行驶时遇到浓雾天气能见度低于五十米应当怎样做%.0s' {1..40})"
long_option="$(printf '立即开启雾灯示廓灯和危险报警闪光灯%.0s' {1..4})"
long_explanation="$(printf '能见度小于五十米时车速不得超过每小时二十公里并从最近的出口尽快驶离高速公路%.0s' {1..6})"
q() { printf '驾驶机动车在道路上行驶遇到第%s种情况时，下列哪一种做法是正确的？请仔细阅读每一个选项后再作答，注意其中的细微差别。' "$1"; }
{
  echo '2026 春季安全知识题库,,,,,,,,,'
  echo '序号,题目,选项A,选项B,选项C,选项D,正确答案,解析,难度,图片'
  echo "1,$(q 1),减速慢行,加速通过,鸣笛示意,随意停车,A,,易,"
  echo "2,$(q 2)𠮷,减速慢行,加速通过,鸣笛示意,随意停车,A,,易,"
  echo "3,$(q 3),减速慢行,加速通过,鸣笛示意,随意停车,E,,易,"
  echo "4,$(q 4),减速慢行,减速慢行,鸣笛示意,随意停车,A,,易,"
  echo "5,$(q 5),减速慢行,,鸣笛示意,随意停车,A,,易,"
  echo "6,$(q 6),,加速通过,鸣笛示意,随意停车,B,,易,"
  echo "7,,减速慢行,加速通过,鸣笛示意,随意停车,A,,易,"
  echo "8,$(q 8),减速■慢行,加速通过,鸣笛示意,随意停车,A,,易,"
  echo "9,$(q 9),减速慢行,加速通过,鸣笛示意,随意停车,AC,,易,"
  echo "10,$(q 10),减速慢行,加速通过,鸣笛示意,随意停车,A,解析：应当减速慢行,易,"
  echo "11,$long_question,减速慢行,加速通过,鸣笛示意,随意停车,A,,难,"
  echo "12,$(q 12),$long_option,加速通过,鸣笛示意,随意停车,B,,难,"
  echo "13,$(q 13),减速慢行,加速通过,鸣笛示意,随意停车,A,$long_explanation,难,"
  echo "14,$(q 1),减速慢行,加速通过,鸣笛示意,随意停车,A,,易,"
  echo "15,$(q 15),减速慢行,加速通过,鸣笛示意,随意停车,A,,易,不存在.png"
  echo "16,$(q 16),减速慢行,加速通过,鸣笛示意,随意停车,靠边停车,,易,"
  echo "17,$(q 17),减速慢行,加速通过,鸣笛示意,随意停车,A,,易,脚本.png"
} >"$work/questions.csv"
# A picture the decoder refuses: its reason is the operator's language too.
printf '#!/bin/sh\necho 看图\n' >"$work/脚本.png"
python3 "$make_xlsx" "$work/questions.csv" "$work/题库.xlsx"
book="$work/题库.xlsx"

check() {
  local status=0
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES MUHE_LOCALEDIR="$locales" LANG="$1" \
    "$tool" check "$book" --report "$work/report-$2.csv" "${@:3}" >"$work/out-$2.txt" 2>&1 || status=$?
  [[ $status -eq 1 ]] || fail "check under $1 ended with $status, not 1 (errors):
$(cat "$work/out-$2.txt")"
}
check zh_CN.UTF-8 zh
check C.UTF-8 en

# Every kind of problem the sheet holds was found (by its code).
codes() { tail -n +2 "$1" | python3 -c 'import csv,sys; print("\n".join(sorted({r[4] for r in csv.reader(sys.stdin)})))'; }
expected="answer-small column-not-used empty-answer empty-question equal-answers explanation-label first-answer-empty
never-right no-such-answer not-in-gbk picture-not-read picture-refused question-scrolls rows-above-header same-question
separator-in-field several-right-answers window-grows"
for code in $expected; do
  grep -qx "$code" <(codes "$work/report-zh.csv") || fail "no $code in the report:
$(cat "$work/out-zh.txt")"
done

# The report's keys, places, levels and codes are the same in both languages; only
# its message and suggestion columns follow the language.
keys() { python3 -c 'import csv,sys; [print(",".join(r[:5])) for r in csv.reader(open(sys.argv[1], encoding="utf-8-sig"))]' "$1"; }
diff <(keys "$work/report-zh.csv") <(keys "$work/report-en.csv") >&2 || fail "the report's codes differ by language"
head -c 200 "$work/report-zh.csv" | grep -q 'file,line,column,level,code,message,suggestion' || fail "report header"
grep -q '选项' "$work/report-zh.csv" || fail "the Chinese report's messages are not Chinese"

# Chinese: no English word of three letters or more, but the file's name, the codes
# and a few names that are the same in Chinese (GBK, --all, --fix, a picture file's .png,
# the picture formats JPEG and PNG).
allowed="$(codes "$work/report-zh.csv" | tr '\n' ' ') GBK all fix png JPEG PNG"
words="$(sed "s|$book||g" "$work/out-zh.txt" | grep -oE '[A-Za-z][A-Za-z-]*[A-Za-z]' | sort -u)"
english=()
for word in $words; do
  [[ ${#word} -ge 3 ]] || continue
  [[ " $allowed " == *" $word "* ]] || english+=("$word")
done
((${#english[@]} == 0)) || fail "English under zh_CN: ${english[*]}
$(cat "$work/out-zh.txt")"

# The places as the operator finds them, the summary first and the errors before the warnings.
expect() { grep -qF -- "$2" "$work/out-$1.txt" || fail "no \"$2\" in the $1 check:
$(cat "$work/out-$1.txt")"; }
expect zh "：读到 17 行，可以使用"
expect zh "第 5 行，正确答案（G5）：错误：答案 E 没有对应的选项"
expect zh "第 6 行，选项B（D6）：错误：选项A和选项B相同"
expect en ": 17 rows read: "
expect en "row 5, 正确答案 (G5): error: the right answer E names no option"
expect en "row 6, 选项B (D6): error: options A and B are equal"
expect zh "不能使用：文件是脚本，不是图片"
expect en "is refused: the file is a script, not a picture"
[[ "$(head -n 1 "$work/out-en.txt")" == "$book: 17 rows read: "* ]] || fail "the summary is not first"
errors_at=$(grep -n '^Errors:$' "$work/out-en.txt" | cut -d: -f1)
warnings_at=$(grep -n '^Warnings:$' "$work/out-en.txt" | cut -d: -f1)
last_error=$(grep -n ': error: ' "$work/out-en.txt" | tail -n 1 | cut -d: -f1)
first_warning=$(grep -n ': warning: ' "$work/out-en.txt" | head -n 1 | cut -d: -f1)
((errors_at < warnings_at && last_error < first_warning)) || fail "the errors do not come first:
$(cat "$work/out-en.txt")"
echo "check-language: zh_CN and C agree on $(codes "$work/report-zh.csv" | wc -l) codes"

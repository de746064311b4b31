#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Time and peak memory of muhe-bank check, convert and pack on a bank of 50,000
# questions (or the number given), as a CSV in GB18030 with CR LF the way Excel saves
# it and as an xlsx workbook. Needs a built build/bin/muhe-bank and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-50000}"
tool="build/bin/muhe-bank"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$count" "$work/bank.csv" "$work/bank-utf8.csv" <<'PY'
import csv, io, sys
count = int(sys.argv[1])
stem = "阅读下面的材料：近年来，随着城市化进程的不断加快，大量农村人口进入城市工作和生活，城市的面积不断扩大，" \
       "交通、住房、教育和医疗等公共服务的需求也随之增加。与此同时，部分农村地区出现了人口减少、土地闲置等现象。" \
       "为此，有关部门提出要统筹城乡发展，推动公共服务向农村延伸。根据材料，下列说法正确的是哪一项？"
rows = [["序号", "题目", "选项A", "选项B", "选项C", "选项D", "答案"]]
for i in range(1, count + 1):
    rows.append([str(i), f"第{i}题：{stem}", f"城乡公共服务应当均衡配置{i}", f"农村人口应当全部迁入城市{i}",
                 f"城市面积不应再扩大{i}", str(i), "ABCD"[i % 4]])
text = io.StringIO()
csv.writer(text, lineterminator="\r\n").writerows(rows)
open(sys.argv[2], "wb").write(text.getvalue().encode("gb18030"))
open(sys.argv[3], "w", encoding="utf-8").write(text.getvalue())
PY
python3 scripts/make-xlsx.py "$work/bank-utf8.csv" "$work/bank.xlsx"

measure() { # label command...
  local label="$1"
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || true
  read -r seconds kilobytes <"$work/time"
  awk -v l="$label" -v s="$seconds" -v k="$kilobytes" 'BEGIN { printf "%-34s %7.2f s  %7.1f MiB peak\n", l, s, k / 1024 }'
}

awk -v n="$count" -v c="$(stat -c %s "$work/bank.csv")" -v x="$(stat -c %s "$work/bank.xlsx")" \
  'BEGIN { printf "input: %d questions; CSV %.1f MiB, xlsx %.1f MiB\n", n, c / 1048576, x / 1048576 }'
for input in bank.csv bank.xlsx; do
  measure "check $input" "$tool" check "$work/$input"
  measure "convert $input" "$tool" convert "$work/$input" --out "$work/out.txt"
  measure "pack $input" "$tool" pack "$work/$input" --out "$work/data" --key bench-key-0123
done
measure "check bank.csv --fix --simplify" "$tool" check "$work/bank.csv" --fix --simplify

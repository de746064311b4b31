#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# How muhe-bank check --summary grows with the rows it leaves out: a CSV whose every
# row names a right answer the question does not have, at 25,000, 100,000 and
# 400,000 rows. Prints the processor time and peak memory of each, and the ratios
# from one size to the next (4x the rows); linear work gives a time ratio near 4,
# and the script fails when one is above 4.5. Needs a built build/bin/muhe-bank (or
# the tool given as MUHE_BANK), python3 and GNU time.
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${MUHE_BANK:-build/bin/muhe-bank}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_input() { # ROWS FILE
  python3 - "$@" <<'PY'
import sys
n, path = int(sys.argv[1]), sys.argv[2]
stem = "阅读下面的材料：近年来，随着城市化进程的不断加快，大量农村人口进入城市工作和生活，城市的面积不断扩大，" \
       "交通、住房、教育和医疗等公共服务的需求也随之增加。根据材料，下列说法正确的是哪一项？"
rows = ["题目,选项A,选项B,答案"] + [f"第{i}题：{stem},城乡公共服务应当均衡配置{i},农村人口应当全部迁入城市{i},E" for i in range(n)]
open(path, "w", encoding="utf-8", newline="").write("\r\n".join(rows) + "\r\n")
PY
}

# The processor time (user and system), the best of MUHE_SCALING_RUNS runs (default 3):
# on a shared machine the wall clock mostly measures the wait for a processor.
runs="${MUHE_SCALING_RUNS:-3}"
measure() { # FILE -> "seconds kilobytes"
  local run best=""
  for ((run = 0; run < runs; ++run)); do
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$tool" check --summary "$1" >"$work/out" 2>/dev/null || true
    grep -q '^left-out=' "$work/out" || { echo "no summary from $tool" >&2; exit 1; }
    best="$({
      [ -z "$best" ] || echo "$best"
      tail -n 1 "$work/time" | awk '{ printf "%.2f %d\n", $1 + $2, $3 }'
    } | sort -n | head -n 1)"
  done
  echo "$best"
}

printf "%8s %9s %8s %8s %9s %8s\n" rows size cpu "t ratio" "peak MiB" "m ratio"
status=0
previous=""
for rows in 25000 100000 400000; do
  make_input "$rows" "$work/bad.csv"
  read -r seconds kilobytes < <(measure "$work/bad.csv")
  ratios="$(awk -v p="$previous" -v t="$seconds" -v k="$kilobytes" 'BEGIN {
    if (p == "") { print "- -"; exit }
    split(p, a, " "); printf "%.2f %.2f\n", (a[1] > 0 ? t / a[1] : 0), k / a[2] }')"
  read -r tratio mratio <<<"$ratios"
  awk -v r="$rows" -v s="$(stat -c %s "$work/bad.csv")" -v t="$seconds" -v k="$kilobytes" -v tr="$tratio" -v mr="$mratio" \
    'BEGIN { printf "%8d %8.0fK %7.2fs %8s %9.1f %8s\n", r, s / 1024, t, tr, k / 1024, mr }'
  if [ "$tratio" != "-" ] && awk -v r="$tratio" 'BEGIN { exit !(r > 4.5) }'; then
    status=1
  fi
  previous="$seconds $kilobytes"
done
[ "$status" -eq 0 ] && echo "time grows linearly with the rows left out" || echo "time grows faster than the rows left out"
exit "$status"

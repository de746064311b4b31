#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# How each reader of muhe-bank grows with its input: for every shape (ordinary
# files and hostile ones) the input is generated at size N and 4N, muhe-bank check
# (or convert) runs on both, and the processor time, the peak memory and their ratios are
# printed. Linear time gives a time ratio near 4 (the goal is at most 4.5); a shape
# that passes a documented limit stops early with its error, so its figures stay
# flat. Needs a built build/bin/muhe-bank (or the tool given as MUHE_BANK), python3
# and GNU time. The first argument scales N (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
scale="${1:-1}"
tool="${MUHE_BANK:-build/bin/muhe-bank}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# make SHAPE N FILE: one input of the shape at size N.
make_input() {
  python3 - "$@" <<'PY'
import sys, zipfile
shape, n, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
stem = "阅读下面的材料：近年来，随着城市化进程的不断加快，大量农村人口进入城市工作和生活，城市的面积不断扩大，" \
       "交通、住房、教育和医疗等公共服务的需求也随之增加。根据材料，下列说法正确的是哪一项？"
head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'

def workbook(sheet, shared):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", head + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("xl/workbook.xml", head + f'<workbook {main} xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", head + '<Relationships><Relationship Id="rId1" Type="w/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="w/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
        z.writestr("xl/sharedStrings.xml", head + f'<sst {main}>' + "".join(f"<si><t>{s}</t></si>" for s in shared) + "</sst>")
        z.writestr("xl/worksheets/sheet1.xml", head + f'<worksheet {main}><sheetData>' + sheet + "</sheetData></worksheet>")

def header_row():
    return '<row r="1">' + "".join(f'<c r="{c}1" t="s"><v>{i}</v></c>' for i, c in enumerate("ABCD")) + "</row>"

if shape == "csv":
    rows = ["题目,选项A,选项B,选项C,选项D,答案"]
    rows += [f"第{i}题：{stem},城乡公共服务应当均衡配置{i},农村人口应当全部迁入城市{i},城市面积不应再扩大{i},{i},{'ABCD'[i % 4]}" for i in range(n)]
    open(path, "w", encoding="utf-8", newline="").write("\r\n".join(rows) + "\r\n")
elif shape == "csv-commas":       # one line of commas: a row of n cells
    open(path, "w").write("题目,A,B,答案\n" + "," * n + "\n")
elif shape == "csv-euro":         # cells full of a character outside GB2312
    open(path, "w", encoding="utf-8").write("题目,A,B,答案\n" + "".join(f"q{i},{'€' * 2000},b,A\n" for i in range(n // 2000)))
elif shape == "csv-euro-cell":    # one cell of n such characters, under the cell limit
    open(path, "w", encoding="utf-8").write("题目,A,B,答案\nq," + "€" * n + ",b,A\n")
elif shape == "gb18030-csv":
    rows = ["题目,选项A,选项B,答案"] + [f"第{i}题：{stem},甲{i},乙{i},A" for i in range(n)]
    open(path, "wb").write(("\r\n".join(rows) + "\r\n").encode("gb18030"))
elif shape == "gift":             # one question with n answers on one line
    open(path, "w", encoding="utf-8").write("问题？{=对 " + " ".join(f"~错{i}" for i in range(n)) + "}\n")
elif shape == "aiken":
    open(path, "w", encoding="utf-8").write("".join(f"{stem}{i}\nA. 甲{i}\nB. 乙{i}\nC. 丙\nANSWER: B\n\n" for i in range(n)))
elif shape == "bank":
    open(path, "w", encoding="utf-8").write("".join(f"{stem}{i}■Ａ.甲{i}||Ｂ.乙{i}■甲{i}\n" for i in range(n)))
elif shape == "bank-blanks":      # an answer of n full-width blanks; the right answer names none
    open(path, "w", encoding="utf-8").write("问题■Ａ.甲" + "　" * n + "||Ｂ.乙■丙\n")
elif shape == "xlsx":
    shared = ["题目", "选项A", "选项B", "答案"]
    rows = [header_row()]
    for i in range(n):
        shared += [f"{stem}{i}", f"甲{i}", f"乙{i}"]
        k = 4 + 3 * i
        rows.append(f'<row r="{i + 2}"><c r="A{i + 2}" t="s"><v>{k}</v></c><c r="B{i + 2}" t="s"><v>{k + 1}</v></c>'
                    f'<c r="C{i + 2}" t="s"><v>{k + 2}</v></c><c r="D{i + 2}" t="inlineStr"><is><t>A</t></is></c></row>')
    workbook("".join(rows), shared)
elif shape == "xlsx-shared":      # one 60 KiB shared string cited by n cells
    shared = ["题目", "选项A", "选项B", "答案", "长" * 20000]
    rows = [header_row()] + [f'<row r="{i + 2}"><c r="A{i + 2}" t="s"><v>4</v></c><c r="B{i + 2}" t="s"><v>4</v></c></row>'
                             for i in range(n // 2)]
    workbook("".join(rows), shared)
elif shape == "xlsx-wide":        # rows whose one cell sits in the last column
    rows = [f'<row r="{i + 1}"><c r="XFD{i + 1}"><v>1</v></c></row>' for i in range(n)]
    workbook("".join(rows), [])
PY
}

# The time is the processor time (user and system): on a shared machine the wall
# clock mostly measures the wait for a processor. The best of MUHE_SCALING_RUNS runs
# (default 3) is taken.
runs="${MUHE_SCALING_RUNS:-3}"
measure() { # command... -> "seconds kilobytes"
  local run best=""
  for ((run = 0; run < runs; ++run)); do
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >"$work/err" 2>&1 || true
    # The figures are the last line, after "Command exited with non-zero status" when it failed.
    best="$({
      [ -z "$best" ] || echo "$best"
      tail -n 1 "$work/time" | awk '{ printf "%.2f %d\n", $1 + $2, $3 }'
    } | sort -n | head -n 1)"
  done
  echo "$best"
}

printf "%-13s %-8s %9s %9s %9s %9s %8s %8s %8s  %s\n" shape command "N" "4N" "cpu N" "cpu 4N" "t ratio" \
  "MiB 4N" "m ratio" "at 4N: first error, else the summary"
while read -r shape extension n command; do
  n=$((n * scale))
  small="$work/small.$extension"
  large="$work/large.$extension"
  make_input "$shape" "$n" "$small"
  make_input "$shape" $((4 * n)) "$large"
  args=(check)
  [ "$command" = convert ] && args=(convert --out "$work/out.txt")
  read -r t1 k1 < <(measure "$tool" "${args[@]}" "$small")
  read -r t4 k4 < <(measure "$tool" "${args[@]}" "$large")
  # The first error of the larger run, else its summary, without the file's name.
  last="$({ grep -m 1 ': error: ' "$work/err" || grep -v '^  ' "$work/err" | tail -n 1 || true; } |
    sed 's|^[^ ]*large\.[a-z]*:[0-9:]*||' | cut -c1-70)"
  awk -v s="$shape" -v c="$command" -v a="$(stat -c %s "$small")" -v b="$(stat -c %s "$large")" \
    -v t1="$t1" -v t4="$t4" -v k1="$k1" -v k4="$k4" -v last="$last" \
    'BEGIN { printf "%-13s %-8s %8.0fK %8.0fK %8.2fs %8.2fs %8.2f %8.1f %8.2f  %s\n", s, c, a / 1024, b / 1024,
             t1, t4, (t1 > 0 ? t4 / t1 : 0), k4 / 1024, k4 / k1, last }'
done <<'SHAPES'
csv csv 20000 check
csv csv 20000 convert
gb18030-csv csv 20000 check
csv-commas csv 2000000 check
csv-euro csv 100000 check
csv-euro-cell csv 5000 check
gift gift 50000 check
aiken aiken 20000 check
bank txt 20000 check
bank-blanks txt 1000000 check
xlsx xlsx 20000 check
xlsx-shared xlsx 400 check
xlsx-wide xlsx 2000 check
SHAPES

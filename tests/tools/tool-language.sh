#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# muhe-bank in the operator's language: the help of every command and refusals of
# each kind, run under LANG=zh_CN.UTF-8, leave no English word outside option names,
# file names and the codes that programs read; under LANG=C.UTF-8 they are English.
#   tool-language.sh MUHE_BANK CATALOGUE_FOLDER WORK_FOLDER
set -euo pipefail
tool="$1" catalogues="$2" work="$3"
rm -rf "$work"
mkdir -p "$work/stats.db"
printf 'a\n' >"$work/bank.txt"
bank="$work/bank.txt"

# Words that are the same in every language: command and format names, the
# placeholders of the usage lines, codes, the names of encodings and programs.
allowed="muhe-bank bank check convert pack unpack restore decrypt stats hash-password
  INPUT DIR FILE FOLDER TEXT PLAIN COMMAND DICT DAT FORMAT NAME ENC KEY PERCENT WxH LINE COLUMN PLACE TAB MESSAGE
  csv tsv xlsx gift aiken CSV GIFT Aiken utf-8 utf8 utf-16 utf16 utf-16le utf-16be UTF-8 gbk GBK cp936 gb2312
  gb18030 GB2312 GB18030 GB2312/GBK AES BOM OpenCC O_PATH Argon2id system error warning fixed note restored
  failed usage unreadable too-large no-questions faulty-lines no-space wrong-key no-previous busy
  latin1 pdf frobnicate"
allowed=" $(tr -s ' \n' '  ' <<<"$allowed") "

# expected English words <TAB> the arguments
cases="Usage: muhe-bank COMMAND	--help
Usage: muhe-bank pack	pack --help
Usage: muhe-bank convert	convert --help
Usage: muhe-bank unpack	unpack --help
Usage: muhe-bank decrypt	decrypt --help
Usage: muhe-bank check	check --help
Usage: muhe-bank stats	stats --help
Usage: muhe-bank restore	restore --help
Usage: muhe-bank hash-password	hash-password --help
unknown command 'frobnicate'	frobnicate
pack takes one or more input files	pack
pack needs --out DIR	pack $bank
must be at least 10 bytes	pack $bank --out $work/o --key 123456789
unknown option --bogus for pack	pack $bank --out $work/o --bogus
unknown encoding 'latin1': use one of utf-8,	check $bank --encoding latin1
unknown output format 'pdf'	convert $bank --out $work/o.txt --to pdf
the CSV is always UTF-8	convert $bank --out $work/o.csv --to csv --output-encoding gbk
bank text is written as utf-8 or gb2312	unpack $work --output-encoding utf-16
cannot read $work/none.dat	decrypt --key 1234567890 $work/none.dat
is a folder; give the statistics files in it	stats $work/stats.db
takes no arguments	hash-password extra
there is no previous bank in $work	restore $work"

failures=0
run() { # LANG ARGS... -> output of both streams in $output
  output="$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$1" MUHE_LOCALEDIR="$catalogues" "$tool" "${@:2}" 2>&1 </dev/null || true)"
}
while IFS=$'\t' read -r english arguments; do
  english="${english//\$work/$work}"
  read -r -a args <<<"${arguments//\$bank/$bank}"
  args=("${args[@]//\$work/$work}")

  run C.UTF-8 "${args[@]}"
  if [[ "$output" != *"$english"* ]]; then
    echo "FAIL (C.UTF-8) ${args[*]}: no \"$english\" in:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi

  run zh_CN.UTF-8 "${args[@]}"
  # Options, paths, file names and key=value codes go whole; then every word of
  # three letters or more must be one that stays.
  words="$(printf '%s\n' "$output" | LC_ALL=C grep -oE -- '-*[A-Za-z][A-Za-z0-9_.=/{},-]*' |
    LC_ALL=C grep -vE -- '^-|[/.=]' || true)"
  english_left=""
  for word in $words; do
    word="${word%,}"
    [[ "$word" =~ [A-Za-z]{3,} ]] || continue
    [[ "$allowed" == *" $word "* ]] && continue
    english_left+=" $word"
  done
  if [[ -n "$english_left" ]] || ! LC_ALL=C.UTF-8 grep -qP '\p{Han}' <<<"$output"; then
    echo "FAIL (zh_CN.UTF-8) ${args[*]}: English left:${english_left:- (no Chinese at all)}" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
done <<<"$cases"

# The password prompt's refusal, with the passwords on standard input.
output="$(printf 'secret one\nsecret two\n' | env -u LANGUAGE -u LC_ALL LANG=zh_CN.UTF-8 MUHE_LOCALEDIR="$catalogues" \
  "$tool" hash-password 2>&1 || true)"
if [[ "$output" != *"两次输入的密码不一样"* ]]; then
  echo "FAIL hash-password with two passwords: $output" >&2
  failures=$((failures + 1))
fi

if ((failures > 0)); then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "all cases in both languages"

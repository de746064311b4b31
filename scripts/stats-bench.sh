#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# muhe-bank stats on a year of a busy kiosk: 200,000 tests of ten questions from a bank
# of 2,000 (bench_stats writes the store), read against the packed bank, written as the
# workbook and the CSV files, and as the summary on the terminal. Prints the wall time
# and the peak memory of each, the best of a few runs.
#
# Usage: scripts/stats-bench.sh [BUILD-FOLDER]   (build by default, configured with
#        -DMUHE_BUILD_BENCH=ON)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
runs="${MUHE_BENCH_RUNS:-3}"
cmake --build "$build" --target bench_stats muhe-bank >/dev/null
tool="$build/bin/muhe-bank"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/bench_stats" "$work/year" >"$work/bench.txt"
grep -E '^store' "$work/bench.txt"
"$tool" pack "$work/year/bank.txt" --encoding gb2312 --out "$work/data" --key stats-bench-key >/dev/null 2>&1

# The best wall time (s), CPU time (user and system, s) and peak memory (MiB) of a
# command over the runs: on a shared machine the CPU time is the steadier figure.
best() {
  local time=1e9 cpu=1e9 memory=1e9
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$@" >/dev/null 2>&1
    read -r t u s m <"$work/time.txt"
    time=$(awk -v a="$time" -v b="$t" 'BEGIN { print (b < a) ? b : a }')
    cpu=$(awk -v a="$cpu" -v b="$u" -v c="$s" 'BEGIN { print (b + c < a) ? b + c : a }')
    memory=$(awk -v a="$memory" -v b="$m" 'BEGIN { print (b < a) ? b : a }')
  done
  awk -v t="$time" -v c="$cpu" -v m="$memory" 'BEGIN { printf "%.2f s (CPU %.2f s), peak %.0f MiB", t, c, m / 1024 }'
}

echo "muhe-bank stats --bank --out (workbook and CSV): $(best "$tool" stats "$work/year/stats.db" --bank "$work/data" \
  --out "$work/out" --summary)"
echo "muhe-bank stats --bank (summary on the terminal): $(best "$tool" stats "$work/year/stats.db" --bank "$work/data")"
"$tool" stats "$work/year/stats.db" --bank "$work/data" --out "$work/out" --summary | grep -v '^written='
ls -l "$work/out" | awk 'NR > 1 { printf "  %s: %d bytes\n", $9, $5 }' | sort -u

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Builds the fuzz targets with clang, AddressSanitizer and UBSan, and runs each
# for the given number of seconds (default 20) from its seed corpus, as many at a
# time as there are processors (MUHE_FUZZ_JOBS sets another number).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs="${MUHE_FUZZ_JOBS:-$(nproc)}"

targets=(fuzz_container fuzz_bank_load fuzz_record fuzz_import_csv fuzz_import_xlsx fuzz_import_gift
  fuzz_import_aiken fuzz_file_content fuzz_number_format fuzz_picture)

# The fuzz targets and what they link, not the rest of the tree.
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMUHE_BUILD_FUZZ=ON -DMUHE_BUILD_APP=OFF -DMUHE_BUILD_TESTS=OFF
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One target's run, its output in build-fuzz/log/TARGET.log.
fuzz_one() { # target, seconds
  local target=$1 corpus="build-fuzz/corpus/$1"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$target" ]; then
    cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  fi
  "build-fuzz/fuzz/$target" -max_total_time="$2" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" >"build-fuzz/log/$target.log" 2>&1
}
export -f fuzz_one
rm -rf build-fuzz/log
mkdir -p build-fuzz/log
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I '{}' bash -c 'fuzz_one "$1" "$2"' _ '{}' "$seconds" || status=$?
for target in "${targets[@]}"; do
  log="build-fuzz/log/$target.log"
  if grep -q '^Done [0-9]* runs' "$log"; then
    echo "== $target: ${seconds}s, $(grep '^stat::number_of_executed_units' "$log" | tr -dc 0-9) runs"
  else
    echo "== $target: FAILED"
    cat "$log"
    status=1
  fi
done
if [ "$status" -ne 0 ]; then
  exit 1
fi
echo "fuzzing: no crash, leak or hang"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Builds the fuzz targets with clang, AddressSanitizer and UBSan, and runs each
# for the given number of seconds (default 20) from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMUHE_BUILD_FUZZ=ON -DMUHE_BUILD_APP=OFF -DMUHE_BUILD_TESTS=OFF
cmake --build build-fuzz --parallel "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in fuzz_container fuzz_bank_load fuzz_record fuzz_import_csv fuzz_import_xlsx fuzz_import_gift \
  fuzz_import_aiken fuzz_file_content fuzz_number_format fuzz_picture; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$target" ]; then
    cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  fi
  echo "== $target: ${seconds}s"
  "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus"
done
echo "fuzzing: no crash, leak or hang"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Builds the benchmarks (Release) and prints the bank storage's figures:
#  - AES-128 block decryption against OpenSSL's own path without AES-NI
#    (the goal is at least twice OpenSSL's speed);
#  - the bank-load figures of bench_bank_load;
#  - muhe-bank decrypt as a whole process against openssl enc without AES-NI, and
#    muhe-bank unpack against a lean loader, with their peak memories.
# Figures on a busy machine vary; each side is taken as the best of a few runs.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
runs="${MUHE_BENCH_RUNS:-3}"
# Clears the AES-NI bit (bit 57) and the PCLMULQDQ bit (bit 33) of OpenSSL's
# capability vector, so that it picks its best code without AES instructions.
no_aesni_mask="~0x200000200000000"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMUHE_BUILD_BENCH=ON -DMUHE_BUILD_APP=OFF \
  -DMUHE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target bench_aes bench_bank_load muhe-bank

# The larger of two figures.
larger() { # a b
  awk -v a="$1" -v b="$2" 'BEGIN { print (b + 0 > a + 0) ? b : a }'
}

# Largest bytes_per_second of a benchmark's runs in Google Benchmark's CSV, in MB/s.
best_benchmark_rate() { # csv-file benchmark-name
  awk -F, -v name="\"$2\"" '$1 == name && $6 != "" && $6 + 0 > best { best = $6 + 0 }
    END { if (best > 0) printf "%.1f\n", best / 1e6 }' "$1"
}

# OpenSSL's figure for the largest buffer ("16384 bytes" column), in MB/s; its
# "k" means 1000 bytes per second.
# An empty mask runs OpenSSL as it is: the variable must then be absent, since an empty
# value clears every capability bit.
openssl_rate() { # mask, extra openssl arguments...
  local mask="$1"
  shift
  if [ -n "$mask" ]; then
    OPENSSL_ia32cap="$mask" openssl speed -elapsed "$@" -evp aes-128-ecb 2>/dev/null
  else
    env -u OPENSSL_ia32cap openssl speed -elapsed "$@" -evp aes-128-ecb 2>/dev/null
  fi | awk '/^AES-128-ECB/ { v = $NF; sub(/k$/, "", v); printf "%.1f\n", v / 1000 }'
}

aes_figures() {
  echo "== AES-128 block decryption"
  if ! command -v openssl >/dev/null; then
    echo "openssl is missing: run scripts/setup.sh" >&2
    return 1
  fi

  # Make sure the mask really takes AES-NI away: with AES-NI OpenSSL decrypts at
  # several GB/s, without it at a few hundred MB/s.
  if grep -qw aes /proc/cpuinfo 2>/dev/null; then
    local with without
    with="$(openssl_rate "" -seconds 1 -decrypt)"
    without="$(openssl_rate "$no_aesni_mask" -seconds 1 -decrypt)"
    echo "OpenSSL AES-128-ECB decryption: ${with} MB/s as it is, ${without} MB/s with the mask"
    if ! awk -v a="$with" -v b="$without" 'BEGIN { exit !(b * 3 < a) }'; then
      echo "the mask $no_aesni_mask did not switch AES-NI off: no fair comparison" >&2
      return 1
    fi
  else
    echo "this processor has no AES-NI: OpenSSL runs without it anyway"
  fi

  local csv ours=0 theirs=0 value
  csv="$(mktemp)"
  "$build/bench/bench_aes" --benchmark_format=csv >"$csv" 2>/dev/null
  echo "bench_aes:"
  awk -F, 'NR > 1 && $6 != "" { gsub(/"/, "", $1); printf "  %-34s %10.1f MB/s\n", $1, $6 / 1e6 }' "$csv"

  # The two sides take turns, so that a busy spell of the machine falls on both.
  for _ in $(seq "$runs"); do
    "$build/bench/bench_aes" --benchmark_filter='^BM_DecryptBlocks128$' --benchmark_min_time=3 \
      --benchmark_format=csv >"$csv" 2>/dev/null
    value="$(best_benchmark_rate "$csv" BM_DecryptBlocks128)"
    ours="$(larger "$ours" "$value")"
    value="$(openssl_rate "$no_aesni_mask" -seconds 3 -decrypt)"
    theirs="$(larger "$theirs" "$value")"
  done
  rm -f "$csv"

  echo "ours:    ${ours} MB/s  (AES-128 DecryptBlock over 16 KB, best of $runs)"
  echo "OpenSSL: ${theirs} MB/s  (openssl speed -evp aes-128-ecb -decrypt, 16384 bytes, no AES-NI, best of $runs)"
  awk -v a="$ours" -v b="$theirs" 'BEGIN {
    r = a / b; printf "ratio:   %.2fx (goal: at least 2.00x) %s\n", r, (r >= 2.0 ? "met" : "NOT MET") }'
}

# ---- Bank-load figures -------------------------------------------------------------
# Speed and peak memory of loading generated banks (goal: peak memory within 2.2 times
# the bank file's size). bench_bank_load makes banks of 10 MB and 100 MB in a temporary
# folder; the peak is the high-water mark of a fresh process that runs one load.
bank_load_figures() {
  echo "== Bank loading"
  local csv
  csv="$(mktemp)"
  "$build/bench/bench_bank_load" --benchmark_format=csv >"$csv" 2>/dev/null
  awk -F, 'NR > 1 {
      gsub(/"/, "", $1); gsub(/"/, "", $8)
      if ($8 != "") printf "  %-36s %s\n", $1, $8
      else printf "  %-36s %9.1f ms %9.1f MB/s\n", $1, $3, $6 / 1e6 }' "$csv"
  awk -F, '$1 ~ /^"BM_LoadPeakMemory\/100\// {
      match($8, /peak_per_file=[0-9.]+/); r = substr($8, RSTART + 14, RLENGTH - 14) + 0 }
    END {
      if (r == 0) { print "peak memory of the 100 MB load: no figure"; exit 1 }
      printf "peak memory of the 100 MB load: %.2fx the file (goal: at most 2.20x) %s\n", r,
        (r <= 2.2 ? "met" : "NOT MET") }' "$csv"
  rm -f "$csv"
}
# -------------------------------------------------------------------------------------

# ---- The tool's streams -------------------------------------------------------------
# Whole processes, timed from outside: wall time in seconds and the peak resident
# memory (/usr/bin/time's %M, in kB). Each side is the best of a few runs, taken in turn.
tool="$build/bin/muhe-bank"
stream_key="Bench-Key-2026!!" # the key bench_bank_load writes its banks with

measure() { # label, command... -> sets the label's best time and peak
  local label="$1" start end seconds peak
  shift
  start="$(date +%s%N)"
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
  end="$(date +%s%N)"
  seconds="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')"
  peak="$(tail -n 1 "$work/rss")"
  if [ -z "${best_time[$label]:-}" ] || awk -v a="$seconds" -v b="${best_time[$label]}" 'BEGIN { exit !(a < b) }'; then
    best_time[$label]="$seconds"
  fi
  if [ -z "${best_peak[$label]:-}" ] || [ "$peak" -gt "${best_peak[$label]}" ]; then
    best_peak[$label]="$peak"
  fi
}

stream_figures() {
  echo "== muhe-bank decrypt and unpack"
  if [ ! -x /usr/bin/time ]; then
    echo "/usr/bin/time is missing: run scripts/setup.sh" >&2
    return 1
  fi
  declare -gA best_time=() best_peak=()
  work="$(mktemp -d)"
  # Removed however the script ends.
  trap 'rm -rf "$work"' EXIT

  # 64 MiB of random blocks, encrypted by OpenSSL itself; dict.dat is the same blocks
  # behind the 8-byte prefix, so both sides decrypt the same 64 MiB.
  local key_hex size
  key_hex="$(printf %s "$stream_key" | od -An -tx1 | tr -d ' \n')"
  head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/plain"
  openssl enc -e -aes-128-ecb -nopad -K "$key_hex" -in "$work/plain" -out "$work/cipher"
  { printf MUHEBANK; cat "$work/cipher"; } >"$work/dict.dat"
  for _ in $(seq "$runs"); do
    measure decrypt "$tool" decrypt --key "$stream_key" "$work/dict.dat" --out "$work/ours"
    measure openssl env OPENSSL_ia32cap="$no_aesni_mask" openssl enc -d -aes-128-ecb -nopad -K "$key_hex" \
      -in "$work/cipher" -out "$work/theirs"
  done
  cmp -s "$work/ours" "$work/plain" || { echo "muhe-bank decrypt gave other bytes than were encrypted" >&2; return 1; }
  cmp -s "$work/theirs" "$work/plain" || { echo "openssl enc gave other bytes than were encrypted" >&2; return 1; }
  rm -f "$work/plain" "$work/cipher" "$work/ours" "$work/theirs"
  echo "decrypt of 64 MiB, whole process, best of $runs:"
  echo "  muhe-bank decrypt --out FILE:      ${best_time[decrypt]} s, peak ${best_peak[decrypt]} kB"
  echo "  openssl enc -d -aes-128-ecb -nopad: ${best_time[openssl]} s, peak ${best_peak[openssl]} kB (no AES-NI)"
  awk -v a="${best_time[openssl]}" -v b="${best_time[decrypt]}" 'BEGIN {
    r = a / b; printf "decrypt ratio: %.2fx as fast as OpenSSL (goal: at least 1.40x) %s\n", r, (r >= 1.4 ? "met" : "NOT MET") }'

  # A bank of 100 MiB of the benchmark's records (about 110 bytes a line).
  "$build/bench/bench_bank_load" --make-bank 100 "$work/bank"
  size="$(stat -c %s "$work/bank/dict.dat")"
  for _ in $(seq "$runs"); do
    measure unpack "$tool" unpack "$work/bank"
    measure lean "$build/bench/bench_bank_load" --lean-load "$work/bank"
  done
  echo "unpack of a bank of $((size / 1024 / 1024)) MiB to /dev/null, best of $runs:"
  echo "  muhe-bank unpack:                   ${best_time[unpack]} s, peak ${best_peak[unpack]} kB"
  echo "  lean loader (read, decrypt, split): ${best_time[lean]} s, peak ${best_peak[lean]} kB"
  awk -v a="${best_time[unpack]}" -v b="${best_time[lean]}" 'BEGIN {
    printf "unpack time: %.2fx the lean loader\n", a / b }'
  awk -v p="${best_peak[unpack]}" -v s="$size" 'BEGIN {
    r = p * 1024 / s; printf "unpack peak memory: %.2fx the bank file (goal: at most 1.30x) %s\n", r, (r <= 1.3 ? "met" : "NOT MET") }'
}
# -------------------------------------------------------------------------------------

aes_figures
bank_load_figures
stream_figures

#!/usr/bin/env bash
# Builds the fuzz build (build-fuzz/, clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every fuzz target of tests/fuzz at once for SECONDS seconds each (default 60), starting from its
# corpus of earlier runs, the seeds the build made and its regressions. Prints per target the executions,
# executions per second, coverage (cov: edges, ft: features) and corpus size. Exits non-zero on any
# finding (crash, broken property, leak, time-out, out of memory, sanitizer report); the input that made
# it is kept in build-fuzz/fuzz/artifacts/TARGET/ until the next run, to be copied to
# tests/fuzz/regressions/TARGET/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi
# Per input: time-out (s), memory (MiB) and length (bytes).
input_timeout=10
rss_limit_mb=2048
max_len=131072

jobs=$(nproc 2>/dev/null || echo 4)
root=$PWD
build=$root/build-fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTOLV_FUZZ=ON \
  -DTOLV_BUILD_TESTS=OFF -DTOLV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target tolv_fuzz_all

targets=()
for binary in "$build"/bin/fuzz_*; do
  targets+=("${binary##*/fuzz_}")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: the build made no fuzz targets" >&2
  exit 1
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$root/scripts/asan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

work=$build/fuzz
pids=()
for target in "${targets[@]}"; do
  corpus=$work/corpus/$target
  artifacts=$work/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  rm -f "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/slow-unit-*
  dict=()
  if [ -f "$root/tests/fuzz/dict/$target.dict" ]; then
    dict=(-dict="$root/tests/fuzz/dict/$target.dict")
  fi
  # New inputs go to the first folder only; seeds and regressions are read.
  (cd "$artifacts" && exec timeout --kill-after=30 $((seconds + 300)) "$build/bin/fuzz_$target" \
    -max_total_time="$seconds" -timeout="$input_timeout" -rss_limit_mb="$rss_limit_mb" -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "${dict[@]}" \
    "$corpus" "$work/seeds/$target" "$root/tests/fuzz/regressions/$target") >"$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
printf '%-18s %12s %9s %7s %8s %8s %10s  %s\n' target executions exec/s cov ft corpus bytes result
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=$work/$target.log
  status=0
  wait "${pids[$i]}" || status=$?
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  units=$(find "$work/corpus/$target" -type f | wc -l)
  bytes=$(du -sb "$work/corpus/$target" | cut -f1)
  found=$(find "$work/artifacts/$target" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | head -1)
  result=ok
  if [ "$status" -ne 0 ] || [ -n "$found" ] || grep -qE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error:|property broken' "$log"; then
    result="FOUND (exit $status) ${found:-see $log}"
    failed=1
  fi
  printf '%-18s %12s %9s %7s %8s %8s %10s  %s\n' "$target" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "${cov:-?}" "${ft:-?}" "$units" "$bytes" "$result"
done

if [ "$failed" -ne 0 ]; then
  echo "fuzz.sh: a target found something; logs in $work/, inputs in $work/artifacts/" >&2
  for target in "${targets[@]}"; do
    if grep -qE 'ERROR: |runtime error:|property broken' "$work/$target.log"; then
      echo "--- $target" >&2
      grep -E -m 8 -A 6 'ERROR: |runtime error:|property broken' "$work/$target.log" >&2 || true
    fi
  done
  exit 1
fi

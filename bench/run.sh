#!/bin/bash
# Builds the benchmarks in Release (build-release/), runs them and prints, per operation, the ratio of its
# cost at 100,000 elements to its cost at 1,000 (target: at most 1.5). Extra arguments go to each program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"
benches=(transaction_bench placement_bench)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${benches[@]}" -j"$(nproc)"
for bench in "${benches[@]}"; do
    csv="$build/$bench.csv"
    QT_QPA_PLATFORM=offscreen "$build/bin/$bench" --benchmark_out="$csv" --benchmark_out_format=csv "$@"
    echo
    echo "$bench: cost at 100,000 elements / cost at 1,000 elements (target <= 1.5):"
    # The CSV starts after the context lines; fields: name,iterations,real_time,cpu_time,time_unit,...
    awk -F, '
        /^"?BM_/ {
            gsub(/"/, "", $1)
            split($1, part, "/")
            time[part[1], part[2]] = $4
            ops[part[1]] = 1
        }
        END {
            for (op in ops) {
                small = time[op, "1000"]; large = time[op, "100000"]
                if (small > 0 && large != "") {
                    ratio = large / small
                    printf "  %-24s %8.2f %s\n", op, ratio, (ratio <= 1.5 ? "ok" : "ABOVE TARGET")
                }
            }
        }' "$csv"
    echo
done

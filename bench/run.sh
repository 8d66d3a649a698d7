#!/bin/bash
# Builds the benchmarks in Release (build-release/), runs them and prints, per operation, the ratio of its
# cost at 100,000 elements to its cost at 1,000 (target: at most 1.5). Extra arguments go to each program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"
benches=(transaction_bench placement_bench)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${benches[@]}" render_bench snapshot_bench -j"$(nproc)"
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

# The canvas: time of one rendered frame of a view with 1,000 and 10,000 elements.
csv="$build/render_bench.csv"
QT_QPA_PLATFORM=offscreen "$build/bin/render_bench" --benchmark_out="$csv" --benchmark_out_format=csv "$@"
echo
echo "render_bench: one frame of an 800 x 600 view:"
awk -F, '/^"?BM_RenderView/ { gsub(/"/, "", $1); split($1, part, "/"); printf "  %6s elements %10.2f %s\n", part[2], $4, $5 }' "$csv"
echo

# The snapshot validator: one comparison through it / two direct runs of the image tool (target <= 1.1),
# medians of wall-clock time over interleaved repetitions, since the cost is in the child processes.
csv="$build/snapshot_bench.csv"
QT_QPA_PLATFORM=offscreen "$build/bin/snapshot_bench" --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_out="$csv" --benchmark_out_format=csv "$@"
echo
echo "snapshot_bench: one comparison through the validator / two direct runs of the tool (target <= 1.1):"
awk -F, '
    /^"?BM_/ {
        gsub(/"/, "", $1)
        split($1, part, "/")
        if ($1 ~ /_median$/) median[part[1]] = $3
        else if ($1 !~ /_(mean|stddev|cv)$/) plain[part[1]] = $3
    }
    END {
        validator = ("BM_ValidatorCompare" in median) ? median["BM_ValidatorCompare"] : plain["BM_ValidatorCompare"]
        direct = ("BM_TwoDirectToolRuns" in median) ? median["BM_TwoDirectToolRuns"] : plain["BM_TwoDirectToolRuns"]
        if (direct > 0) {
            ratio = validator / direct
            printf "  %.1f ms / %.1f ms = %.3f %s\n", validator, direct, ratio, (ratio <= 1.1 ? "ok" : "ABOVE TARGET")
        }
    }' "$csv"
echo

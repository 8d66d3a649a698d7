#!/bin/bash
# Builds the benchmarks in Release (build-release/), runs them and prints, per operation, the ratio of its
# median cost at 100,000 elements to its median cost at 1,000 (target: at most 1.5). Extra arguments go to
# each program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"
benches=(transaction_bench placement_bench mechanical_settings_bench routing_bench)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${benches[@]}" render_bench snapshot_bench batchlayout_bench familymerge_bench \
    categoryexport_bench template_preload_bench -j"$(nproc)"
# The benchmarks that measure a ratio over back-to-back pairs report counters of their own, which one CSV file
# cannot hold beside the others' (the library's CSV writer wants every run to have the same ones): they run
# in a process of their own, into a CSV of their own. Arguments: program, filter, CSV, extra arguments.
run_pairs() {
    local program="$1" filter="$2" out="$3"
    shift 3
    QT_QPA_PLATFORM=offscreen "$build/bin/$program" --benchmark_filter="$filter" --benchmark_out="$out" \
        --benchmark_out_format=csv "$@"
}
# Medians of 9 repetitions interleaved at random over the sizes, so that one noisy stretch of a busy machine
# does not decide; the noise printed is the larger relative standard deviation of the two sizes.
for bench in "${benches[@]}"; do
    csv="$build/$bench.csv"
    QT_QPA_PLATFORM=offscreen "$build/bin/$bench" --benchmark_repetitions=9 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_out="$csv" --benchmark_out_format=csv "$@"
    echo
    echo "$bench: median cost at 1,000 and 100,000 elements and their ratio (target <= 1.5):"
    # The CSV starts after the context lines; fields: name,iterations,real_time,cpu_time,time_unit,...
    awk -F, '
        /^"?BM_/ {
            name = $1
            gsub(/"/, "", name)
            if (name !~ /_(median|mean|stddev)$/) next
            aggregate = name
            sub(/.*_/, "", aggregate)
            sub(/_[a-z]+$/, "", name)
            split(name, part, "/")
            value[part[1], part[2], aggregate] = $4
            unit[part[1]] = $5
            ops[part[1]] = 1
        }
        function noise(op, n) {
            return value[op, n, "mean"] > 0 ? value[op, n, "stddev"] / value[op, n, "mean"] : 0
        }
        END {
            for (op in ops) {
                small = value[op, "1000", "median"]; large = value[op, "100000", "median"]
                if (small > 0 && large != "") {
                    ratio = large / small
                    spread = noise(op, "1000") > noise(op, "100000") ? noise(op, "1000") : noise(op, "100000")
                    printf "  %-24s %9.3f %9.3f %s %6.2f %-12s noise %3.0f%%\n", op, small, large, unit[op], ratio,
                           (ratio <= 1.5 ? "ok" : "ABOVE TARGET"), spread * 100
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
# the fastest of interleaved repetitions (a busy machine only adds time), of wall-clock time and of the CPU
# time of the process and its tool runs (the tool runs with one thread, so that free cores do not change
# its time). The target is checked on the medians over pairs of the two run one right after the other, as
# for the export below: the fastest of each, taken apart, can come from different moments of a machine
# whose speed drifts.
csv="$build/snapshot_bench.csv"
QT_QPA_PLATFORM=offscreen "$build/bin/snapshot_bench" --benchmark_repetitions=11 \
    --benchmark_filter='^BM_(ValidatorCompare|TwoDirectToolRuns)' \
    --benchmark_enable_random_interleaving=true --benchmark_out="$csv" --benchmark_out_format=csv "$@"
run_pairs snapshot_bench '^BM_ValidatorAgainstTool' "$build/snapshot_bench_pairs.csv" "$@"
echo
echo "snapshot_bench: one comparison through the validator / two direct runs of the tool (target <= 1.1):"
awk -F, '
    /^name,/ {
        for (i = 1; i <= NF; i++) {
            gsub(/"/, "", $i); column[$i] = i
            if ($i ~ /cpu_ms/) cpucol = i
        }
    }
    /^"?BM_ValidatorAgainstTool/ {
        pairs = $2; wallPaired = $column["wall_ratio"]; cpuPaired = $column["cpu_ratio"]; pairFailed = $column["failed"]
        next
    }
    /^"?BM_/ && $1 !~ /_(mean|median|stddev|cv)"?$/ {
        gsub(/"/, "", $1)
        split($1, part, "/")
        if (!(part[1] in wall) || $3 < wall[part[1]]) wall[part[1]] = $3
        if (cpucol && (!(part[1] in cpu) || $cpucol < cpu[part[1]])) cpu[part[1]] = $cpucol
    }
    END {
        v = "BM_ValidatorCompare"; d = "BM_TwoDirectToolRuns"
        if (wall[d] > 0) {
            printf "  wall %.1f ms / %.1f ms = %.3f (fastest runs)\n", wall[v], wall[d], wall[v] / wall[d]
        }
        if (cpu[d] > 0) {
            printf "  cpu  %.1f ms / %.1f ms = %.3f (fastest runs)\n", cpu[v], cpu[d], cpu[v] / cpu[d]
        }
        printf "  over %d pairs: wall %.3f %s, cpu %.3f %s%s\n", pairs, wallPaired,
               (wallPaired > 0 && wallPaired <= 1.1 ? "ok" : "ABOVE TARGET"), cpuPaired,
               (cpuPaired > 0 && cpuPaired <= 1.1 ? "ok" : "ABOVE TARGET"), (pairFailed > 0 ? "  (FAILED)" : "")
    }' "$csv" "$build/snapshot_bench_pairs.csv"
echo

# The batch load and layout of component files against reading the same files alone, over product folders
# of 500, 1,000 and 2,000 files. Times are wall-clock, the fastest of repetitions interleaved over all sizes
# in one process (other work on the machine only adds time, and slows every size alike). The peak resident
# set comes from one short process per size, so that it is that size's own.
# The many-types load reports other counters, which one CSV file cannot hold beside these: it runs apart.
batch='BM_(BatchLoadAndLayout|ParseComponentFiles)/'
csvs=("$build/batchlayout_bench.csv")
QT_QPA_PLATFORM=offscreen "$build/bin/batchlayout_bench" --benchmark_filter="$batch" --benchmark_repetitions=7 \
    --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
    --benchmark_out="${csvs[0]}" --benchmark_out_format=csv "$@"
for size in 500 1000 2000; do
    csvs+=("$build/batchlayout_bench_peak_$size.csv")
    QT_QPA_PLATFORM=offscreen "$build/bin/batchlayout_bench" "$@" --benchmark_filter="$batch$size\$" \
        --benchmark_min_time=0.01 --benchmark_out="${csvs[-1]}" --benchmark_out_format=csv >/dev/null
done
echo
echo "batchlayout_bench: loadFamiliesAndLayout over N component files (five types each):"
# Fields: name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,
# error_occurred,error_message,then the counters (failed, peak_MiB) in the header's order.
awk -F, '
    FNR == 1 { header = 0 }
    /^name,/ {
        for (i = 1; i <= NF; ++i) {
            gsub(/"/, "", $i)
            column[$i] = i
        }
        header = 1
        next
    }
    header && /^"?BM_/ && !/BM_LoadManyTypes/ {
        gsub(/"/, "", $1)
        split($1, part, "/")
        op = part[1]; n = part[2]
        sub(/_.*/, "", n)
        sizes[n] = 1
        if (FILENAME ~ /_peak_[0-9]+\.csv$/) {
            peak = $column["peak_MiB"] + 0
            if (peak > maxPeak[n]) maxPeak[n] = peak
        }
        if ($1 ~ /_min$/) fastest[op, n] = $3
        else if ($1 !~ /_(mean|median|stddev|cv)$/) {
            plain[op, n] = $3
            failed[n] += $column["failed"]
        }
    }
    function t(op, n) { return ((op, n) in fastest) ? fastest[op, n] : plain[op, n] }
    END {
        count = 0
        for (n in sizes) list[++count] = n + 0
        for (i = 1; i <= count; ++i)
            for (j = i + 1; j <= count; ++j)
                if (list[j] < list[i]) { k = list[i]; list[i] = list[j]; list[j] = k }
        printf "  %6s %14s %14s %18s %10s\n", "files", "whole run ms", "parse ms", "run/parse (<= 2)", "peak MiB"
        for (i = 1; i <= count; ++i) {
            n = list[i]
            run = t("BM_BatchLoadAndLayout", n); parse = t("BM_ParseComponentFiles", n)
            ratio = parse > 0 ? run / parse : 0
            printf "  %6d %14.1f %14.1f %10.2f %-12s %8.1f%s\n", n, run, parse, ratio,
                   (parse > 0 && ratio <= 2 ? "ok" : "ABOVE TARGET"), maxPeak[n],
                   (failed[n] > 0 ? "  (FAILED runs: " failed[n] ")" : "")
        }
        small = t("BM_BatchLoadAndLayout", 500); large = t("BM_BatchLoadAndLayout", 2000)
        if (small > 0 && large != "") {
            ratio = large / small
            printf "  whole run 2000 / 500 = %.2f (target <= 4.4) %s\n", ratio, (ratio <= 4.4 ? "ok" : "ABOVE TARGET")
        }
        small = t("BM_ParseComponentFiles", 500); large = t("BM_ParseComponentFiles", 2000)
        if (small > 0 && large != "")
            printf "  parse alone 2000 / 500 = %.2f (for reference)\n", large / small
        if (maxPeak[500] > 0 && maxPeak[2000] > 0)
            printf "  peak resident set 2000 / 500 = %.2f\n", maxPeak[2000] / maxPeak[500]
    }' "${csvs[@]}"
echo

# One component file of 5, 5,000 and 50,000 types loaded into a project: the cost per type, the fastest
# of the repetitions above, should stay flat (largest / smallest within 1.5).
csv="$build/batchlayout_bench_types.csv"
QT_QPA_PLATFORM=offscreen "$build/bin/batchlayout_bench" --benchmark_filter='BM_LoadManyTypes/' \
    --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
    --benchmark_display_aggregates_only=true --benchmark_out="$csv" --benchmark_out_format=csv "$@"
echo
echo "batchlayout_bench: loading one component file of N types, cost per type:"
awk -F, '
    /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i } next }
    /^"?BM_LoadManyTypes\/[0-9]+_min/ {
        gsub(/"/, "", $1)
        split($1, part, "/"); n = part[2]; sub(/_.*/, "", n)
        cost[n] = $column["us_per_type"] + 0
        printf "  %6d types %10.2f us per type\n", n, cost[n]
        if (low == "" || cost[n] < low) low = cost[n]
        if (cost[n] > high) high = cost[n]
    }
    END {
        if (low > 0)
            printf "  largest / smallest = %.2f (target <= 1.5) %s\n", high / low, (high / low <= 1.5 ? "ok" : "ABOVE TARGET")
    }' "$csv"
echo

# The element pick under the cursor in a plan view of 1,000 and 100,000 elements (a tenth of them pipes):
# medians of 9 repetitions interleaved over both sizes, so that a busy spell of the machine does not fall
# on one size alone; the range of the repetitions says how noisy the run was.
cmake --build "$build" --target pick_bench -j"$(nproc)" >/dev/null
csv="$build/pick_bench.csv"
QT_QPA_PLATFORM=offscreen "$build/bin/pick_bench" --benchmark_repetitions=9 \
    --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
    --benchmark_out="$csv" --benchmark_out_format=csv "$@"
echo
echo "pick_bench: one pick at 100,000 elements / at 1,000 (medians, target <= 1.5):"
awk -F, '
    /^"?BM_/ {
        gsub(/"/, "", $1)
        split($1, part, "/")
        op = part[1]; n = part[2]
        ops[op] = 1
        if (n ~ /_median$/) { sub(/_.*/, "", n); median[op, n] = $3 }
        else if (n !~ /_/) {
            if (!((op, n) in low) || $3 < low[op, n]) low[op, n] = $3
            if (!((op, n) in high) || $3 > high[op, n]) high[op, n] = $3
        }
    }
    END {
        for (op in ops) {
            small = median[op, "1000"]; large = median[op, "100000"]
            if (small > 0 && large != "") {
                ratio = large / small
                printf "  %-20s %.3f us / %.3f us = %.2f %s\n", op, large, small, ratio, (ratio <= 1.5 ? "ok" : "ABOVE TARGET")
                printf "  %-20s repetitions %.3f-%.3f us at 100,000, %.3f-%.3f us at 1,000\n", "", \
                       low[op, "100000"], high[op, "100000"], low[op, "1000"], high[op, "1000"]
            }
        }
    }' "$csv"
echo

# A linked model of 1,000, 10,000 and 50,000 boxes: "VemReloadLinkModel" after the file changed (two files
# of one size alternate) and on an unchanged file, and "VemLineModelCheckUpdate", against reading the file;
# the host's own load and update state beside them. The fastest of interleaved repetitions, in ms. The
# changed reload's target is checked on the medians over pairs of it and the read run one right after the
# other, as for the export below.
cmake --build "$build" --target link_reload_bench -j"$(nproc)" >/dev/null
csv="$build/link_reload_bench.csv"
QT_QPA_PLATFORM=offscreen "$build/bin/link_reload_bench" --benchmark_repetitions=7 \
    --benchmark_filter='^BM_(ReadDocumentFile|ReloadChanged|ReloadUnchanged|CheckUpdate|HostLoadChanged|HostLoadUnchanged|HostUpdateState)/' \
    --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
    --benchmark_out="$csv" --benchmark_out_format=csv "$@"
run_pairs link_reload_bench '^BM_ReloadAgainstRead/' "$build/link_reload_bench_pairs.csv" "$@"
echo
echo "link_reload_bench: fastest ms, and each / the read (unchanged and check <= 0.15; changed below):"
awk -F, '
    /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i } next }
    /^"?BM_ReloadAgainstRead\// {
        gsub(/"/, "", $1)
        split($1, part, "/")
        paired[part[2]] = $column["ratio"]; pairs[part[2]] = $2; pairFailed[part[2]] += $column["failed"]
        next
    }
    /^"?BM_[A-Za-z]+\/[0-9]+_min/ {
        gsub(/"/, "", $1)
        split($1, part, "/"); op = part[1]; n = part[2]; sub(/_.*/, "", n)
        sub(/^BM_/, "", op)
        t[op, n] = $3; sizes[n] = 1
    }
    function judge(value, read, limit) {
        if (value == "" || read <= 0) return "        -"
        # The changed reloads are judged over pairs, below.
        if (limit == 0) return sprintf("%5.2f   ", value / read)
        return sprintf("%5.2f %s", value / read, (value / read <= limit ? "ok" : "ABOVE"))
    }
    END {
        split("1000 10000 50000", list, " ")
        printf "  %6s %9s %9s %9s %9s %9s %9s %9s\n", "boxes", "read", "changed", "unchanged", "check", \
               "hostLoad", "hostSame", "hostState"
        for (i = 1; i <= 3; ++i) {
            n = list[i]
            printf "  %6d %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.3f\n", n, t["ReadDocumentFile", n], \
                   t["ReloadChanged", n], t["ReloadUnchanged", n], t["CheckUpdate", n], t["HostLoadChanged", n], \
                   t["HostLoadUnchanged", n], t["HostUpdateState", n]
            printf "  %6s %9s %s %s %s | host %s %s %s\n", "/ read", "", judge(t["ReloadChanged", n], t["ReadDocumentFile", n], 0), \
                   judge(t["ReloadUnchanged", n], t["ReadDocumentFile", n], 0.15), judge(t["CheckUpdate", n], t["ReadDocumentFile", n], 0.15), \
                   judge(t["HostLoadChanged", n], t["ReadDocumentFile", n], 0), judge(t["HostLoadUnchanged", n], t["ReadDocumentFile", n], 0.15), \
                   judge(t["HostUpdateState", n], t["ReadDocumentFile", n], 0.15)
        }
        for (i = 1; i <= 3; ++i) {
            n = list[i]
            printf "  changed / read over %d pairs at %d boxes = %.2f (target <= 1.25) %s%s\n", pairs[n], n, paired[n],
                   (paired[n] > 0 && paired[n] <= 1.25 ? "ok" : "ABOVE TARGET"), (pairFailed[n] > 0 ? "  (FAILED runs: " pairFailed[n] ")" : "")
        }
        read = t["ReadDocumentFile", 50000] / t["ReadDocumentFile", 1000]
        split("ReloadChanged HostLoadChanged", changed, " ")
        for (k = 1; k <= 2; ++k) {
            c = changed[k]
            if (t[c, 1000] > 0 && t["ReadDocumentFile", 1000] > 0) {
                ratio = t[c, 50000] / t[c, 1000]
                printf "  %s 50,000 / 1,000 = %.2f, read %.2f: %.2f x (target <= 1.2) %s\n", c, ratio, read, \
                       ratio / read, (ratio / read <= 1.2 ? "ok" : "ABOVE TARGET")
            }
        }
    }' "$csv" "$build/link_reload_bench_pairs.csv"
echo

# The 2D/3D merge over 5,000, 10,000 and 20,000 database rows and the category rename over 500, 1,000 and
# 2,000 component files, each against reading and writing the same bytes with the host's file utilities.
# Wall-clock times, the fastest of repetitions interleaved over all sizes in one process; the peak resident
# set from one short process per size. The rename's target is checked on the medians over pairs of it and
# its baseline run one right after the other, as for the export below (its baseline, mostly the kernel's
# writes and fsyncs of small files, spreads the most).
csvs=("$build/familymerge_bench.csv")
QT_QPA_PLATFORM=offscreen "$build/bin/familymerge_bench" --benchmark_repetitions=5 \
    --benchmark_filter='^BM_(Merge|MergeBaseline|Rename|RenameBaseline)/' \
    --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
    --benchmark_out="${csvs[0]}" --benchmark_out_format=csv "$@"
csvs+=("$build/familymerge_bench_pairs.csv")
run_pairs familymerge_bench '^BM_RenameAgainstBaseline/' "${csvs[-1]}" "$@"
for size in 5000 10000 20000 500 1000 2000; do
    csvs+=("$build/familymerge_bench_peak_$size.csv")
    QT_QPA_PLATFORM=offscreen "$build/bin/familymerge_bench" "$@" --benchmark_filter="/$size\$" \
        --benchmark_min_time=0.01 --benchmark_out="${csvs[-1]}" --benchmark_out_format=csv >/dev/null
done
echo
echo "familymerge_bench: merge2D3DFamily over N rows, renameCategoryName over N files, against their baselines:"
awk -F, '
    FNR == 1 { header = 0 }
    /^name,/ {
        for (i = 1; i <= NF; ++i) {
            gsub(/"/, "", $i)
            column[$i] = i
        }
        header = 1
        next
    }
    header && /^"?BM_/ {
        gsub(/"/, "", $1)
        split($1, part, "/")
        op = part[1]; n = part[2]
        sub(/_.*/, "", n)
        if (op == "BM_RenameAgainstBaseline") {
            if (FILENAME !~ /_peak_/) { paired[n] = $column["ratio"]; pairs[n] = $2; failed[n] += $column["failed"] }
            next
        }
        if (FILENAME ~ /_peak_[0-9]+\.csv$/) {
            peak = $column["peak_MiB"] + 0
            if (peak > maxPeak[n]) maxPeak[n] = peak
        }
        if ($1 ~ /_min$/) fastest[op, n] = $3
        else if ($1 !~ /_(mean|median|stddev|cv)$/) {
            plain[op, n] = $3
            failed[n] += $column["failed"]
        }
    }
    function t(op, n) { return ((op, n) in fastest) ? fastest[op, n] : plain[op, n] }
    function report(op, base, s1, s2, s3, peakLimit) {
        split(s1 " " s2 " " s3, list, " ")
        printf "  %-8s %6s %12s %14s %20s %10s\n", op, "size", "command ms", "baseline ms", "command/base (<= 2)", "peak MiB"
        for (i = 1; i <= 3; ++i) {
            n = list[i]
            run = t("BM_" op, n); plainCost = t("BM_" base, n)
            ratio = plainCost > 0 ? run / plainCost : 0
            verdict = paired[n] != "" ? "" : (plainCost > 0 && ratio <= 2 ? "ok" : "ABOVE TARGET")
            printf "  %-8s %6d %12.1f %14.1f %8.2f %-11s %10.1f%s\n", "", n, run, plainCost, ratio, verdict,
                   maxPeak[n], (failed[n] > 0 ? "  (FAILED runs: " failed[n] ")" : "")
        }
        for (i = 1; i <= 3; ++i) {
            n = list[i]
            if (paired[n] != "") {
                printf "  %-8s command / base over %d pairs at %d = %.2f (target <= 2) %s\n", "", pairs[n], n,
                       paired[n], (paired[n] > 0 && paired[n] <= 2 ? "ok" : "ABOVE TARGET")
            }
        }
        small = t("BM_" op, s1); large = t("BM_" op, s3)
        if (small > 0 && large != "") {
            ratio = large / small
            printf "  %-8s %s / %s = %.2f (target <= 4.4) %s\n", "", s3, s1, ratio, (ratio <= 4.4 ? "ok" : "ABOVE TARGET")
        }
        if (maxPeak[s1] > 0 && maxPeak[s3] > 0) {
            ratio = maxPeak[s3] / maxPeak[s1]
            printf "  %-8s peak resident set %s / %s = %.2f (target <= %.1f) %s\n", "", s3, s1, ratio, peakLimit,
                   (ratio <= peakLimit ? "ok" : "ABOVE TARGET")
        }
    }
    END {
        report("Merge", "MergeBaseline", 5000, 10000, 20000, 1.5)
        report("Rename", "RenameBaseline", 500, 1000, 2000, 1.2)
    }' "${csvs[@]}"
echo

# The category property export over 500 and 2,000 leaf categories against a loopback server, against the
# same requests on one cpprest client (the server's own time); the host's exchange alone, without the file,
# for reference. Wall-clock times, the fastest of repetitions interleaved over both sizes in one process.
# The ratio and the growth that meet the targets are medians over pairs run one right after the other (an
# export and a baseline; an export of each size): this machine's speed drifts by up to twice within minutes,
# and the fastest runs of the two, taken apart, can come from different moments of it.
csv="$build/categoryexport_bench.csv"
QT_QPA_PLATFORM=offscreen "$build/bin/categoryexport_bench" --benchmark_repetitions=7 \
    --benchmark_filter='^BM_(Export|Baseline|Exchange)/' \
    --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
    --benchmark_out="$csv" --benchmark_out_format=csv "$@"
run_pairs categoryexport_bench '^BM_ExportAgainstBaseline/' "$build/categoryexport_bench_pairs.csv" "$@"
run_pairs categoryexport_bench '^BM_ExportGrowth' "$build/categoryexport_bench_growth.csv" "$@"
echo
echo "categoryexport_bench: getCategoryProperty over N leaf categories against the same requests alone:"
awk -F, '
    /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i } next }
    /^"?BM_/ {
        gsub(/"/, "", $1)
        split($1, part, "/"); op = part[1]; n = part[2]; sub(/_.*/, "", n)
        if (op == "BM_ExportAgainstBaseline") {
            paired[n] = $column["ratio"]; pairs[n] = $2; pairFailed[n] += $column["failed"]
        } else if (op == "BM_ExportGrowth") {
            growth = $column["growth"]; growthPairs = $2; growthFailed = $column["failed"]
        } else if ($1 ~ /_min$/) fastest[op, n] = $3
        else if ($1 !~ /_(mean|median|stddev|cv)$/) failed[n] += $column["failed"]
    }
    END {
        printf "  %6s %11s %12s %12s %22s\n", "leaves", "export ms", "baseline ms", "exchange ms", "export/base (<= 1.2)"
        split("500 2000", list, " ")
        for (i = 1; i <= 2; ++i) {
            n = list[i]
            run = fastest["BM_Export", n]; base = fastest["BM_Baseline", n]
            ratio = base > 0 ? run / base : 0
            printf "  %6d %11.1f %12.1f %12.1f %10.2f %-12s%s\n", n, run, base, fastest["BM_Exchange", n], ratio,
                   (base > 0 && ratio <= 1.2 ? "ok" : "ABOVE TARGET"), (failed[n] > 0 ? "  (FAILED runs: " failed[n] ")" : "")
        }
        for (i = 1; i <= 2; ++i) {
            n = list[i]
            ratio = paired[n]
            printf "  export / baseline over %d pairs at %d leaves = %.2f (target <= 1.2) %s%s\n", pairs[n], n, ratio,
                   (ratio > 0 && ratio <= 1.2 ? "ok" : "ABOVE TARGET"), (pairFailed[n] > 0 ? "  (FAILED runs: " pairFailed[n] ")" : "")
        }
        if (fastest["BM_Export", 500] > 0) {
            printf "  export 2000 / 500, fastest runs: %.2f\n", fastest["BM_Export", 2000] / fastest["BM_Export", 500]
        }
        printf "  export 2000 / 500 over %d pairs = %.2f (target <= 4.4) %s%s\n", growthPairs, growth,
               (growth > 0 && growth <= 4.4 ? "ok" : "ABOVE TARGET"), (growthFailed > 0 ? "  (FAILED runs: " growthFailed ")" : "")
    }' "$csv" "$build/categoryexport_bench_pairs.csv" "$build/categoryexport_bench_growth.csv"
echo

# The template family preload over lists of 250 and 1,000 ids against loading the same component files in
# one transaction. Wall-clock times, the fastest of repetitions interleaved over both sizes in one process.
# The growth that meets the target is the median over pairs of the two sizes run one right after the other
# (as for the export above). Each id's lookup reads the ComponentId table up to the id's row, which grows
# with the table; the same runs on a table with an index on the id show the growth of the rest.
csv="$build/template_preload_bench.csv"
QT_QPA_PLATFORM=offscreen "$build/bin/template_preload_bench" --benchmark_repetitions=7 \
    --benchmark_filter='^BM_(Preload|PreloadKeyed|LoadFamilies)/' \
    --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
    --benchmark_out="$csv" --benchmark_out_format=csv "$@"
run_pairs template_preload_bench '^BM_PreloadGrowth/' "$build/template_preload_bench_pairs.csv" "$@"
echo
echo "template_preload_bench: LoadTemplateFamily over N ids, against loading the same files:"
awk -F, '
    /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i } next }
    /^"?BM_/ {
        gsub(/"/, "", $1)
        split($1, part, "/"); op = part[1]; n = part[2]; sub(/_.*/, "", n)
        if (op == "BM_PreloadGrowth") {
            growth[n] = $column["growth"]; pairs[n] = $2; pairFailed[n] += $column["failed"]
        } else if ($1 ~ /_min$/) fastest[op, n] = $3
        else if ($1 !~ /_(mean|median|stddev|cv)$/) failed[n] += $column["failed"]
    }
    END {
        split("250 1000", list, " ")
        printf "  %6s %12s %12s %12s %14s\n", "ids", "preload ms", "indexed ms", "loads ms", "preload/loads"
        for (i = 1; i <= 2; ++i) {
            n = list[i]
            run = fastest["BM_Preload", n]; loads = fastest["BM_LoadFamilies", n]
            printf "  %6d %12.1f %12.1f %12.1f %14.2f%s\n", n, run, fastest["BM_PreloadKeyed", n], loads,
                   (loads > 0 ? run / loads : 0), (failed[n] > 0 ? "  (FAILED runs: " failed[n] ")" : "")
        }
        small = fastest["BM_Preload", 250]; large = fastest["BM_Preload", 1000]
        if (small > 0 && large != "") {
            printf "  preload 1000 / 250, fastest runs: %.2f\n", large / small
        }
        ratio = growth[0]
        printf "  preload 1000 / 250 over %d pairs = %.2f (target <= 4.4) %s%s\n", pairs[0], ratio,
               (ratio > 0 && ratio <= 4.4 ? "ok" : "ABOVE TARGET"), (pairFailed[0] > 0 ? "  (FAILED runs: " pairFailed[0] ")" : "")
        printf "  the same with an index on the id, over %d pairs = %.2f%s\n", pairs[1], growth[1],
               (pairFailed[1] > 0 ? "  (FAILED runs: " pairFailed[1] ")" : "")
    }' "$csv" "$build/template_preload_bench_pairs.csv"
echo

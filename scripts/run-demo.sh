#!/usr/bin/env bash
# Installs what is needed, builds, and replays the demo journals through tolvhost: the placement and
# linking session, then the snapshot session (recorded, replayed unchanged, replayed with a changed model).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target tolvhost TolvTestInteraction
tolvhost=build/bin/tolvhost

# The placement, linking and component-library session, on a copy of the sample product data.
echo "== replaying examples/demo.journal on a copy of the product data in examples/results/demo"
bash scripts/replay-demo.sh "$tolvhost" examples/results/demo

# The snapshot session. Recording keeps the framed area as the validation point's baseline.
out=examples/results/snapshot
rm -rf "$out"
mkdir -p "$out"
echo "== recording examples/snapshot.journal into $out/snapshot-recorded.journal"
"$tolvhost" record examples/snapshot.journal "$out/snapshot-recorded.journal"

echo "== replaying the recorded journal: the point must pass"
"$tolvhost" run "$out/snapshot-recorded.journal" --results "$out/unchanged"

# The same session with the right-hand wall moved into the framed area.
sed 's/^element add 墙体2 BICU_GENERIC_MODEL 1500 -1200 0 1800 1200 3000/element add 墙体2 BICU_GENERIC_MODEL 900 -1200 0 1200 1200 3000/' \
  "$out/snapshot-recorded.journal" > "$out/snapshot-changed.journal"
if cmp -s "$out/snapshot-recorded.journal" "$out/snapshot-changed.journal"; then
  echo "run-demo: the model change was not applied" >&2
  exit 1
fi
echo "== replaying with the moved wall: the point must fail with the tool's metrics"
status=0
"$tolvhost" run "$out/snapshot-changed.journal" --results "$out/changed" || status=$?
report="$out/changed/replay-report.txt"
if [ "$status" -ne 1 ] || ! grep -q '_rmse_output.txt: ' "$report" || ! grep -q '_phash_output.txt: ' "$report"; then
  echo "run-demo: the changed model should fail its snapshot point with the metrics in $report" >&2
  exit 1
fi
echo "== demo finished: the changed model failed its snapshot point as expected ($report)"

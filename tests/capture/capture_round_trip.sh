#!/bin/bash
# capture_round_trip.sh TOLVHOST JOURNAL WORKDIR
# Records the capture journal with tolvhost (in a folder whose name holds a blank, "$" and "[1]"), checks
# the validation point's input, replays the recording (the point passes), then replays it with the device
# moved (the point fails, and the report shows the tool's metrics).
set -u
tolvhost="$1"
journal="$2"
work="$3"
folder="$work/rec \$x [1]"
rm -rf "$work"
mkdir -p "$folder"
fail() { echo "FAIL: $*"; exit 1; }

"$tolvhost" record "$journal" "$folder/capture.journal" || fail "recording failed"
expected='validate "机电截图验证器" "Scope={150,100,650,500} Tolerance=0.020 OffScreen=1" "validator/capture_1.xml"'
grep -qxF "$expected"$'\r' "$folder/capture.journal" || { cat "$folder/capture.journal"; fail "no line: $expected"; }
[ -s "$folder/validator/capture_1.png" ] || fail "no baseline image"

"$tolvhost" run "$folder/capture.journal" --results "$folder/same" || fail "the unchanged replay failed"
grep -q '^point 1 passed: ' "$folder/same/replay-report.txt" || fail "point 1 did not pass"

sed 's/^element add 设备 BICU_GENERIC_MODEL -400 -400 0 400 400 1000/element add 设备 BICU_GENERIC_MODEL 400 -400 0 1200 400 1000/' \
    "$folder/capture.journal" > "$folder/changed.journal"
cmp -s "$folder/capture.journal" "$folder/changed.journal" && fail "the model change was not applied"
"$tolvhost" run "$folder/changed.journal" --results "$folder/changed"
status=$?
[ "$status" -eq 1 ] || fail "the changed replay exited $status, not 1"
report="$folder/changed/replay-report.txt"
grep -q '^point 1 failed: ' "$report" || fail "point 1 did not fail"
grep -q '_rmse_output.txt: [0-9]' "$report" || fail "no RMSE metric in the report"
grep -q '_phash_output.txt: [0-9]' "$report" || fail "no PHASH metric in the report"
[ -s "$folder/changed/validator/changed_1_baseline.png" ] || fail "no copy of the baseline beside the result"
echo "capture round trip passed"

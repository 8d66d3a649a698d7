#!/usr/bin/env bash
# export_end_to_end.sh TOLVHOST SERVER IDENTITY_TABLE WORK
# The category property export through tolvhost against a server on loopback: the server answers every
# leaf code of the host's built-in category library (one per identity of IDENTITY_TABLE, its name without
# "BICU_"); services.json (mode 0600, a random token) goes into a configuration folder of the run's own;
# tolvhost replays a journal that saves the export to OUT. Then OUT must hold exactly the expected bytes,
# every request must have carried the token, and the token must be in none of tolvhost's output, the
# replay report, the log folder and OUT.
set -euo pipefail
tolvhost="$1"
server="$2"
identities="$3"
work="$4"
command -v python3 >/dev/null || { echo "export_end_to_end: python3 is needed" >&2; exit 77; }

rm -rf "$work"
mkdir -p "$work/config" "$work/tmp" "$work/journal"
export TOLV_CONFIG_HOME="$work/config"
export TMPDIR="$work/tmp"
token="e2e-$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')"
out="$work/out/类别属性.json"
mkdir -p "$(dirname "$out")"

# The reply table and the file the export must write: the replies' "data" objects in jsoncpp's styled
# layout, codes ascending, each with its code added.
python3 - "$identities" "$work" <<'PY'
import re, sys
identities, work = sys.argv[1], sys.argv[2]
codes = sorted({m.group(1) for m in re.finditer(r"CATEGORY_IDENTITY\(\w+, BICU_(\w+),", open(identities).read())})
with open(work + "/table.txt", "w", encoding="utf-8") as table:
    for code in codes:
        table.write('%s\t{"data": {"name": "%s", "size": %d, "tags": ["a"]}, "code": 0}\n' % (code, code.lower(), len(code)))
entries = ['{\n   "categoryCode" : "%s",\n   "name" : "%s",\n   "size" : %d,\n   "tags" : [ "a" ]\n}\n'
           % (code, code.lower(), len(code)) for code in codes]
with open(work + "/expected.json", "w", encoding="utf-8", newline="") as expected:
    expected.write("[\n" + ",\n".join(entries) + "]\n")
with open(work + "/expected-requests.txt", "w") as requests:
    for code in codes:
        requests.write("GET /v1/softwares/AppTolv/system_categories/%s/properties?software_version=0.1 token=yes\n" % code)
PY

# The server reads its input from a FIFO that this script holds open; closing it ends the server.
mkfifo "$work/server-input"
TOLV_EXPECTED_TOKEN="$token" "$server" "$work/table.txt" "$work/port" "$work/requests.txt" \
    <"$work/server-input" 2>"$work/server.err" &
server_pid=$!
exec 3>"$work/server-input"
stop_server() {
    exec 3>&- || true
    wait "$server_pid" 2>/dev/null || true
}
trap stop_server EXIT
for _ in $(seq 1 100); do
    [ -s "$work/port" ] && break
    sleep 0.1
done
[ -s "$work/port" ] || { echo "FAIL: the server wrote no port"; cat "$work/server.err"; exit 1; }
port=$(cat "$work/port")

umask 077
printf '{"format": "tolv-service-settings", "version": 1, "environment": "prod",
  "componentService": {"baseAddress": "http://127.0.0.1:%s", "timeoutMs": 5000},
  "user": {"id": "u-e2e", "token": "%s"}}\n' "$port" "$token" >"$work/config/services.json"
chmod 600 "$work/config/services.json"

cat >"$work/journal/export.journal" <<JOURNAL
document new "导出"
answer save $out
answer box ok 下载属性成功!
command getCategoryProperty
expect boxes 1
JOURNAL

set +e
"$tolvhost" run "$work/journal/export.journal" >"$work/tolvhost.out" 2>&1
code=$?
set -e
cat "$work/tolvhost.out"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$code" -eq 0 ] || fail "tolvhost exited $code"
cmp -s "$out" "$work/expected.json" || fail "the export differs from the expected bytes"

stop_server
trap - EXIT
cmp -s "$work/requests.txt" "$work/expected-requests.txt" ||
    fail "the requests differ: $(diff "$work/expected-requests.txt" "$work/requests.txt" | head -5)"

for place in "$work/tolvhost.out" "$work/journal/results/replay-report.txt" "$work/config/log" "$out" "$work/tmp"; do
    [ -e "$place" ] || continue
    if grep -rqF -- "$token" "$place"; then
        fail "the token is in $place"
    fi
done
[ -e "$work/journal/results/replay-report.txt" ] || fail "no replay report"
[ "$failures" -eq 0 ] && echo "ok: the export through tolvhost"
exit $((failures > 0))

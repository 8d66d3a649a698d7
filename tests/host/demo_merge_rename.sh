#!/usr/bin/env bash
# demo_merge_rename.sh TOLVHOST WORK
# Replays the demo with a fresh temporary folder, then checks what its component-library merge and its
# category rename left: the merge log, the two 2D symbols of the merged 水泵A, the renamed copy's category
# element and the rename log.
set -euo pipefail
tolvhost="$1"
work="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
command -v python3 >/dev/null || { echo "demo_merge_rename: python3 is needed" >&2; exit 77; }

rm -rf "$work"
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
bash "$root/scripts/replay-demo.sh" "$tolvhost" "$work/demo"

python3 - "$work/tmp" "$work/demo" <<'PY'
import json, os, re, sys

tmp, demo = sys.argv[1], sys.argv[2]
failures = []

def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)

def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8")

def same_file(line, path):
    return os.path.realpath(line) == os.path.realpath(path)

# The merge log: three rows, two merged, one copied, no failures, and the two 3D files no row names.
log = read(os.path.join(tmp, "合并族日志.txt"))
check("\n" not in log.replace("\r\n", ""), "the merge log ends its lines with CR LF")
lines = log.split("\r\n")
check(re.fullmatch(r"总个数 = 3, 合并个数 = 2, 复制个数 = 1, 耗时 = \d+\.\d{6}", lines[1]) is not None,
      "merge summary: " + lines[1])
source3d = os.path.join(demo, "TolvData", "Product3D")
expected = ["合并完毕:", None, "", "合并失败:", "", "找不到的文件(db3里有硬盘上没有):", "",
            "没有复制的文件:", os.path.join(source3d, "HvacDuctFitting", "风管三通.kef"),
            os.path.join(source3d, "PlumbingPump", "损坏的族.kef"), ""]
check(len(lines) == len(expected), "the merge log has %d lines" % len(expected))
for found, wanted in zip(lines, expected):
    if wanted is None:
        continue
    ok = found == wanted or (wanted.startswith("/") and same_file(found, wanted))
    check(ok, "merge log line %r" % found)

# The merged 水泵A holds its plan and front/back symbols, each the 2D file's whole document.
def family_record(path):
    records = [e for e in json.loads(read(path)).get("elements", []) if e.get("kind") == "family"]
    return records[0] if len(records) == 1 else {}

merged = family_record(os.path.join(demo, "TolvData", "Product", "PlumbingPump", "水泵A.kef"))
symbols = merged.get("symbols2D", [])
check([s.get("view") for s in symbols] == ["plan", "frontBack"], "水泵A's symbols are plan and front/back")
product2d = os.path.join(demo, "TolvData", "Product2D")
for symbol, file in zip(symbols, [os.path.join("平面", "水泵平面.kef"), "水泵立面.kef"]):
    check(symbol.get("family") == json.loads(read(os.path.join(product2d, file))),
          "the %s symbol is the whole of %s" % (symbol.get("view"), file))

# The renamed copy: its category element carries the library's name of its category.
copy = json.loads(read(os.path.join(demo, "results", "rename", "水泵A.kef")))
names = [e.get("name") for e in copy.get("elements", []) if e.get("kind") == "categoryElement"]
check(names == ["Plumbing Pump"], "the renamed copy's category element: %r" % names)

# The rename log: both copies saved, the pump's one GUID with its old and new names.
log = read(os.path.join(tmp, "修改族文件 .txt"))
lines = log.split("\r\n")
check("\n" not in log.replace("\r\n", ""), "the rename log ends its lines with CR LF")
check(lines[0] == "修改的文件:", "rename log heading")
check(len(lines) == 8, "the rename log has 8 lines")
if len(lines) == 8:
    for found, name in zip(lines[1:3], ["水泵A.kef", "水泵B.kef"]):
        check(same_file(found, os.path.join(demo, "results", "rename", name)), "saved file " + found)
    check(lines[3:5] == ["", ""], "blank lines after the files")
    check(lines[5] == "guid," + " " * 42 + "old name, new name", "rename log columns")
    check(re.fullmatch(r"[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12} 水泵 Plumbing Pump", lines[6]) is not None,
          "rename log row " + lines[6])
    check(lines[7] == "", "the rename log ends with its row")
sys.exit(1 if failures else 0)
PY
echo "demo merge and rename checked"

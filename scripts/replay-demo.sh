#!/usr/bin/env bash
# replay-demo.sh TOLVHOST WORK
# Replays examples/demo.journal through tolvhost on a copy of the sample product data: the TolvData folder
# beside tolvhost is copied to WORK/TolvData and tolvhost reports WORK as its folder, so that the build's
# own data stays as the build made it. Then checks that tolvAddProductDbColumns added the columns the
# copy's attribute tables lacked, and that the build's database still lacks them.
set -euo pipefail
tolvhost="$1"
work="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
data="$(dirname "$tolvhost")/TolvData"
command -v sqlite3 >/dev/null || { echo "replay-demo: sqlite3 is needed to check the product database" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/journal/results"
cp -R "$data" "$work/TolvData"
# The journal and the files it names, copied: it saves a document beside itself, under results/, and
# nothing of a run is written into the checkout.
cp -R "$root/examples/demo.journal" "$root/examples/batch-folders.txt" "$root/examples/template-families.txt" \
  "$root/examples/models" "$work/journal/"
"$tolvhost" --host-dir "$work" run "$work/journal/demo.journal" --results "$work/results"

# name type default, one column after the other.
columns() {
  sqlite3 -separator ' ' "$1" "SELECT name, type, dflt_value FROM pragma_table_info('$2')" | paste -sd ';' -
}
check() {
  local db="$1" table="$2" expected="$3" found
  found="$(columns "$db" "$table")"
  if [ "$found" != "$expected" ]; then
    echo "replay-demo: $table in $db has the columns" >&2
    echo "  $found" >&2
    echo "not" >&2
    echo "  $expected" >&2
    exit 1
  fi
  echo "$table: $found"
}
echo "== the attribute tables of the copied product library after tolvAddProductDbColumns (name type default)"
copy="$work/TolvData/ProductLibrary/ProductLibrary.db3"
check "$copy" PumpAttributes \
  "Id TEXT ;Manufacturer NVARCHAR(50) '';Model NVARCHAR(50) '';Insulated BOOL 0;NominalDiameter INTEGER 15;Weight DOUBLE 0.0"
check "$copy" FittingAttributes \
  "Id TEXT ;NominalDiameter INTEGER 100;Insulated BOOL 0;Manufacturer NVARCHAR(50) '';Model NVARCHAR(50) '';Weight DOUBLE 0.0"
own="$data/ProductLibrary/ProductLibrary.db3"
check "$own" PumpAttributes "Id TEXT ;Manufacturer NVARCHAR(50) '';Model NVARCHAR(50) ''" >/dev/null
check "$own" FittingAttributes "Id TEXT ;NominalDiameter INTEGER 100" >/dev/null
echo "== the build's own product library is unchanged"

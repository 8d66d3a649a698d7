#!/usr/bin/env bash
# hostile_inputs.sh TOLVHOST SECTION
# Replays journals through tolvhost on hostile fixtures built in a temporary folder, one SECTION at a time:
# documents, journals, lists, productdb, snapshots, locale. Each case checks the exit code, the printed
# error and that the fixture folder holds exactly what it held before (names, types and contents), so a
# refused input changes nothing on disk. Exits 77 when a tool the section needs is missing.
set -euo pipefail
tolvhost="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
section="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fx="$work/fixtures"
mkdir -p "$fx" "$work/tmp" "$work/results"
# The batch tool's reports and the host's temporary files go here, outside the fixtures.
export TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen TOLV_CONFIG_HOME="$work/config"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() {
  command -v "$1" >/dev/null || {
    echo "SKIP: $1 is needed"
    exit 77
  }
}

# Every entry below the folder: type, permissions, size, inode, change and modification times, name and
# link target, and the digest of each file up to 2 MiB. Any write to a file moves its change time, so the
# large fixtures are watched through that without reading them again for every case.
state() {
  (
    cd "$1"
    find . -printf '%y %m %s %i %C@ %T@ %p -> %l\n' | LC_ALL=C sort
    find . -type f -size -2M -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum
  )
}

# check NAME CODE TEXT -- ARGS...: tolvhost ARGS exits CODE, prints TEXT (a fixed string; '-' for any)
# and leaves the fixtures as they were. Its output is kept in $work/out.
check() {
  local name="$1" code="$2" text="$3" before after status=0
  shift 4
  before="$(state "$fx")"
  timeout 120 "$tolvhost" "$@" >"$work/out" 2>&1 || status=$?
  after="$(state "$fx")"
  if [ "$status" -ne "$code" ]; then
    head -c 4000 "$work/out"
    fail "$name: exit code $status, expected $code"
  fi
  if [ "$text" != "-" ] && ! grep -qF -- "$text" "$work/out"; then
    head -c 4000 "$work/out"
    fail "$name: the output does not hold: $text"
  fi
  if [ "$before" != "$after" ]; then
    diff <(echo "$before") <(echo "$after") || true
    fail "$name: the fixtures changed"
  fi
  echo "ok: $name"
}

# replay NAME CODE TEXT JOURNAL [TOLVHOST OPTIONS]: runs the journal (written beside the fixtures by the
# caller) with its results outside them.
replay() {
  local name="$1" code="$2" text="$3" journal="$4"
  shift 4
  check "$name" "$code" "$text" -- "$@" run "$journal" --results "$work/results/$name"
}

# each_case FUNCTION ENTRY...: FUNCTION FILE REASON for each "FILE|REASON" entry of a table.
each_case() {
  local run="$1" entry
  shift
  for entry in "$@"; do
    "$run" "${entry%%|*}" "${entry#*|}"
  done
}

# A constant of the host's document reader, evaluated ("64u * 1024u * 1024u" -> 67108864).
reader_limit() {
  sed -n "s/.*static constexpr [a-z:_]* $1 = \\(.*\\);.*/\\1/p" "$root/platform/src/file/DocumentFile.h" |
    tr -d 'u' | python3 -c 'import sys; print(eval(sys.stdin.read()))'
}

documents() {
  need python3
  # A valid document saved by tolvhost, and a second one that is open when the hostile one is read.
  cat >"$work/make.journal" <<EOF
document new "样本"
element add "墙体1" BICU_GENERIC_MODEL 0 -2000 0 1000 -1800 3000
level add "标高1" 0
pipe add -3000 0 0 3000 0 0 100
document save "$fx/valid.tolv"
document new "已打开"
level add "一层" 0
document save "$fx/open.tolv"
EOF
  "$tolvhost" run "$work/make.journal" --results "$work/results/make" >/dev/null 2>&1 || fail "the valid documents were not saved"
  local max_bytes max_depth
  max_bytes="$(reader_limit MaxFileBytes)"
  max_depth="$(reader_limit MaxNestingDepth)"
  mkfifo "$fx/fifo.tolv"
  mkdir "$fx/folder.tolv"
  # Each fixture is the valid file with one edit; the error it must give is worked out from where the edit
  # lies, so that other records the host saves do not move the expectations.
  local -a refused
  mapfile -t refused < <(python3 - "$fx" "$max_bytes" "$max_depth" <<'EOF'
import json, sys
fx, max_bytes, max_depth = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
valid = open(fx + '/valid.tolv', 'rb').read()
elements = json.loads(valid)['elements']
index = {e['kind']: i for i, e in enumerate(elements)}
wall, level, pipe = (elements[index[k]] for k in ('generic', 'level', 'pipe'))
next_id = json.loads(valid)['nextId']

def where(data, offset):
    line = data.count(b'\n', 0, offset) + 1
    return 'Line %d, Column %d' % (line, offset - (data.rfind(b'\n', 0, offset) + 1) + 1)

def edit(old, new):
    assert valid.count(old) == 1, old
    return valid.replace(old, new, 1)

def record(element):
    return b'{' + valid.split(b'\n{', 1 + elements.index(element))[-1].split(b'\n', 1)[0]

def in_record(element, old, new):
    assert old in record(element), old
    return edit(record(element), record(element).replace(old, new, 1))

def nested(levels):
    # The top-level object is one level; an unknown field is kept, so only the depth can refuse it.
    return edit(b'"version": 1,', b'"version": 1,\n"extra": ' + b'[' * (levels - 1) + b']' * (levels - 1) + b',')

def place(element):
    return 'elements[%d]' % elements.index(element)

name = json.dumps(wall['name'], ensure_ascii=False).encode()
name_at = valid.index(b'"name":' + name) + len(b'"name":') + 1
pipe_id = b'"id":%d,' % pipe['id']
cut = valid[:name_at]
deep = nested(max_depth + 1)
diameter = record(pipe).index(b'"diameter":')
duplicate = in_record(pipe, b'"diameter":100.0', b'"diameter":100.0,"diameter":50.0')
fixtures = [
    ('truncated.tolv', cut, 'is not valid JSON: %s: a string is not closed' % where(cut, len(cut))),
    ('too-deep.tolv', deep, 'nests deeper than %d levels' % max_depth),
    ('too-large.tolv', valid + b' ' * (max_bytes + 1 - len(valid)),
     'is %d bytes, more than the %d MiB it may have' % (max_bytes + 1, max_bytes // 1048576)),
    ('name-number.tolv', edit(b'"name": ', b'"name": 5, "x": '), 'the document: "name" must be a text'),
    ('next-id-text.tolv', edit(b'"nextId": %d' % next_id, b'"nextId": "%d"' % next_id),
     'the document: "nextId" must be a whole number of 64 bits'),
    ('elements-object.tolv', valid[:valid.index(b'"elements": [')] + b'"elements": {}\n}\n',
     'the document: "elements" must be an array'),
    ('diameter-text.tolv', in_record(pipe, b'"diameter":100.0', b'"diameter":"100"'),
     '%s (id %d): "diameter" must be a number' % (place(pipe), pipe['id'])),
    ('invalid-utf8.tolv', valid[:name_at] + b'\xff\xfe' + valid[name_at + len(name) - 2:],
     'is not valid JSON: %s: a string holds bytes that are not UTF-8' % where(valid, name_at)),
    ('overlong-utf8.tolv', valid[:name_at] + b'\xc0\xaf' + valid[name_at + len(name) - 2:],
     'is not valid JSON: %s: a string holds bytes that are not UTF-8' % where(valid, name_at)),
    ('nul-in-name.tolv', valid[:name_at] + b'a\x00b' + valid[name_at + len(name) - 2:],
     'is not valid JSON: %s: a control character in a string must be escaped' % where(valid, name_at + 1)),
    ('nul-after.tolv', valid + b'\x00', 'is not valid JSON: %s: a NUL byte follows the value' % where(valid, len(valid))),
    ('duplicate-key.tolv', duplicate, 'is not valid JSON: %s: Duplicate key "diameter"' %
     where(duplicate, valid.index(record(pipe)) + diameter + len(b'"diameter":100.0,'))),
    ('id-negative.tolv', in_record(pipe, pipe_id, b'"id":-7,'),
     '%s: "id" must be an element id from 0 to 2^63 - 2' % place(pipe)),
    ('id-too-large.tolv', in_record(pipe, pipe_id, b'"id":9223372036854775807,'),
     '%s: "id" must be an element id from 0 to 2^63 - 2' % place(pipe)),
    ('id-beyond-64-bits.tolv', in_record(pipe, pipe_id, b'"id":99999999999999999999,'),
     '%s: "id" must be a whole number of 64 bits' % place(pipe)),
    ('id-repeated.tolv', in_record(pipe, pipe_id, b'"id":%d,' % level['id']),
     '%s: "id" repeats the id %d of an earlier element' % (place(max(level, pipe, key=elements.index)), level['id'])),
    ('next-id-zero.tolv', edit(b'"nextId": %d' % next_id, b'"nextId": 0'), 'the document: "nextId" must be from 1 to 2^63 - 1'),
    ('two-byte-order-marks.tolv', b'\xef\xbb\xbf\xef\xbb\xbf' + valid,
     'is not valid JSON: Line 1, Column 4: a value cannot start here'),
    # Accepted: at the limits, and with one byte-order mark.
    ('deepest.tolv', nested(max_depth), None),
    ('largest.tolv', valid + b' ' * (max_bytes - len(valid)), None),
    ('byte-order-mark.tolv', b'\xef\xbb\xbf' + valid, None),
]
for file_name, data, reason in fixtures:
    open(fx + '/' + file_name, 'wb').write(data)
    if reason:
        print(file_name + '|' + reason)
EOF
  )
  [ "${#refused[@]}" -gt 0 ] || fail "the hostile documents were not made"
  refused+=("fifo.tolv|is not a file" "folder.tolv|is not a file")
  refused_document() {
    cat >"$work/open.journal" <<EOF
document open "$fx/open.tolv"
element add "未保存" BICU_GENERIC_MODEL 0 0 0 100 100 100
expect elements 1 BICU_GENERIC_MODEL
document open "$fx/$1"
EOF
    replay "document $1" 1 "tolvhost: line 4: $fx/$1: $2" "$work/open.journal"
  }
  each_case refused_document "${refused[@]}"
  local file
  # Accepted at the limits and with one byte-order mark: the same elements, saved back as the valid file.
  for file in deepest.tolv largest.tolv byte-order-mark.tolv; do
    cat >"$work/open.journal" <<EOF
document open "$fx/$file"
expect elements 1 BICU_GENERIC_MODEL
expect elements 1 BICU_PIPE_CURVE
document save "$work/saved.tolv"
EOF
    replay "document $file opens" 0 "journal passed" "$work/open.journal"
    if [ "$file" = deepest.tolv ]; then
      grep -q '"extra"' "$work/saved.tolv" || fail "$file: the unknown field was not kept"
    else
      cmp "$fx/valid.tolv" "$work/saved.tolv" || fail "$file: saved back differently"
    fi
  done
}

journals() {
  need python3
  printf 'echo 一\necho 二\necho "不闭合\necho 四\n' >"$fx/quote.journal"
  printf 'echo 一\necho \xff\xfe\necho 三\n' >"$fx/invalid-utf8.journal"
  printf 'echo 一\necho \xe4\xb8\n' >"$fx/cut-utf8.journal"
  python3 - "$fx" <<'EOF'
import sys
fx = sys.argv[1]
line = 1024 * 1024
open(fx + '/long.journal', 'wb').write(b'echo 1\r\necho ' + b'x' * (line + 1 - 5) + b'\r\necho 3\r\n')
open(fx + '/longest.journal', 'wb').write(b'echo 1\r\necho ' + b'x' * (line - 5) + b'\r\necho 3\r\n')
EOF
  mkfifo "$fx/fifo.journal"
  truncate -s $((64 * 1048576 + 1)) "$fx/huge.journal"
  # The lines before a line that cannot be split run; a journal that cannot be read runs none.
  replay "journal with an unterminated quote" 2 "tolvhost: line 3: 引号未闭合" "$fx/quote.journal"
  grep -qF "[2] echo 二" "$work/out" || fail "the lines before the bad one did not run"
  ! grep -qF "[4]" "$work/out" || fail "a line after the bad one ran"
  replay "journal with invalid UTF-8" 2 "invalid-utf8.journal: line 2: byte 6 is not UTF-8 text" \
    "$fx/invalid-utf8.journal"
  replay "journal with a cut UTF-8 sequence" 2 "cut-utf8.journal: line 2: byte 6 is not UTF-8 text" \
    "$fx/cut-utf8.journal"
  replay "journal with a line over 1 MiB" 2 "long.journal: line 2: is 1048577 bytes, more than the 1 MiB" \
    "$fx/long.journal"
  ! grep -qF "[1] echo 1" "$work/out" || fail "a journal that cannot be read ran a line"
  replay "journal with a line of 1 MiB" 0 "[3] echo 3" "$fx/longest.journal"
  replay "journal that is a FIFO" 2 "fifo.journal: is not a file" "$fx/fifo.journal"
  replay "journal over 64 MiB" 2 "huge.journal: is 67108865 bytes, more than the 64 MiB it may have" \
    "$fx/huge.journal"
  # Recording from a journal that cannot be read leaves no recording in the fixtures.
  check "recording from a FIFO" 2 "fifo.journal: is not a file" -- record "$fx/fifo.journal" "$fx/out.journal"
  check "recording from invalid UTF-8" 2 "invalid-utf8.journal: line 2: byte 6 is not UTF-8 text" -- \
    record "$fx/invalid-utf8.journal" "$fx/out.journal"
}

lists() {
  # The batch tool's folder list, answered to its open dialog, on a copy of the product data.
  cp -R "$(dirname "$tolvhost")/TolvData" "$fx/TolvData"
  mkdir "$fx/folder.txt"
  mkfifo "$fx/fifo.txt"
  ln -s /dev/zero "$fx/device.txt"
  truncate -s 64M "$fx/sparse.txt"
  head -c $((1048576 + 1)) /dev/zero | tr '\0' '\n' >"$fx/over.txt"
  # The sample list, then blank lines up to exactly the limit.
  cp "$root/examples/batch-folders.txt" "$fx/largest.txt"
  truncate -s 1M "$fx/largest.txt"
  sed -i 's/\x0/\n/g' "$fx/largest.txt"
  local -a refused=(
    "folder.txt|is not a file"
    "fifo.txt|is not a file"
    "device.txt|is not a file"
    "sparse.txt|is 67108864 bytes, more than the 1 MiB it may have"
    "over.txt|is 1048577 bytes, more than the 1 MiB it may have"
  )
  refused_list() {
    cat >"$work/list.journal" <<EOF
document new "批量布置"
level add "楼层 1" 0
answer open "$fx/$1"
command loadFamiliesAndLayout
expect warning "文件夹名称列表文件未读取：$fx/$1: $2"
expect notification 输入文本，包含的文件夹信息有误
expect elements 0 BICU_PLUMBING_PUMP
EOF
    replay "list $1" 0 "journal passed" "$work/list.journal" --host-dir "$fx"
  }
  each_case refused_list "${refused[@]}"
  cat >"$work/list.journal" <<EOF
document new "批量布置"
level add "楼层 1" 0
answer open "$fx/largest.txt"
command loadFamiliesAndLayout
expect elements 3 BICU_PLUMBING_PUMP
EOF
  replay "list of 1 MiB" 0 "journal passed" "$work/list.journal" --host-dir "$fx"
}

productdb() {
  need sqlite3
  cp -R "$(dirname "$tolvhost")/TolvData" "$work/TolvData"
  local db="$work/TolvData/ProductLibrary/ProductLibrary.db3"
  rm "$db"
  # The pump category's table names attribute tables whose names are SQL of their own; "x" and "tab" are
  # the tables an unquoted or NUL-cut statement would reach.
  sqlite3 "$db" <<'EOF'
CREATE TABLE "PlumbingPump" ("Id" TEXT PRIMARY KEY, "Name" TEXT, "AttributeTable" TEXT, "Family" TEXT);
INSERT INTO "PlumbingPump" VALUES ('P1', 'a', 'Pump"Attr', 'a.kef');
INSERT INTO "PlumbingPump" VALUES ('P2', 'b', 'select', 'b.kef');
INSERT INTO "PlumbingPump" VALUES ('P3', 'c', 'x RENAME TO y --', 'c.kef');
INSERT INTO "PlumbingPump" VALUES ('P4', 'd', 'a''b"; DROP TABLE "PipeFitting"; --', 'd.kef');
INSERT INTO "PlumbingPump" VALUES ('P5', 'e', '[br] `tick` @p $1 ?', 'e.kef');
INSERT INTO "PlumbingPump" VALUES ('P6', 'f', 'tab' || char(0) || 'le', 'f.kef');
INSERT INTO "PlumbingPump" VALUES ('P7', 'g', 'no"such table', 'g.kef');
CREATE TABLE "Pump""Attr" ("Id" TEXT);
INSERT INTO "Pump""Attr" VALUES ('P1');
CREATE TABLE "select" ("Id" TEXT, "model" TEXT);
CREATE TABLE "x RENAME TO y --" ("Id" TEXT);
CREATE TABLE "x" ("Id" TEXT);
CREATE TABLE "a'b""; DROP TABLE ""PipeFitting""; --" ("Id" TEXT);
CREATE TABLE "[br] `tick` @p $1 ?" ("Id" TEXT);
CREATE TABLE "tab" ("Id" TEXT);
CREATE TABLE "PipeFitting" ("Id" TEXT PRIMARY KEY, "Name" TEXT, "AttributeTable" TEXT, "Family" TEXT);
EOF
  # Each table's columns (name type default), one table a line. The widened tables get the pump
  # category's properties they lack, in the category's order; "select" has its "model" already.
  columns() {
    sqlite3 "$1" "SELECT m.name || ': ' || group_concat(rtrim(p.name || ' ' || p.type || ' ' || ifnull(p.dflt_value, '')), ';')
      FROM sqlite_master AS m, pragma_table_info(m.name) AS p WHERE m.type = 'table' GROUP BY m.name ORDER BY m.name"
  }
  local added="Insulated BOOL 0;Manufacturer NVARCHAR(50) '';Model NVARCHAR(50) '';NominalDiameter INTEGER 15;Weight DOUBLE 0.0"
  local expected
  expected="$(
    cat <<EOF
PipeFitting: Id TEXT;Name TEXT;AttributeTable TEXT;Family TEXT
PlumbingPump: Id TEXT;Name TEXT;AttributeTable TEXT;Family TEXT
Pump"Attr: Id TEXT;$added
[br] \`tick\` @p \$1 ?: Id TEXT;$added
a'b"; DROP TABLE "PipeFitting"; --: Id TEXT;$added
select: Id TEXT;model TEXT;${added/Model NVARCHAR(50) \'\';/}
tab: Id TEXT
x: Id TEXT
x RENAME TO y --: Id TEXT;$added
EOF
  )"
  local objects_before
  objects_before="$(sqlite3 "$db" 'SELECT type, name, tbl_name FROM sqlite_master ORDER BY name')"
  local rows_before
  rows_before="$(sqlite3 "$db" 'SELECT * FROM "PlumbingPump"')"
  # Watch the rest of the product data; the database is checked by its schema below.
  mv "$work/TolvData" "$fx/TolvData"
  db="$fx/TolvData/ProductLibrary/ProductLibrary.db3"
  echo 'command tolvAddProductDbColumns' >"$work/db.journal"
  local before
  before="$(cd "$fx" && find . -type f ! -name ProductLibrary.db3 -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)"
  "$tolvhost" --host-dir "$fx" run "$work/db.journal" --results "$work/results/db" >"$work/out" 2>&1 ||
    { cat "$work/out"; fail "tolvAddProductDbColumns failed"; }
  [ "$before" = "$(cd "$fx" && find . -type f ! -name ProductLibrary.db3 -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)" ] ||
    fail "product data beside the database changed"
  local found
  found="$(columns "$db")"
  if [ "$found" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$found") || true
    fail "the database's tables do not have the expected columns"
  fi
  [ "$(sqlite3 "$db" 'SELECT type, name, tbl_name FROM sqlite_master ORDER BY name')" = "$objects_before" ] ||
    fail "tables or indexes were made, renamed or dropped"
  [ "$(sqlite3 "$db" 'SELECT * FROM "PlumbingPump"')" = "$rows_before" ] || fail "the leaf table's rows changed"
  [ "$(sqlite3 "$db" 'SELECT * FROM "Pump""Attr"')" = "P1|0|||15|0.0" ] || fail "the row of a widened table"
  echo "ok: hostile table names get exactly the missing columns"
}

snapshots() {
  need compare
  # Every argument the image tool gets, one per line between <>, then the real tool.
  cat >"$work/tool.sh" <<'EOF'
#!/usr/bin/env bash
{ echo call; for a in "$@"; do printf '<%s>\n' "$a"; done; } >>"$TOOL_LOG"
exec compare "$@"
EOF
  chmod +x "$work/tool.sh"
  export TOLV_IMAGE_TOOL="$work/tool.sh" TOOL_LOG="$work/tool.log"
  # A folder, a journal and a results folder whose names a shell or the tool would read as something else.
  local folder="$fx/-快照 \$(touch pwned) a;b&c [1] @'q\"%d"
  local journal="-shot \$(touch pwned);&[1]@'q\" b"
  local results="$work/results/-res [1] @ \$(touch pwned) ;&%x"
  local baseline="$folder/validator/${journal}_1.png"
  mkdir -p "$folder"
  cp "$root/examples/snapshot.journal" "$work/snapshot.journal"
  "$tolvhost" record "$work/snapshot.journal" "$folder/$journal.journal" >"$work/out" 2>&1 ||
    { cat "$work/out"; fail "the snapshot session was not recorded"; }
  [ -f "$baseline" ] || fail "no baseline $baseline"

  # Each run of the tool gets the baseline, the result and the difference image's name ('%' doubled),
  # each whole and absolute behind "png:", so that no part is read as an option or a file pattern. The
  # names are compared without their "..".
  logged_calls() {
    local line
    while IFS= read -r line; do
      case "$line" in
      "<png:"*) printf '<png:%s>\n' "$(realpath -m -- "${line:5:${#line}-6}")" ;;
      *) printf '%s\n' "$line" ;;
      esac
    done <"$TOOL_LOG"
  }
  tool_calls() {
    local metric result="$results/validator/${1}_1.png" diff_image="$results/validator/${1}_1_diff.png"
    for metric in PHASH RMSE; do
      printf 'call\n<-metric>\n<%s>\n<png:%s>\n<png:%s>\n<png:%s>\n' "$metric" "$baseline" "$result" \
        "${diff_image//%/%%}"
    done
  }
  : >"$TOOL_LOG"
  check "snapshot unchanged" 0 "point 1 passed" -- run "$folder/$journal.journal" --results "$results"
  [ "$(logged_calls)" = "$(tool_calls "$journal")" ] || {
    cat "$TOOL_LOG"
    fail "the tool did not get each name as one argument"
  }

  sed 's/^element add 墙体2 BICU_GENERIC_MODEL 1500 -1200 0 1800 1200 3000/element add 墙体2 BICU_GENERIC_MODEL 900 -1200 0 1200 1200 3000/' \
    "$folder/$journal.journal" >"$work/changed.journal"
  cmp -s "$folder/$journal.journal" "$work/changed.journal" && fail "the model change was not applied"
  mv "$work/changed.journal" "$folder/$journal changed.journal"
  : >"$TOOL_LOG"
  check "snapshot changed" 1 "point 1 failed" -- run "$folder/$journal changed.journal" --results "$results"
  [ "$(logged_calls)" = "$(tool_calls "$journal changed")" ] || {
    cat "$TOOL_LOG"
    fail "the tool did not get each name as one argument"
  }
  [ -f "$results/validator/$journal changed_1_diff.png" ] || fail "the tool wrote no difference image"
  grep -q "_rmse_output.txt: [0-9]" "$results/replay-report.txt" || fail "no metric in the report"
  grep -q "_phash_output.txt: [0-9]" "$results/replay-report.txt" || fail "no metric in the report"
  [ -z "$(find "$work" -name pwned)" ] || fail "a name was run as a command"
}

locale_section() {
  need sqlite3
  need compare
  local comma
  comma="$(locale -a 2>/dev/null | grep -i -m1 '^de_DE\.utf-\?8$' || true)"
  [ -n "$comma" ] || {
    echo "SKIP: no de_DE UTF-8 locale (scripts/install-deps.sh makes one)"
    exit 77
  }
  [ "$(LC_ALL="$comma" locale decimal_point)" = "," ] || fail "$comma has no decimal comma"
  # The demo and the snapshot session in the C locale and in a comma-decimal one, each at the same path,
  # so that the results compare byte for byte.
  local loc run="$work/run"
  for loc in C.UTF-8 "$comma"; do
    rm -rf "$run"
    mkdir -p "$run/tmp"
    (
      export LC_ALL="$loc" TMPDIR="$run/tmp"
      bash "$root/scripts/replay-demo.sh" "$tolvhost" "$run/demo" >"$run/demo.out" 2>&1 ||
        { cat "$run/demo.out"; fail "the demo failed under $loc"; }
      cp "$root/examples/snapshot.journal" "$run/snapshot.journal"
      "$tolvhost" record "$run/snapshot.journal" "$run/recorded.journal" >"$run/record.out" 2>&1 ||
        fail "the snapshot session was not recorded under $loc"
      "$tolvhost" run "$run/recorded.journal" --results "$run/unchanged" >"$run/unchanged.out" 2>&1 ||
        fail "the recorded snapshot failed under $loc"
      sed 's/^element add 墙体2 BICU_GENERIC_MODEL 1500 -1200 0 1800 1200 3000/element add 墙体2 BICU_GENERIC_MODEL 900 -1200 0 1200 1200 3000/' \
        "$run/recorded.journal" >"$run/changed.journal"
      local status=0
      "$tolvhost" run "$run/changed.journal" --results "$run/changed" >"$run/changed.out" 2>&1 || status=$?
      [ "$status" -eq 1 ] || fail "the changed snapshot exited $status under $loc"
    )
    mv "$run" "$work/$loc"
  done
  # The merge log carries the run's time: it must be in the C locale's form, then it is left out.
  local log
  for loc in C.UTF-8 "$comma"; do
    log="$work/$loc/tmp/合并族日志.txt"
    grep -qE '耗时 = [0-9]+\.[0-9]{6}' "$log" || fail "the merge log under $loc has no time in the C locale's form"
    sed -i -E 's/(耗时 = )[0-9]+\.[0-9]{6}/\1S/' "$log"
  done
  # The tool stamps its difference images with the time: those are compared by their pixels.
  local image
  while IFS= read -r -d '' image; do
    [ "$(compare -metric AE "$work/C.UTF-8/$image" "$work/$comma/$image" null: 2>&1)" = 0 ] ||
      fail "$image differs between the locales"
  done < <(cd "$work/C.UTF-8" && find . -name '*_diff.png' -print0)
  if ! diff -r -x '*_diff.png' "$work/C.UTF-8" "$work/$comma"; then
    fail "the results differ between C.UTF-8 and $comma"
  fi
  grep -q "_rmse_output.txt: [0-9]*\.[0-9]" "$work/$comma/changed/replay-report.txt" ||
    fail "the metric under $comma is not a C number"
  echo "ok: the demo and the snapshot session give the same files under $comma"
}

case "$section" in
documents | journals | lists | productdb | snapshots) "$section" ;;
locale) locale_section ;;
*) fail "unknown section $section" ;;
esac

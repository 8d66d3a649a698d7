#!/bin/bash
# Configures the small project in cpprest_function/ with tolv_use_cpprest, in a sanitizer and a plain
# build, and runs the exemption check on what it generates: it passes, and fails when one source that
# includes cpprest is left out of the list.
#   check_cpprest_function.sh CMAKE PYTHON PROJECT_SOURCE_DIR
set -u
cmake=$1
python=$2
root=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail=0
run() { # name sanitize leave_out expected_exit expected_text
    local build=$work/$1
    if ! "$cmake" -S "$here/cpprest_function" -B "$build" -DTOLV_SOURCE_DIR="$root" -DTOLV_SANITIZE="$2" \
        -DLEAVE_OUT="$3" >"$work/$1.log" 2>&1; then
        echo "FAILED: $1: the project does not configure"
        cat "$work/$1.log"
        fail=1
        return
    fi
    local output code
    output=$("$python" "$here/check_cpprest_exemption.py" "$build/compile_commands.json" \
        "$build/cpprest-sources.txt" "$here/cpprest_function" "$2" 2>&1)
    code=$?
    if [ "$code" -ne "$4" ] || ! grep -qF -- "$5" <<<"$output"; then
        echo "FAILED: $1: exit $code, expected $4 and \"$5\""
        echo "$output"
        fail=1
    fi
}

run sanitizer ON OFF 0 "4 sources, 3 compiled for cpprest, sanitizer build: ok"
run plain OFF OFF 0 "4 sources, 3 compiled for cpprest, plain build: ok"
run sanitizer-left-out ON ON 1 "through.cpp: includes cpprest without -fno-sanitize=vptr"
run plain-left-out OFF ON 1 "through.cpp: includes cpprest but is not among the sources"
if [ "$fail" -eq 0 ]; then
    echo "ok"
fi
exit "$fail"

#!/bin/bash
# expect_run.sh EXIT_CODE PATTERN PROGRAM [ARGS...]
# Runs the program, then checks its exit code and that its output (stdout and stderr, lines joined
# with '#') matches the extended regular expression PATTERN ('-': any output).
set -u
expected="$1"
pattern="$2"
shift 2
output=$("$@" 2>&1)
code=$?
joined=$(printf '%s' "$output" | tr '\n' '#')
echo "$output"
if [ "$code" -ne "$expected" ]; then
    echo "FAIL: exit code $code, expected $expected"
    exit 1
fi
if [ "$pattern" != "-" ] && ! grep -Eq -- "$pattern" <<<"$joined"; then
    echo "FAIL: output does not match: $pattern"
    exit 1
fi

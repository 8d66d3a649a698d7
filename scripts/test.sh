#!/usr/bin/env bash
# Installs what is needed, builds and runs every test suite, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of its own, then runs the fuzz targets for a short time
# (scripts/fuzz.sh). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 4)
export QT_QPA_PLATFORM=offscreen

# The suites write only into their build folders and temporary folders: what else the run leaves in the
# checkout (ignored files too) fails it. Outside a git checkout there is nothing to compare.
tree_state() {
  git status --porcelain --ignored -- . ':(exclude)build' ':(exclude)build-asan' ':(exclude)build-fuzz' 2>/dev/null || true
}
tree_before=$(tree_state)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

if [ "${TOLV_SKIP_SANITIZERS:-0}" != "1" ]; then
  # Set before the build: test discovery runs the test programs.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$PWD/scripts/asan.supp"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTOLV_SANITIZE=ON -DTOLV_BUILD_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
  (cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600)
fi

tree_after=$(tree_state)
if [ "$tree_before" != "$tree_after" ]; then
  echo "test.sh: the test suites wrote into the checkout:" >&2
  diff <(printf '%s\n' "$tree_before") <(printf '%s\n' "$tree_after") >&2 || true
  exit 1
fi

if [ "${TOLV_SKIP_FUZZ:-0}" != "1" ]; then
  # The targets run at once, 20 seconds each: a short look for new findings beside the regressions that
  # ctest replays.
  bash scripts/fuzz.sh 20
fi

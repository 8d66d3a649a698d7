#!/usr/bin/env bash
# Installs what is needed, builds, and replays the demo journal through tolvhost.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target tolvhost TolvTestInteraction
exec build/bin/tolvhost run examples/demo.journal

#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks) in
# build-run/ (or $VELLUMAR_RUN_BUILD_DIR) and starts it. scripts/test.sh and
# scripts/build.sh build everything in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
build=${VELLUMAR_RUN_BUILD_DIR:-build-run}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMAR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vellumar
exec "$build/src/vellumar" "$@"

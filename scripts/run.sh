#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks; with its
# icons, so that the folder can be installed) in build-run/ (or $VELLUMAR_RUN_BUILD_DIR)
# and starts it with the given arguments. scripts/test.sh and scripts/build.sh build
# everything in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
build=${VELLUMAR_RUN_BUILD_DIR:-build-run}
VELLUMAR_BUILD_DIR=$build bash scripts/build.sh -DVELLUMAR_TESTS=OFF
exec "$build/src/vellumar" "$@"

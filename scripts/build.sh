#!/usr/bin/env bash
# Configures and builds Vellumar in build/ (or the folder given as $VELLUMAR_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELLUMAR_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"

#!/usr/bin/env bash
# Configures and builds Vellumar in build/ (or the folder given as $VELLUMAR_BUILD_DIR).
# VELLUMAR_WERROR=ON turns compiler warnings into errors (as .ci/run does).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELLUMAR_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMAR_WERROR="${VELLUMAR_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

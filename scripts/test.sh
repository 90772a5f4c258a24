#!/usr/bin/env bash
# Installs what is missing, builds Vellumar and runs every test three ways: the ordinary
# build (build/), the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), and a short run of each fuzz target (clang and libFuzzer, build-fuzz/).
# Arguments go to each ctest (for example -L unit).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
(cd build && ctest --output-on-failure -j "$(nproc)" "$@")
bash scripts/test-sanitized.sh "$@"

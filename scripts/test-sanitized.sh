#!/usr/bin/env bash
# The test suite built with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer
# in build-asan/, then the fuzz targets built with clang and libFuzzer in build-fuzz/, each
# run for VELLUMAR_FUZZ_SECONDS (10 by default) on its seed corpus. Any report fails the run.
# Arguments go to the sanitized build's ctest (for example -L unit).
set -euo pipefail
cd "$(dirname "$0")/.."
supp=$PWD/tests/sanitizers
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0

VELLUMAR_BUILD_DIR=build-asan bash scripts/build.sh -DVELLUMAR_SANITIZE=ON
(cd build-asan && ctest --output-on-failure -j "$(nproc)" "$@")

VELLUMAR_BUILD_DIR=build-fuzz bash scripts/build.sh -DCMAKE_CXX_COMPILER=clang++ \
  -DVELLUMAR_FUZZ=ON -DVELLUMAR_TESTS=OFF -DVELLUMAR_FUZZ_SECONDS="${VELLUMAR_FUZZ_SECONDS:-10}"
(cd build-fuzz && ctest --output-on-failure -j "$(nproc)" -L fuzz)

#!/usr/bin/env bash
# Builds everything and runs all tests.
#   scripts/test.sh             g++, RelWithDebInfo, unit tests + end-to-end suite (build/test,
#                               the build directory of scripts/example.sh)
#   scripts/test.sh --sanitize  clang++ with AddressSanitizer + UBSan, unit tests (build/asan)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-dir.sh

if [ "${1:-}" = "--sanitize" ]; then
  dir=build/asan
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DTARVO_WERROR=ON \
    -DTARVO_SANITIZE=ON -DTARVO_E2E=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir=$build_dir
  configure_build
fi
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs"

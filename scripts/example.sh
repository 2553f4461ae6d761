#!/usr/bin/env bash
# Builds tarvo-codegen and the example application (examples/app), runs the
# application, and runs tarvo-codegen on its sources. It builds in build/test,
# the build directory of scripts/test.sh, which then reuses this build.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-dir.sh

step() { printf '\n== %s\n' "$*"; }

step "configure $build_dir"
mkdir -p "$build_dir"
configure_build >"$build_dir/configure.log" 2>&1 || { cat "$build_dir/configure.log"; exit 1; }
tail -n 1 "$build_dir/configure.log"
step "build tarvo-codegen and the C++ core (-j $jobs)"
cmake --build "$build_dir" --target tarvo-codegen tarvo_bridge -j "$jobs"
bin=$build_dir/host/cli/tarvo-codegen

if command -v cargo >/dev/null 2>&1; then
  step "cargo run: build and run the example application (examples/app)"
  # The same target directory and core as the test suite's run of the example.
  core_dir=$(pwd)/$build_dir
  (cd examples/app &&
    CARGO_TARGET_DIR="$core_dir/examples/cargo" TARVO_CODEGEN_CORE_DIR="$core_dir" cargo run --offline)
else
  step "cargo not found: the example application is skipped (install cargo to run it)"
fi

step "$bin expand --rustfmt examples/app/src/main.rs"
"$bin" expand --rustfmt examples/app/src/main.rs

step "$bin expand examples/app/src/broken.rs (deliberate errors; exit status 1)"
status=0
"$bin" expand examples/app/src/broken.rs >/dev/null || status=$?
echo "exit status: $status"

step "$bin routes examples/app/src/main.rs examples/app/src/broken.rs"
status=0
"$bin" routes examples/app/src/main.rs examples/app/src/broken.rs 2>&1 || status=$?
echo "exit status: $status"

#!/usr/bin/env bash
# Builds tarvo-codegen and runs it on the bundled example application.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d "$HOME/.cargo/bin" ] && PATH="$HOME/.cargo/bin:$PATH"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_TESTS=OFF -DTARVO_E2E=OFF >/dev/null
cmake --build build/release --target tarvo-codegen -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
bin=build/release/host/cli/tarvo-codegen

echo "== tarvo-codegen tokens examples/app/src/main.rs (first lines)"
"$bin" tokens examples/app/src/main.rs | head -n 8

echo
echo "== tarvo-codegen expand --rustfmt examples/app/src/main.rs"
"$bin" expand --rustfmt examples/app/src/main.rs

echo
echo "== tarvo-codegen expand examples/app/src/broken.rs (deliberate errors; exit status 1)"
status=0
"$bin" expand examples/app/src/broken.rs >/dev/null || status=$?
echo "exit status: $status"

echo
echo "== tarvo-codegen routes examples/app"
status=0
"$bin" routes examples/app/src/main.rs examples/app/src/broken.rs 2>&1 || status=$?
echo "exit status: $status"

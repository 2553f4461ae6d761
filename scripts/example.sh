#!/usr/bin/env bash
# Builds tarvo-codegen and runs it on the bundled example application.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_TESTS=OFF -DTARVO_E2E=OFF >/dev/null
cmake --build build/release --target tarvo-codegen -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
bin=build/release/host/cli/tarvo-codegen

echo "== tarvo-codegen tokens examples/app/src/main.rs (first lines)"
"$bin" tokens examples/app/src/main.rs | head -n 20

#!/usr/bin/env bash
# Installs the core of a CMake build tree into a fresh prefix and uses it the
# three ways users do: find_package(TarvoCodegen) from CMake, pkg-config, and
# the Rust crate with TARVO_CODEGEN_PREFIX (the pass fixtures, built and run).
# Also checks that the crate refuses an installed core of another release.
#   tests/e2e/installed-core.sh BUILD_DIR WORK_DIR [FIXTURE...]   (no fixture: all)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
work=$2
shift 2
[ -d "$HOME/.cargo/bin" ] && PATH="$HOME/.cargo/bin:$PATH"
unset TARVO_CODEGEN_CORE_DIR TARVO_CODEGEN_PREFIX
export CARGO_TERM_COLOR=never TARVO_CODEGEN_NO_PKG_CONFIG=1

rm -rf "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -path '*/pkgconfig/tarvo-codegen.pc' | head -1)
[ -n "$pc" ] || { echo "no tarvo-codegen.pc under $prefix" >&2; exit 1; }
[ -x "$prefix/bin/tarvo-codegen" ] && "$prefix/bin/tarvo-codegen" --help >/dev/null

echo "== find_package(TarvoCodegen)"
cmake -S "$here/installed" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/consumer"

if command -v pkg-config >/dev/null; then
  echo "== pkg-config"
  PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --libs --static tarvo-codegen
  echo "== the crate through pkg-config"
  (cd "$root/host/rustc" && env -u TARVO_CODEGEN_NO_PKG_CONFIG PKG_CONFIG_PATH="$(dirname "$pc")" \
    CARGO_TARGET_DIR="$work/target-bridge" cargo test --offline --lib --quiet)
fi

echo "== the crate refuses another release"
refused() {  # PREFIX WHAT
  if (cd "$root/host/rustc" && TARVO_CODEGEN_PREFIX=$1 CARGO_TARGET_DIR="$work/target-bridge" \
        cargo build --offline --quiet) 2>"$work/refused.txt"; then
    echo "the crate linked $2" >&2
    exit 1
  fi
  grep -q "this crate" "$work/refused.txt" || { cat "$work/refused.txt" >&2; exit 1; }
  grep "error: tarvo-web-codegen" "$work/refused.txt"
}
cp -r "$prefix" "$work/old-pc"
sed -i 's/^Version: .*/Version: 0.0.1/' "$work/old-pc/${pc#"$prefix"/}"
refused "$work/old-pc" "a core whose pkg-config file names another release"
cp -r "$prefix" "$work/old-lib"
lib=$(dirname "$work/old-lib/${pc#"$prefix"/}")/../libtarvo_bridge.a
sed -i 's/tarvo-codegen core version [0-9.]*/tarvo-codegen core version 0.0.1/g' "$lib"
refused "$work/old-lib" "a library of another release"

echo "== the pass fixtures through TARVO_CODEGEN_PREFIX"
tests=()
for fixture in "$@"; do tests+=(--test "$fixture"); done
[ ${#tests[@]} -gt 0 ] || tests=(--tests)
cd "$here"
TARVO_CODEGEN_PREFIX=$prefix CARGO_TARGET_DIR="$work/target" \
  cargo test --offline -p tarvo-e2e-pass "${tests[@]}"

#!/usr/bin/env bash
# Packages the bridge crate (scripts/package-crate.sh), unpacks it in an
# empty directory and builds and runs the pass fixtures against it offline,
# with the core compiled from the sources inside the package: the crate must
# need nothing of this repository.
#   tests/e2e/packaged-crate.sh WORK_DIR [FIXTURE...]   (no fixture: all of pass/tests)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$1
shift
[ -d "$HOME/.cargo/bin" ] && PATH="$HOME/.cargo/bin:$PATH"

rm -rf "$work"
mkdir -p "$work/unpacked" "$work/e2e"
crate=$("$root/scripts/package-crate.sh" "$work/dist")
tar xzf "$crate" -C "$work/unpacked"
unpacked=$(echo "$work"/unpacked/tarvo-web-codegen-*)

# The suite's crates, with the framework stub depending on the unpacked crate.
cp -r "$here/Cargo.toml" "$here/Cargo.lock" "$here/framework" "$here/rt-macros" "$here/helpers" \
  "$here/pass" "$work/e2e/"
sed -i "s|^tarvo-web-codegen = { path = \"[^\"]*\" }|tarvo-web-codegen = { path = \"$unpacked\" }|" \
  "$work/e2e/framework/Cargo.toml"
grep -q "path = \"$unpacked\"" "$work/e2e/framework/Cargo.toml" || {
  echo "could not point the framework stub at the unpacked crate" >&2
  exit 1
}

tests=()
for fixture in "$@"; do tests+=(--test "$fixture"); done
[ ${#tests[@]} -gt 0 ] || tests=(--tests)
cd "$work/e2e"
env -u TARVO_CODEGEN_CORE_DIR -u TARVO_CODEGEN_PREFIX TARVO_CODEGEN_NO_PKG_CONFIG=1 \
  CARGO_TARGET_DIR="$work/target" CARGO_TERM_COLOR=never \
  cargo test --offline -p tarvo-e2e-pass "${tests[@]}"

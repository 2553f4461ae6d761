#!/usr/bin/env bash
# Packages the Rust crate host/rustc as a .crate that builds on its own: the
# C++ core's layers (sources.txt, include/, src/) are copied into core-src/ of
# a staged copy of the crate, which build.rs compiles when the repository is
# not around it.
#   scripts/package-crate.sh [OUT_DIR]   (default build/crate); prints the .crate's path
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/crate}
[ -d "$HOME/.cargo/bin" ] && PATH="$HOME/.cargo/bin:$PATH"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
crate=$stage/tarvo-web-codegen
mkdir -p "$crate/core-src"
(cd "$root/host/rustc" && cp -r Cargo.toml Cargo.lock build.rs build sources.txt layers.txt README.md src \
  include core "$crate/")
# The layers that layers.txt names, without the files it leaves out (the
# bridge never calls them, so build.rs does not compile them).
grep -v '^[[:space:]]*\(#\|$\)' "$root/host/rustc/layers.txt" | while read -r layer skip; do
  mkdir -p "$crate/core-src/$layer"
  cp -r "$root/$layer/sources.txt" "$root/$layer/include" "$root/$layer/src" "$crate/core-src/$layer/"
  for file in $skip; do
    rm "$crate/core-src/$layer/${file#-}"
  done
done

# The documentation's examples run against the repository's stub framework,
# a path dev-dependency that does not exist far from the repository: the
# packaged crate goes without it (Cargo would drop it on publishing anyway).
sed -i '/^\[dev-dependencies\]/,/^\[/{/^\[dev-dependencies\]/d;/^\[/!d}' "$crate/Cargo.toml"

# The stage is outside any git checkout, so Cargo packages exactly the
# include list of Cargo.toml; it is not verified here (the packaged-crate
# test builds it from an empty directory).
(cd "$crate" && CARGO_TARGET_DIR="$stage/target" cargo package --offline --no-verify --quiet)
mkdir -p "$out"
file=$(ls "$stage"/target/package/tarvo-web-codegen-*.crate)
cp "$file" "$out/"
echo "$out/$(basename "$file")"

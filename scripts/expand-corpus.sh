#!/usr/bin/env bash
# Expands every Rust file of the Debian corpus (the crates that Debian's
# librust-*-dev packages install under /usr/share/cargo/registry; none of
# them carries the library's attributes) and checks that expansion changed
# nothing: the expanded output of each file lexes to the same token trees as
# the file itself. Reports the figure and lists the files that differ.
#
#   scripts/expand-corpus.sh [CORPUS_DIR]
#
# Exit status 0 when no expanded file differs from its input.
set -uo pipefail
cd "$(dirname "$0")/.."
corpus=${1:-/usr/share/cargo/registry}

if [ ! -d "$corpus" ] || [ -z "$(ls -A "$corpus" 2>/dev/null)" ]; then
  echo "corpus $corpus is empty: installing Debian's Rust sources"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q librust-syn-dev librust-tokio-dev librust-serde-dev \
    librust-regex-dev librust-clap-dev librust-rand-dev
fi

# TARVO_CODEGEN names an already built program; otherwise it is built here.
bin=${TARVO_CODEGEN:-}
if [ -z "$bin" ]; then
  build=build/release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_TESTS=OFF -DTARVO_E2E=OFF >/dev/null
  cmake --build "$build" --target tarvo-codegen -j "$(nproc 2>/dev/null || echo 2)" >/dev/null || exit 2
  bin=$build/host/cli/tarvo-codegen
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s%N)
"$bin" expand --error-format=json --out "$work/out" "$corpus" 2> "$work/diagnostics.jsonl"
status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$status" -le 1 ] || { echo "expand failed with status $status"; exit 2; }

# The token trees of a file without their positions: kind, text, spacing.
trees() { "$bin" tokens "$1" | cut -d' ' -f2-; }

total=0 same=0 unread=0 changed=0
: > "$work/changed"
while IFS= read -r -d '' file; do
  total=$((total + 1))
  rel=${file#"$corpus"/}
  if [ ! -f "$work/out/$rel" ]; then
    unread=$((unread + 1))
    continue
  fi
  if cmp -s <(trees "$file") <(trees "$work/out/$rel"); then
    same=$((same + 1))
  else
    changed=$((changed + 1))
    echo "$rel" >> "$work/changed"
  fi
done < <(find "$corpus" -name '*.rs' -type f -print0 | sort -z)

errors=$(grep -c '"level":"error"' "$work/diagnostics.jsonl" || true)
printf 'corpus: %s\n' "$corpus"
printf 'files: %d, expanded in %d.%03d s\n' "$total" $((elapsed_ms / 1000)) $((elapsed_ms % 1000))
printf 'unchanged (same token trees): %d\n' "$same"
printf 'changed: %d\n' "$changed"
printf 'not expanded (did not lex or parse, %d diagnostics): %d\n' "$errors" "$unread"
if [ "$unread" -gt 0 ]; then
  grep -o '"message":"[^"]*","code":null,"level":"error","spans":\[{"file_name":"[^"]*"' \
    "$work/diagnostics.jsonl" | sed 's/"message":"\([^"]*\)".*"file_name":"\([^"]*\)"/  \2: \1/' | head -20
fi
if [ "$changed" -gt 0 ]; then
  echo "files whose expansion differs:"
  head -50 "$work/changed" | sed 's/^/  /'
  exit 1
fi
exit 0

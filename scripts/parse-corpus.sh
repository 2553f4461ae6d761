#!/bin/sh
# The parser's round trip over real Rust sources: every .rs file under ROOT
# (by default the sources of Debian's librust-*-dev packages) must parse as a
# file of items and print back to an identical token stream, and so must
# every function item in it parsed on its own.
#
#     scripts/parse-corpus.sh [BUILD_DIR] [ROOT]
#
# Install sources with, for example:
#     apt-get update && apt-get install -y librust-serde-dev librust-tokio-dev \
#         librust-regex-dev librust-clap-dev librust-hyper-dev librust-chrono-dev \
#         librust-futures-dev
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
ROOT=${2:-/usr/share/cargo/registry}
EXCEPTIONS=syntax/tests/data/parse/corpus-exceptions.txt
if [ ! -d "$ROOT" ]; then
    echo "parse-corpus: no sources under $ROOT (install librust-*-dev packages)" >&2
    exit 2
fi
if ! cmake --build "$BUILD" --target tarvo_parse_corpus >"$BUILD/parse-corpus-build.log" 2>&1; then
    cat "$BUILD/parse-corpus-build.log" >&2
    exit 1
fi
# Known exceptions are left out, matched as path suffixes.
grep -v '^#' "$EXCEPTIONS" | sed '/^$/d; s/[.]/[.]/g; s/$/$/' > "$BUILD/parse-corpus-skip.txt"
find "$ROOT" -name '*.rs' | sort | grep -v -f "$BUILD/parse-corpus-skip.txt" |
    "$BUILD/syntax/tarvo_parse_corpus" --list

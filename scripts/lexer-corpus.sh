#!/bin/sh
# The lexer against the Rust compiler over real Rust sources: every .rs file
# under ROOT (by default the sources of Debian's librust-*-dev packages) is
# lexed by the compiler (../shared/tools/rustc-tokens/dump.sh) and by
# `tarvo-codegen tokens`, and the two dumps must be identical. Files that the
# compiler itself refuses under edition 2021 are listed and left out.
#
#     scripts/lexer-corpus.sh [BUILD_DIR] [ROOT]
#
# Needs cargo and rustc. Install sources with, for example:
#     apt-get update && apt-get install -y librust-syn-dev librust-serde-dev \
#         librust-tokio-dev librust-regex-dev librust-clap-dev librust-hyper-dev
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
ROOT=${2:-/usr/share/cargo/registry}
DUMP=../shared/tools/rustc-tokens/dump.sh
TOOL=$BUILD/host/cli/tarvo-codegen
if [ ! -d "$ROOT" ]; then
    echo "lexer-corpus: no sources under $ROOT (install librust-*-dev packages)" >&2
    exit 2
fi
if [ ! -x "$DUMP" ]; then
    echo "lexer-corpus: the reference tool $DUMP is missing" >&2
    exit 2
fi
if ! cmake --build "$BUILD" --target tarvo-codegen >"$BUILD/lexer-corpus-build.log" 2>&1; then
    cat "$BUILD/lexer-corpus-build.log" >&2
    exit 1
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
find "$ROOT" -name '*.rs' -type f | sort > "$WORK/list"
total=$(wc -l < "$WORK/list")
echo "lexer-corpus: $total files under $ROOT; the compiler lexes them first"
# dump.sh fails when the compiler reports an error in any file; its dumps are
# written all the same, and its messages name the refused files (src/fN.rs).
"$DUMP" "$WORK/list" "$WORK/ref" 2> "$WORK/ref.err" || true
grep -oE 'src/f[0-9]+\.rs:' "$WORK/ref.err" | sed 's/src\/f//; s/\.rs://' | sort -un > "$WORK/refused"
agree=0; differ=0; skipped=0; n=0
while IFS= read -r path; do
    if grep -qx "$n" "$WORK/refused"; then
        skipped=$((skipped + 1))
        echo "refused by the compiler: $path"
    elif [ ! -f "$WORK/ref/$n.tokens" ]; then
        echo "lexer-corpus: the compiler wrote no dump for $path" >&2
        cat "$WORK/ref.err" >&2
        exit 1
    elif "$TOOL" tokens "$path" > "$WORK/mine" 2> "$WORK/mine.err" &&
            cmp -s "$WORK/mine" "$WORK/ref/$n.tokens"; then
        agree=$((agree + 1))
    else
        differ=$((differ + 1))
        echo "DIFFERS: $path $(head -c 300 "$WORK/mine.err")"
        diff "$WORK/ref/$n.tokens" "$WORK/mine" | head -6 || true
    fi
    n=$((n + 1))
done < "$WORK/list"
compared=$((agree + differ))
echo "lexer-corpus: $agree of $compared files agree with the compiler" \
     "($differ differ, $skipped refused by the compiler and left out)"
[ "$differ" -eq 0 ]

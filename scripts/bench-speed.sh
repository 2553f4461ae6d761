#!/usr/bin/env bash
# Speed of the lexer and of the expansions, each as a ratio against what a
# Rust macro author would run instead, measured side by side in one run:
# every round runs each command once (hyperfine, one run per command per
# round), so the machine's noise spreads over all of them; figures are
# medians over the rounds. Peak memory (max RSS) is given beside each time.
#
#   1. Lexing the Debian corpus (every .rs under /usr/share/cargo/registry),
#      one process for all files: lexer/bench/lex_files.cpp against
#      proc-macro2's own lexer (scripts/bench/anchors/lex, release build).
#   2. One expansion inside the compiler: `cargo check` of a crate with
#      HANDLERS `#[get]` handlers through the bridge, minus the check of the
#      same file expanded beforehand (by `tarvo-codegen expand`), per handler;
#      the anchor is the same handlers through a syn+quote attribute that
#      emits the same tokens (scripts/bench/anchors/macros), and the floor is
#      an attribute that hands its item back untouched; a second floor emits
#      the same code with no parsing at all, each token made directly (what
#      the compiler spends on the output's tokens). Debug profile, as in
#      users' debug builds; the expansions of bridge, anchor and emit-only
#      are checked to be the same code first. Type checking makes
#      most of a `cargo check` and most of its noise, so the same difference
#      is also taken over expansion alone (the compiler printing the
#      expanded crate); with COUNT=1 that one is also counted in
#      instructions (callgrind), which the machine's load does not move.
#   3. `tarvo-codegen expand FILE` ÷ `tarvo-codegen tokens FILE`, whole
#      processes, over the 195 largest corpus files and over the largest.
#
# The anchors build offline from the sources that Debian's librust-*-dev
# packages install (a private CARGO_HOME replaces crates.io by that
# directory). At the end the engine's benchmark runs, if it is there.
#
#   scripts/bench-speed.sh [BUILD_DIR]      (default build/bench)
#   env: ROUNDS (default 5; the lexer takes three times as many), HANDLERS (default 10000), JOBS (default 6),
#        CORPUS (default /usr/share/cargo/registry),
#        ONLY (some of "lexer compiler expand engine"; default all),
#        COUNT (1: instruction counts of the in-compiler row too; slow)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath -m "${1:-build/bench}")
rounds=${ROUNDS:-5}
handlers=${HANDLERS:-10000}
jobs=${JOBS:-6}
corpus=${CORPUS:-/usr/share/cargo/registry}
work=$build/bench-speed
mkdir -p "$work"

for tool in cargo cmake hyperfine jq /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench-speed: $tool is missing" >&2; exit 2; }
done
[ -d "$corpus/proc-macro2-1.0.47" ] || [ -n "$(ls -d "$corpus"/proc-macro2-* 2>/dev/null)" ] ||
  { echo "bench-speed: no proc-macro2 sources under $corpus (apt-get install librust-syn-dev)" >&2; exit 2; }

# --- builds ---------------------------------------------------------------
echo "bench-speed: building (Release core, release anchors)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_BENCH=ON \
  -DTARVO_BUILD_TESTS=OFF -DTARVO_E2E=OFF -DTARVO_WERROR=OFF >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; exit 2; }
cmake --build "$build" -j "$jobs" --target tarvo_lex_files tarvo-codegen tarvo_bridge \
  >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 2; }
lexer=$build/lexer/tarvo_lex_files
codegen=$build/host/cli/tarvo-codegen

export CARGO_HOME=$work/cargo-home
mkdir -p "$CARGO_HOME"
cat >"$CARGO_HOME/config.toml" <<EOF
[source.crates-io]
replace-with = "debian"
[source.debian]
directory = "$corpus"
[net]
offline = true
EOF
export CARGO_TERM_COLOR=never
CARGO_TARGET_DIR=$work/anchor-lex cargo build --release --quiet \
  --manifest-path scripts/bench/anchors/lex/Cargo.toml 2>"$work/anchor-lex.log" ||
  { cat "$work/anchor-lex.log" >&2; exit 2; }
anchor_lex=$work/anchor-lex/release/anchor-lex

# --- measuring --------------------------------------------------------------
# measure NAME PREPARE CMD...: one timed run (seconds appended to
# $work/times.NAME); PREPARE ("-" for none) runs untimed before it.
measure() {
  local name=$1 prepare=$2
  shift 2
  local opts=(-N -i --runs 1 --style none --export-json "$work/run.json")
  [ "$prepare" = - ] || opts+=(--prepare "$prepare")
  hyperfine "${opts[@]}" "$*" >/dev/null 2>"$work/hyperfine.err" ||
    { cat "$work/hyperfine.err" >&2; exit 2; }
  jq -r '.results[0].times[0]' "$work/run.json" >>"$work/times.$name"
}
# peak NAME PREPARE CMD...: max RSS in MB of one run.
peak() {
  local name=$1 prepare=$2
  shift 2
  [ "$prepare" = - ] || $prepare
  /usr/bin/time -f %M -o "$work/rss.$name" "$@" >/dev/null 2>&1 || true
  awk '{printf "%.1f", $1 / 1024}' "$work/rss.$name"
}
median() { sort -g "$work/times.$1" | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
# median_diff A B: the median over the rounds of A's time minus B's in the
# same round, so that the machine's load, which drifts from round to round,
# cancels out of a small difference between two long commands.
median_diff() {
  paste "$work/times.$1" "$work/times.$2" | awk '{print $1 - $2}' | sort -g |
    awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'
}
calc() { awk "BEGIN {printf \"$1\", $2}"; }

want() { [ -z "${ONLY:-}" ] || [[ " $ONLY " == *" $1 "* ]]; }

# --- 1. lexer ---------------------------------------------------------------
if want lexer; then
find "$corpus" -name '*.rs' -type f | sort >"$work/corpus.list"
"$lexer" "$work/corpus.list" --refused >"$work/refused.ours"
"$anchor_lex" "$work/corpus.list" --refused >"$work/refused.anchor"
sort -u "$work/refused.ours" "$work/refused.anchor" >"$work/refused"
grep -vxFf "$work/refused" "$work/corpus.list" >"$work/lex.list" || true
files=$(wc -l <"$work/lex.list")
bytes=$(tr '\n' '\0' <"$work/lex.list" | xargs -0 cat | wc -c)
mb=$(calc %.1f "$bytes / 1e6")
echo
echo "== lexing the corpus: $files files, $mb MB, one process"
while IFS= read -r f; do
  who=""
  grep -qxF "$f" "$work/refused.ours" && who="tarvo"
  grep -qxF "$f" "$work/refused.anchor" && who="${who:+$who, }proc-macro2"
  echo "   left out (refused by $who): $f"
done <"$work/refused"
rm -f "$work"/times.*
# A round is short here (about two seconds), so the lexer takes three times
# ROUNDS rounds, and the two sides take turns at going first, so that neither
# always runs right after the other's traffic through the caches.
lex_rounds=$((3 * rounds))
for r in $(seq "$lex_rounds"); do
  if [ $((r % 2)) = 1 ]; then
    measure lex_ours - "$lexer" "$work/lex.list"
    measure lex_anchor - "$anchor_lex" "$work/lex.list"
  else
    measure lex_anchor - "$anchor_lex" "$work/lex.list"
    measure lex_ours - "$lexer" "$work/lex.list"
  fi
done
t_ours=$(median lex_ours)
t_anchor=$(median lex_anchor)
spread() { sort -g "$work/times.$1" | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.3f-%.3f", lo, hi}'; }
# Each round's ratio: the machine's load drifts from round to round, and a
# round's two runs share it.
paste "$work/times.lex_anchor" "$work/times.lex_ours" | awk '{print $1 / $2}' >"$work/times.lex_ratio"
m_ours=$(peak lex_ours - "$lexer" "$work/lex.list")
m_anchor=$(peak lex_anchor - "$anchor_lex" "$work/lex.list")
echo "   medians of $lex_rounds interleaved rounds (range in brackets)"
printf '   tarvo lexer            %7.3f s  %6.1f MB/s  peak %6s MB  [%s s]\n' "$t_ours" "$(calc %.3f "$bytes / 1e6 / $t_ours")" "$m_ours" "$(spread lex_ours)"
printf '   proc-macro2 (fallback) %7.3f s  %6.1f MB/s  peak %6s MB  [%s s]\n' "$t_anchor" "$(calc %.3f "$bytes / 1e6 / $t_anchor")" "$m_anchor" "$(spread lex_anchor)"
echo "   RATIO lexer: $(calc %.2f "$t_anchor / $t_ours")x faster than proc-macro2 (goal >= 3);" \
  "round by round $(calc %.2f "$(median lex_ratio)")x [$(spread lex_ratio)]"

fi

# --- 2. one expansion inside the compiler -------------------------------------
if want compiler; then
echo
echo "== one expansion inside the compiler: $handlers handlers, cargo check, debug profile"
ws=$work/compiler
mkdir -p "$ws"
crates=(bridge bridge_pre anchor emit identity plain)
{
  echo '[workspace]'
  echo 'members = ["bridge", "bridge_pre", "anchor", "emit", "identity", "plain"]'
  echo 'resolver = "2"'
} >"$ws/Cargo.toml"
handler_fn() { printf 'pub async fn h%d() -> HttpResponse {\n    HttpResponse::Ok().finish()\n}\n' "$1"; }
for c in "${crates[@]}"; do
  mkdir -p "$ws/$c/src"
  cat >"$ws/$c/Cargo.toml" <<EOF
[package]
name = "bench-$c"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
tarvo-web = { path = "$root/tests/e2e/framework" }
anchor-macros = { path = "$root/scripts/bench/anchors/macros" }
EOF
done
gen() { # ATTRIBUTE_PREFIX: the handlers with that attribute ("" for none)
  echo 'use tarvo_web::HttpResponse;'
  for i in $(seq 0 $((handlers - 1))); do
    echo
    case $1 in
      "") ;;
      identity) echo '#[anchor_macros::identity]' ;;
      emit) echo "#[anchor_macros::emit_only(\"/h$i\")]" ;;
      *) echo "#[$1::get(\"/h$i\")]" ;;
    esac
    handler_fn "$i"
  done
}
gen tarvo_web >"$ws/bridge/src/lib.rs.new"
gen anchor_macros >"$ws/anchor/src/lib.rs.new"
gen emit >"$ws/emit/src/lib.rs.new"
gen identity >"$ws/identity/src/lib.rs.new"
gen "" >"$ws/plain/src/lib.rs.new"
# The expansion of the bridge's file, by the core itself.
"$codegen" expand "$ws/bridge/src/lib.rs.new" >"$ws/bridge_pre/src/lib.rs.new"
for c in "${crates[@]}"; do
  cmp -s "$ws/$c/src/lib.rs.new" "$ws/$c/src/lib.rs" 2>/dev/null || mv "$ws/$c/src/lib.rs.new" "$ws/$c/src/lib.rs"
  rm -f "$ws/$c/src/lib.rs.new"
done
export CARGO_TARGET_DIR=$ws/target CARGO_INCREMENTAL=0 TARVO_CODEGEN_CORE_DIR=$build
cargo check --manifest-path "$ws/Cargo.toml" --workspace --quiet 2>"$ws/check.log" ||
  { tail -30 "$ws/check.log" >&2; exit 2; }
if grep -q warning "$ws/check.log"; then
  echo "bench-speed: the generated crates check with warnings:" >&2
  head -20 "$ws/check.log" >&2
  exit 2
fi
# Expansion alone, without the type check that dominates `cargo check`:
# the compiler prints the expanded crate (an unstable option, hence
# RUSTC_BOOTSTRAP, and a target directory of its own, as cargo rebuilds
# everything when that variable changes). Both macros must give the compiler
# the same code.
expand_only() { # CRATE [OUTPUT]
  env RUSTC_BOOTSTRAP=1 CARGO_TARGET_DIR="$ws/target-expanded" cargo rustc --quiet --offline \
    --manifest-path "$ws/Cargo.toml" -p "bench-$1" --profile=check -- -Zunpretty=expanded
}
for c in bridge anchor emit; do
  expand_only $c 2>"$ws/expand.log" | grep -v '^use \|^extern crate\|^#\[macro_use\]\|^#\[prelude_import\]' >"$ws/$c.expanded" ||
    { tail -20 "$ws/expand.log" >&2; exit 2; }
done
for c in anchor emit; do
  if ! cmp -s "$ws/bridge.expanded" "$ws/$c.expanded"; then
    echo "bench-speed: the $c macro's expansion differs from the bridge's:" >&2
    diff "$ws/bridge.expanded" "$ws/$c.expanded" | head -20 >&2
    exit 2
  fi
done
echo "   bridge, anchor and emit-only expand to the same code ($(wc -l <"$ws/bridge.expanded") lines)"
rm -f "$work"/times.*
for _ in $(seq "$rounds"); do
  for c in "${crates[@]}"; do
    measure "$c" "touch $ws/$c/src/lib.rs" cargo check --quiet --offline \
      --manifest-path "$ws/Cargo.toml" -p "bench-$c"
    measure "x_$c" "touch $ws/$c/src/lib.rs" env RUSTC_BOOTSTRAP=1 \
      CARGO_TARGET_DIR="$ws/target-expanded" cargo rustc --quiet --offline \
      --manifest-path "$ws/Cargo.toml" -p "bench-$c" --profile=check -- -Zunpretty=expanded
  done
done
declare -A t m x
for c in "${crates[@]}"; do
  t[$c]=$(median "$c")
  x[$c]=$(median "x_$c")
  m[$c]=$(peak "$c" "touch $ws/$c/src/lib.rs" cargo check --quiet --offline \
    --manifest-path "$ws/Cargo.toml" -p "bench-$c")
  printf '   %-10s  cargo check %7.3f s (peak %6s MB)   expansion only %7.3f s\n' "$c" "${t[$c]}" "${m[$c]}" "${x[$c]}"
done
mkdir -p "$work/raw" && cp "$work"/times.* "$work/raw/"
# Per expansion: the median over the rounds of each round's difference.
per() { calc %.1f "$(median_diff "$1" "$2") / $handlers * 1e6"; }
cb=$(per bridge bridge_pre) ca=$(per anchor bridge_pre) ce=$(per emit bridge_pre) ci=$(per identity plain)
xb=$(per x_bridge x_bridge_pre) xa=$(per x_anchor x_bridge_pre) xe=$(per x_emit x_bridge_pre) xi=$(per x_identity x_plain)
echo "   per expansion, cargo check:    bridge $cb us, syn+quote $ca us; floors: emit-only $ce us, identity $ci us"
echo "   per expansion, expansion only: bridge $xb us, syn+quote $xa us; floors: emit-only $xe us, identity $xi us"
echo "   RATIO in-compiler expansion (cargo check): $(calc %.2f "$cb / $ca")x the syn+quote anchor (goal <= 0.3)"
echo "   RATIO in-compiler expansion (expansion only): $(calc %.2f "$xb / $xa")x the syn+quote anchor (goal <= 0.3)"
echo "   floors, expansion only: emit-only $(calc %.2f "$xe / $xa")x, identity $(calc %.2f "$xi / $xa")x the anchor" \
  "(cargo check: $(calc %.2f "$ce / $ca")x, $(calc %.2f "$ci / $ca")x)"
# With COUNT=1, the same differences over expansion alone once more in
# instructions (callgrind, the whole process tree, one run each), which the
# machine's load does not move, unlike the times above; slow (tens of seconds
# per thousand handlers and crate).
if [ "${COUNT:-0}" = 1 ]; then
  command -v valgrind >/dev/null || { echo "bench-speed: COUNT=1 needs valgrind" >&2; exit 2; }
  count() { # CRATE: instructions of the expansion-only command
    rm -rf "$work/cg" && mkdir -p "$work/cg"
    touch "$ws/$1/src/lib.rs"
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$work/cg/out.%p" \
      env RUSTC_BOOTSTRAP=1 CARGO_TARGET_DIR="$ws/target-expanded" cargo rustc --quiet --offline \
      --manifest-path "$ws/Cargo.toml" -p "bench-$1" --profile=check -- -Zunpretty=expanded \
      >/dev/null 2>"$work/cg/log" || { tail -5 "$work/cg/log" >&2; exit 2; }
    cat "$work"/cg/out.* | awk '/^summary:/ {s += $2} END {printf "%.0f", s}'
  }
  declare -A n
  for c in bridge bridge_pre anchor emit; do n[$c]=$(count "$c"); done
  thousands() { calc %.1f "($1 - $2) / $handlers / 1000"; }
  ib=$(thousands "${n[bridge]}" "${n[bridge_pre]}") ia=$(thousands "${n[anchor]}" "${n[bridge_pre]}")
  ie=$(thousands "${n[emit]}" "${n[bridge_pre]}")
  echo "   per expansion, instructions (expansion only): bridge ${ib}k, syn+quote ${ia}k, emit-only ${ie}k"
  echo "   RATIO in-compiler expansion (instructions, expansion only): $(calc %.2f "$ib / $ia")x the syn+quote anchor (goal <= 0.3);" \
    "emit-only floor $(calc %.2f "$ie / $ia")x"
fi
rm -f "$work"/times.*
for _ in $(seq "$rounds"); do
  measure cli_expand - "$codegen" expand "$ws/bridge/src/lib.rs"
done
printf '   tarvo-codegen expand of the %d-handler file: %.3f s, peak %s MB\n' "$handlers" \
  "$(median cli_expand)" "$(peak cli_expand - "$codegen" expand "$ws/bridge/src/lib.rs")"

fi

# --- 3. expand ÷ tokens -----------------------------------------------------
if want expand; then
echo
find "$corpus" -name '*.rs' -type f -printf '%s %p\n' | sort -k1,1nr -k2 >"$work/by-size.list"
head -195 "$work/by-size.list" | cut -d' ' -f2- >"$work/largest.list"
largest=$(head -1 "$work/largest.list")
echo "== expand / tokens, whole processes: the 195 largest corpus files, and $(basename "$largest") ($(calc %.0f "$(stat -c %s "$largest") / 1024") KB)"
loop() { # COMMAND: a script that runs it on every file of the list
  echo '#!/bin/sh'
  while IFS= read -r f; do echo "\"$codegen\" $1 \"$f\" >/dev/null 2>&1"; done <"$work/largest.list"
}
loop expand >"$work/expand195.sh"
loop tokens >"$work/tokens195.sh"
chmod +x "$work/expand195.sh" "$work/tokens195.sh"
rm -f "$work"/times.*
for _ in $(seq "$rounds"); do
  measure e195 - "$work/expand195.sh"
  measure t195 - "$work/tokens195.sh"
  measure e1 - "$codegen" expand "$largest"
  measure t1 - "$codegen" tokens "$largest"
done
m_e1=$(peak e1 - "$codegen" expand "$largest")
m_t1=$(peak t1 - "$codegen" tokens "$largest")
printf '   195 files: expand %.3f s, tokens %.3f s\n' "$(median e195)" "$(median t195)"
printf '   largest:   expand %.3f s (peak %s MB), tokens %.3f s (peak %s MB)\n' \
  "$(median e1)" "$m_e1" "$(median t1)" "$m_t1"
echo "   RATIO expand/tokens: $(calc %.2f "$(median e195) / $(median t195)")x on 195 files," \
  "$(calc %.2f "$(median e1) / $(median t1)")x on the largest (goal <= 1.5)"

fi

if want engine && [ -x scripts/bench-engine.sh ]; then
  echo
  scripts/bench-engine.sh
fi

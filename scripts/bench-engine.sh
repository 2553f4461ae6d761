#!/usr/bin/env bash
# The engine and the pattern parser against the reference engine's driver
# (../shared/tools/ref-regex-bench), side by side on the same inputs:
#   compile   every expression that the accepted route patterns build
#   resource  a ResourceDef for every accepted route pattern, against the
#             reference compiling those patterns' expressions
#   match     20,000 request paths routed through a 10-route table, with captures
# each on the whole data and on the "typical" data (without the 10 patterns
# with huge repetition counts). Runs alternate project/reference one at a time;
# every figure is the ratio of the medians (below 1: the project is faster),
# with each side's median peak memory (max RSS).
#
#   scripts/bench-engine.sh [RUNS]     RUNS alternating pairs per figure (default 11)
#   REF_REGEX_BENCH=PATH               the reference driver, when not at that place
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-11}
ref=${REF_REGEX_BENCH:-../shared/tools/ref-regex-bench/ref-regex-bench}
data=router/bench/data
dir=build/bench
[ -x "$ref" ] || { echo "bench-engine: $ref not found" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "bench-engine: needs hyperfine" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench-engine: needs /usr/bin/time" >&2; exit 1; }

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_BENCH=ON \
  -DTARVO_BUILD_TESTS=OFF -DTARVO_E2E=OFF >/dev/null
cmake --build "$dir" --target tarvo_engine_driver -j "${JOBS:-6}" >/dev/null
drv=$dir/router/tarvo_engine_driver

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The last line of a command's output (the work it did).
work() { "$@" | tail -n 1; }

# Median of the numbers on stdin.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One timed run of a command through hyperfine (wall seconds), and its peak
# RSS in MiB through /usr/bin/time.
time_once() {
  hyperfine --runs 1 --warmup 0 -N --style none --export-json "$tmp/run.json" "$*" >/dev/null 2>&1
  sed -n 's/.*"mean": *\([0-9.e+-]*\).*/\1/p' "$tmp/run.json" | head -n 1
}
rss_once() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident set size/ { printf "%.1f\n", $NF / 1024 }'
}

# figure NAME EXPECT_SAME PROJECT_COMMAND -- REFERENCE_COMMAND
# EXPECT_SAME: "same" when both must print the same work line, otherwise
# "P|R" with the lines each must print.
figure() {
  local name=$1 expect=$2
  shift 2
  local proj=() refc=()
  while [ "$1" != "--" ]; do proj+=("$1"); shift; done
  shift
  refc=("$@")
  local pw rw
  pw=$(work "${proj[@]}")
  rw=$(work "${refc[@]}")
  if [ "$expect" = same ]; then
    [ "$pw" = "$rw" ] || { echo "$name: the drivers did different work: '$pw' vs '$rw'" >&2; exit 1; }
  else
    [ "$pw" = "${expect%%|*}" ] && [ "$rw" = "${expect##*|}" ] ||
      { echo "$name: unexpected work: '$pw' vs '$rw' (expected '$expect')" >&2; exit 1; }
  fi
  : >"$tmp/p" ; : >"$tmp/r"
  for _ in $(seq "$runs"); do
    time_once "${proj[@]}" >>"$tmp/p"
    time_once "${refc[@]}" >>"$tmp/r"
  done
  local pm rm pr rr
  pm=$(median <"$tmp/p")
  rm=$(median <"$tmp/r")
  : >"$tmp/pm" ; : >"$tmp/rm"
  for _ in 1 2 3; do
    rss_once "${proj[@]}" >>"$tmp/pm"
    rss_once "${refc[@]}" >>"$tmp/rm"
  done
  pr=$(median <"$tmp/pm")
  rr=$(median <"$tmp/rm")
  awk -v n="$name" -v p="$pm" -v r="$rm" -v pr="$pr" -v rr="$rr" -v w="$pw" 'BEGIN {
    printf "%-22s %8.3f s %7.1f MiB   %8.3f s %7.1f MiB   %6.2fx   %s\n", n, p, pr, r, rr, p / r, w }'
}

n_regex=$(tr -cd '\0' <"$data/regexes-accepted.nul" | wc -c)
n_regex_typ=$(tr -cd '\0' <"$data/regexes-typical.nul" | wc -c)
n_pat=$(tr -cd '\0' <"$data/patterns-accepted.nul" | wc -c)
n_pat_typ=$(tr -cd '\0' <"$data/patterns-typical.nul" | wc -c)

echo "$runs alternating runs per figure; ratio = project median / reference median"
printf "%-22s %21s   %21s   %7s   %s\n" figure project reference ratio work
figure "compile accepted x20" same \
  "$drv" compile "$data/regexes-accepted.nul" 20 -- "$ref" compile "$data/regexes-accepted.nul" 20
figure "compile typical x200" same \
  "$drv" compile "$data/regexes-typical.nul" 200 -- "$ref" compile "$data/regexes-typical.nul" 200
figure "resource accepted x20" "ok=$((n_pat * 20)) bad=0|ok=$((n_regex * 20)) bad=0" \
  "$drv" resource "$data/patterns-accepted.nul" 20 -- "$ref" compile "$data/regexes-accepted.nul" 20
figure "resource typical x200" "ok=$((n_pat_typ * 200)) bad=0|ok=$((n_regex_typ * 200)) bad=0" \
  "$drv" resource "$data/patterns-typical.nul" 200 -- "$ref" compile "$data/regexes-typical.nul" 200
figure "match 10 routes x20" same \
  "$drv" match "$data/route-table.nul" 20 "$data/paths.nul" -- \
  "$ref" match "$data/route-table-regexes.nul" 20 "$data/paths.nul"

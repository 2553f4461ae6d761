#!/usr/bin/env bash
# Memory and time of `tarvo-codegen expand`, `routes` and `tokens` on large
# generated files: plain handlers and functions with a `#[get]` route every
# thousand items, 16, 32 and 64 MB. Prints, for each command and size, the
# peak memory (max RSS, /usr/bin/time -v) divided by the file's size, and the
# time per MB (median of hyperfine runs). Both should stay flat as the file
# grows: the commands read a file a few items at a time.
#
#   scripts/bench-memory.sh [BUILD_DIR]      (default build/bench)
#   env: SIZES (MB, default "16 32 64"), RUNS (hyperfine runs, default 3),
#        JOBS (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build/bench}")
sizes=${SIZES:-16 32 64}
runs=${RUNS:-3}
jobs=${JOBS:-4}
work=$build/bench-memory
mkdir -p "$work"

for tool in cmake hyperfine jq awk /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench-memory: $tool is missing" >&2; exit 2; }
done

echo "bench-memory: building (Release)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_TESTS=OFF -DTARVO_E2E=OFF \
  -DTARVO_WERROR=OFF >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; exit 2; }
cmake --build "$build" -j "$jobs" --target tarvo-codegen >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; exit 2; }
codegen=$build/host/cli/tarvo-codegen

# gen MB: a file of about MB megabytes on standard output.
gen() {
  awk -v bytes=$(($1 * 1000 * 1000)) 'BEGIN {
    print "use tarvo_web::{get, HttpResponse};\n"
    for (i = 0; total < bytes; i++) {
      if (i % 1000 == 0)
        s = sprintf("#[get(\"/route/%d/{id}\")]\nasync fn route_%d(id: u32) -> HttpResponse {\n    HttpResponse::Ok().body(format!(\"{}\", id))\n}\n\n", i, i)
      else if (i % 2 == 0)
        s = sprintf("/// Handler %d.\npub async fn handler_%d(count: u32, name: &str) -> HttpResponse {\n    let total = count + %d;\n    HttpResponse::Ok().body(format!(\"{} {}\", name, total))\n}\n\n", i, i, i)
      else
        s = sprintf("fn helper_%d(bytes: &[u8]) -> usize {\n    // Count the bytes above a bound.\n    bytes.iter().filter(|b| **b > %d).count()\n}\n\n", i, i % 256)
      printf "%s", s
      total += length(s)
    }
  }'
}

printf '%-8s %6s  %12s %12s %10s\n' command MB "peak MB" "peak/size" "s per MB"
for mb in $sizes; do
  file=$work/gen-$mb.rs
  [ -f "$file" ] || gen "$mb" >"$file"
  size=$(stat -c %s "$file")
  for cmd in expand routes tokens; do
    /usr/bin/time -v -o "$work/time.txt" "$codegen" "$cmd" "$file" >/dev/null 2>"$work/stderr.txt" ||
      { echo "bench-memory: $cmd failed on $file:" >&2; tail -5 "$work/stderr.txt" >&2; exit 2; }
    rss_kb=$(awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$work/time.txt")
    hyperfine -N --runs "$runs" --style none --export-json "$work/run.json" \
      "$codegen $cmd $file" >/dev/null 2>"$work/hyperfine.err" ||
      { cat "$work/hyperfine.err" >&2; exit 2; }
    median=$(jq -r '.results[0].median' "$work/run.json")
    awk -v cmd="$cmd" -v rss="$rss_kb" -v size="$size" -v t="$median" 'BEGIN {
      mb = size / 1e6
      printf "%-8s %6.1f  %12.1f %12.2f %10.4f\n", cmd, mb, rss * 1024 / 1e6, rss * 1024 / size, t / mb
    }'
  done
done

#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, libFuzzer, AddressSanitizer + UBSan, in
# build/fuzz) and runs each for MINUTES minutes, one process per harness and
# at most FUZZ_PARALLEL (default 4) at once.
#
#   scripts/fuzz.sh MINUTES [HARNESS...]     (MINUTES may be a fraction) harnesses: lex parse regex pattern expand wire bridge
#
# The committed seeds (fuzz/corpus/NAME) and dictionaries (fuzz/dict) are
# only read; what a run finds worth keeping grows in build/fuzz/work/NAME,
# so a second run goes on from there. A finding (crash, leak, timeout, out
# of memory) is kept in build/fuzz/findings/NAME and the run fails; rerun it
# with `build/fuzz/fuzz/tarvo_fuzz_NAME FILE`. To keep a fixed finding as a
# regression seed, copy it into fuzz/corpus/NAME.
#
# FUZZ_KEEP_GOING=1 runs each harness in libFuzzer's fork mode (one worker)
# and goes on after a finding, to find more than the first.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:?usage: scripts/fuzz.sh MINUTES [HARNESS...]}
shift
seconds=$(awk -v m="$minutes" 'BEGIN { s = int(m * 60); if (s < 1) s = 1; print s }')
all=(lex parse regex pattern expand wire bridge)
if [ $# -gt 0 ]; then harnesses=("$@"); else harnesses=("${all[@]}"); fi
parallel=${FUZZ_PARALLEL:-4}
dir=build/fuzz

cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVO_SANITIZE=ON -DTARVO_FUZZ=ON -DTARVO_E2E=OFF -DTARVO_BUILD_TESTS=OFF >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("tarvo_fuzz_$h"); done
cmake --build "$dir" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$dir/logs"

run_one() {
  local name=$1
  local work="$dir/work/$name" findings="$dir/findings/$name"
  mkdir -p "$work" "$findings"
  local dict=()
  [ -f "fuzz/dict/$name.dict" ] && dict=(-dict="fuzz/dict/$name.dict")
  local mode=()
  [ "${FUZZ_KEEP_GOING:-0}" = 1 ] &&
    mode=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  # New inputs go to the first folder; the committed seeds are read only.
  "$dir/fuzz/tarvo_fuzz_$name" "${dict[@]}" "${mode[@]}" -max_total_time="$seconds" -timeout=25 \
    -rss_limit_mb=2560 -max_len=${FUZZ_MAX_LEN:-8192} -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "fuzz/corpus/$name" >"$dir/logs/$name.log" 2>&1 || true
}

for h in "${harnesses[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzzing $h for $minutes min (log: $dir/logs/$h.log)"
  run_one "$h" &
done
wait

status=0
printf '\n%-8s %14s %8s  %s\n' harness executions corpus findings
for h in "${harnesses[@]}"; do
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$h.log" | tail -1)
  # Fork mode prints no final stats; its progress lines count the runs.
  [ -z "$execs" ] && execs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$dir/logs/$h.log" | tail -1)
  units=$(find "$dir/work/$h" -type f | wc -l)
  found=$(find "$dir/findings/$h" -type f | wc -l)
  printf '%-8s %14s %8s  %s\n' "$h" "${execs:-?}" "$units" "$found"
  if [ "$found" -gt 0 ] || [ -z "$execs" ]; then status=1; fi
done
exit $status

#!/usr/bin/env bash
# What the macros cost a Rust user's clean build, against a syn-based anchor.
# Measures side by side, interleaved (one hyperfine round after another,
# medians over the rounds), clean `cargo build`s of a six-handler application
# (scripts/build-bench/app) that uses
#   bundled    the bridge crate, compiling its bundled C++ core
#   installed  the bridge crate, linking a core installed beforehand (not timed)
#   syn        the anchor: the same attributes on syn (full) + quote + proc-macro2,
#              built offline from Debian's sources (/usr/share/cargo/registry)
# at CARGO_BUILD_JOBS = all cores and = 2, and reports wall and CPU time
# (user + system of the whole process tree) and the ratios to the anchor, then
# the peak memory of each C++ unit of the bundled build and the critical path
# of the bundled build (the build script's compile and run, its C++ units laid
# out in time, the crate's compile).
#
#   scripts/build-bench.sh [--rounds N] [--jobs N] [--prefix DIR] [--out DIR]
#     --rounds N   interleaved rounds (default 3)
#     --jobs N     "all cores" (default: nproc)
#     --prefix DIR use the core installed there instead of installing one
#     --out DIR    keep the work there (default: a temporary directory)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$root/scripts/build-bench
[ -d "$HOME/.cargo/bin" ] && PATH="$HOME/.cargo/bin:$PATH"

rounds=3
jobs=$(nproc 2>/dev/null || echo 2)
prefix=""
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --prefix) prefix=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--jobs N] [--prefix DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done
for tool in hyperfine cargo cmake python3; do
  command -v $tool >/dev/null || { echo "$0 needs $tool" >&2; exit 1; }
done
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The crates, with manifests that reach the project by absolute paths. The
# Cargo configuration beside them replaces crates.io with Debian's sources.
mkdir -p "$out/.cargo" "$out/app-bridge" "$out/app-syn"
cat > "$out/.cargo/config.toml" <<EOF
[source.crates-io]
replace-with = "debian"
[source.debian]
directory = "/usr/share/cargo/registry"
[net]
offline = true
EOF
app_manifest() {  # DIR MACROS-DEPENDENCY
  cat > "$1/Cargo.toml" <<EOF
[package]
name = "bench-app"
version = "0.0.0"
edition = "2021"
publish = false

[[bin]]
name = "bench-app"
path = "$bench/app/main.rs"

[dependencies]
tarvo_web = { package = "bench-web", path = "$bench/web-stub" }
macros = $2

[workspace]
EOF
}
app_manifest "$out/app-bridge" "{ package = \"tarvo-web-codegen\", path = \"$root/host/rustc\" }"
app_manifest "$out/app-syn" "{ package = \"bench-anchor-macros\", path = \"$bench/anchor-macros\" }"

if [ -z "$prefix" ]; then
  echo "== installing the core into $out/prefix (not timed)"
  cmake -S "$root" -B "$out/core-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTARVO_BUILD_TESTS=OFF -DTARVO_E2E=OFF -DTARVO_BUILD_CLI=OFF >/dev/null
  cmake --build "$out/core-build" -j "$jobs" >/dev/null
  cmake --install "$out/core-build" --prefix "$out/prefix" >/dev/null
  prefix=$out/prefix
fi

# Cargo reads the configuration above from the working directory up.
cd "$out"
# Every build starts from an empty target directory and sees no installed core
# other than the one it is meant to use.
unset TARVO_CODEGEN_CORE_DIR TARVO_CODEGEN_PREFIX
export TARVO_CODEGEN_NO_PKG_CONFIG=1 CARGO_TERM_COLOR=never
build() {  # NAME JOBS APP [ENV...]
  local name=$1 j=$2 app=$3
  shift 3
  echo "env CARGO_BUILD_JOBS=$j CARGO_TARGET_DIR=$out/target/$name $* cargo build --offline --quiet --manifest-path $out/$app/Cargo.toml"
}
names=()
commands=()
for j in "$jobs" 2; do
  names+=("bundled-j$j" "installed-j$j" "syn-j$j")
  commands+=("$(build "bundled-j$j" "$j" app-bridge)"
             "$(build "installed-j$j" "$j" app-bridge "TARVO_CODEGEN_PREFIX=$prefix")"
             "$(build "syn-j$j" "$j" app-syn)")
done

echo "== checking that each build works (and filling the page cache)"
for i in "${!names[@]}"; do
  rm -rf "$out/target/${names[$i]}"
  ${commands[$i]}
done
"$out/target/${names[0]}/debug/bench-app" >/dev/null
"$out/target/${names[2]}/debug/bench-app" >/dev/null

args=()
for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${commands[$i]}"); done
for r in $(seq 1 "$rounds"); do
  echo "== round $r of $rounds"
  hyperfine -N --runs 1 --style basic --prepare "rm -rf $out/target" \
    --export-json "$out/round-$r.json" "${args[@]}" >/dev/null
done

# One more bundled build at each job count, with a CXX wrapper that logs each
# unit's peak memory, CPU time, start and end, and Cargo's timings of the
# build script's compile and run and of the crate's compile.
for j in "$jobs" 2; do
  echo "== the C++ units and the critical path (bundled build, CARGO_BUILD_JOBS=$j)"
  rm -rf "$out/target/logged-j$j" "$out/cxx-usage-j$j.log"
  env TARVO_BENCH_CXX="${CXX:-c++}" TARVO_BENCH_CXX_LOG="$out/cxx-usage-j$j.log" CXX="$bench/cxx-usage.py" \
    CARGO_BUILD_JOBS="$j" CARGO_TARGET_DIR="$out/target/logged-j$j" \
    cargo build --offline --quiet --timings --manifest-path "$out/app-bridge/Cargo.toml"
done

python3 - "$out" "$rounds" "$jobs" <<'EOF'
import json, statistics, sys
out, rounds, jobs = sys.argv[1], int(sys.argv[2]), sys.argv[3]
runs = {}
for r in range(1, rounds + 1):
    for res in json.load(open(f"{out}/round-{r}.json"))["results"]:
        runs.setdefault(res["command_name"] if "command_name" in res else res["command"], []).append(
            (res["times"][0], res["user"] + res["system"]))
def med(name, i):
    return statistics.median(x[i] for x in runs[name])
print(f"\nclean cargo build of the six-handler app, medians of {rounds} interleaved rounds")
print(f"{'build':<16}{'wall s':>9}{'CPU s':>9}{'wall/syn':>10}{'CPU/syn':>9}")
for j in (jobs, "2"):
    anchor = f"syn-j{j}"
    for kind in ("bundled", "installed", "syn"):
        name = f"{kind}-j{j}"
        w, c = med(name, 0), med(name, 1)
        print(f"{name:<16}{w:>9.1f}{c:>9.1f}{w / med(anchor, 0):>9.2f}x{c / med(anchor, 1):>8.2f}x")
units = []
for line in open(f"{out}/cxx-usage-j{jobs}.log"):
    mb, cpu, wall, src = line.rstrip("\n").split("\t")[:4]
    units.append((float(mb), float(cpu), src))
units.sort(reverse=True)
print(f"\nC++ units at CARGO_BUILD_JOBS={jobs}: {len(units)}, CPU {sum(u[1] for u in units):.1f} s in all; "
      f"peak memory per unit, largest first (MB, CPU s):")
for mb, cpu, src in units[:12]:
    print(f"  {mb:6.0f} {cpu:6.1f}  {src}")

def cargo_units(j):
    """(name, what, start, duration) of each unit in Cargo's timings report."""
    try:
        html = open(f"{out}/target/logged-j{j}/cargo-timings/cargo-timing.html").read()
        data = html[html.index("const UNIT_DATA = ") + len("const UNIT_DATA = "):]
        return [(u["name"], u.get("target", "").strip(), u["start"], u["duration"])
                for u in json.JSONDecoder().raw_decode(data)[0]]
    except (OSError, ValueError, KeyError):
        return []

for j in (jobs, "2"):
    print(f"\ncritical path of the bundled build at CARGO_BUILD_JOBS={j} (s; the C++ units from "
          f"the start of the first):")
    for name, what, start, duration in cargo_units(j):
        if name in ("tarvo-web-codegen", "bench-app"):
            print(f"  {name + ' ' + what:<40}{start:7.2f} +{duration:6.2f}")
    log = [l.rstrip("\n").split("\t") for l in open(f"{out}/cxx-usage-j{j}.log")]
    spans = sorted((float(l[4]), float(l[5]), l[3]) for l in log if len(l) >= 6)
    if spans:
        first = spans[0][0]
        ends = sorted(end for _, end, _ in spans)
        for start, end, src in spans:
            print(f"  {src:<40}{start - first:7.2f} -{end - first:6.2f}")
        if len(ends) > 1:
            print(f"  the last unit ran alone for {ends[-1] - ends[-2]:.2f} s")
EOF

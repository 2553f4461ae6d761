#!/usr/bin/env python3
"""Measures what each bundled C++ source costs to compile and writes the table
that host/rustc/build.rs balances its units with (host/rustc/build/costs.txt).

  scripts/build-bench/unit-costs.py [--jobs N] [--rounds N (3)] [--cxx COMPILER] [--out FILE]

Compiled at the flags of the crate's bundled build, each --rounds times
(medians; the compiles of a round in a shuffled order, so that the load of the
machine falls on all alike):
- every source alone, which says how the layer's cost divides among its sources;
- every layer as one unit;
- every layer of several sources as two units, one with each half of its
  sources: what the halves cost beyond the whole is what a unit pays once for
  the layer (its headers and the inline code that all its sources use), at
  least what a file that only includes the layer's headers costs;
- every two neighbouring layers (in the order of layers.txt) as one unit: what
  that unit costs less than the two layers' units is what sharing a unit saves
  them (the headers of the lower layer, which the upper one includes, and the
  inline code that both use);
- then every run of three or more neighbouring layers that the figures so far
  put within RUN_LIMIT, as one unit: layers that are not neighbours share too
  (the router and the support layer the headers that the regex engine does
  not include), which the pairs do not tell.
Among them, in every round, a file of standard headers alone (REFERENCE): each
of the two passes is scaled by how fast the machine compiled it then, so that
neither a busier machine nor one that got busier between the passes skews the
table (build.rs sizes its units by the figures, and splits units where a run's
cost and the layers' costs meet).

The table: "layer * cost" is what a unit pays for a layer once, "layer source
cost" the source's share of the rest of its layer's unit, in proportion to what
it costs alone, "layer & next cost" what a unit of both layers saves, and
"layer ~ last cost" what a unit of the layers from this one to the last costs. The
figures are CPU milliseconds on the measuring machine; only their proportions
matter.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CRATE = os.path.join(ROOT, "host", "rustc")
FLAGS = ["-std=c++20", "-O2", "-fPIC", "-ffunction-sections", "-fdata-sections", "-DNDEBUG"]


def listed(path):
    with open(path) as f:
        return [l.strip() for l in f if l.strip() and not l.strip().startswith("#")]


def layers():
    """(name, folder, private include folder, sources relative to the folder)."""
    out = []
    for line in listed(os.path.join(CRATE, "layers.txt")):
        name, *skip = line.split()
        folder = os.path.join(ROOT, name)
        skip = {s[1:] for s in skip}
        files = [f for f in listed(os.path.join(folder, "sources.txt")) if f not in skip]
        out.append((name, folder, os.path.join(folder, "src"), files))
    out.append(("bridge", CRATE, os.path.join(CRATE, "core"), listed(os.path.join(CRATE, "sources.txt"))))
    return out


# A unit larger than GROWTH_FROM ms takes longer than its sources' costs add
# up to: cost * (1 + (cost - GROWTH_FROM) / GROWTH_RATE) (build.rs's
# `timed_cost`, without its GCC collector share). The table holds the costs
# that add up, so that a measured time is turned back into one first.
GROWTH_FROM = 5.0
GROWTH_RATE = 16.0
# Runs of layers up to this cost (s) are measured: a little beyond build.rs's
# largest unit (MAX_UNIT_COST).
RUN_LIMIT = 10.0


# A file of the standard library alone, compiled among the units in every
# round: the machine's speed at the time (shared machines run slower when busy).
# Every figure is scaled to a machine on which it takes REFERENCE_COST s, so
# that the table does not grow with the load it was measured under (build.rs
# sizes its units by the table's figures).
REFERENCE = """#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>
std::optional<std::string> reference(const std::vector<std::string>& lines) {
    std::map<std::string, std::variant<int, std::string>> seen;
    for (const auto& line : lines) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (!value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            seen[key] = std::stoi(value);
        else
            seen[key] = value;
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : seen) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    if (keys.empty()) return std::nullopt;
    return keys.front();
}
"""
REFERENCE_KEY = "*reference"
# Set so that the table kept the scale that build.rs's limits were set by.
REFERENCE_COST = 1.07
# How often the reference is compiled per round.
REFERENCE_RUNS = 3


def adding_cost(time):
    """The cost whose unit takes `time` seconds (the inverse of the growth)."""
    if time <= GROWTH_FROM:
        return time
    # cost^2 + (GROWTH_RATE - GROWTH_FROM) cost - GROWTH_RATE time = 0
    b = GROWTH_RATE - GROWTH_FROM
    return (-b + (b * b + 4 * GROWTH_RATE * time) ** 0.5) / 2


def cpu_of(cmd):
    """User + system seconds of one compiler run (its own process tree)."""
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    err = proc.stderr.read().decode(errors="replace")
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed:\n{err}")
    return usage.ru_utime + usage.ru_stime


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--cxx", default=os.environ.get("CXX", "c++"))
    ap.add_argument("--out", default=os.path.join(CRATE, "build", "costs.txt"))
    args = ap.parse_args()
    all_layers = layers()
    includes = ["-I" + os.path.join(folder, "include") for _, folder, _, _ in all_layers]
    tmp = tempfile.mkdtemp()
    jobs = {}  # key -> command

    def unit(key, parts, headers_only=False):
        """A unit of (layer index, sources) parts; with headers_only, only
        their #include lines."""
        path = os.path.join(tmp, key.replace(" ", "_") + ".cpp")
        private = []
        with open(path, "w") as u:
            for index, files in parts:
                _, folder, priv, _ = all_layers[index]
                private.append("-I" + priv)
                for f in files:
                    source = os.path.join(folder, f)
                    if headers_only:
                        with open(source) as s:
                            u.writelines(l for l in s if l.lstrip().startswith("#include"))
                    else:
                        u.write(f'#include "{source}"\n')
        jobs[key] = args.cxx.split() + FLAGS + includes + private + ["-c", "-o", os.devnull, path]

    for index, (name, folder, private, files) in enumerate(all_layers):
        for f in files:
            jobs[f"{name} {f}"] = args.cxx.split() + FLAGS + includes + ["-I" + private, "-c", "-o",
                                                                         os.devnull, os.path.join(folder, f)]
        unit(f"{name} *unit", [(index, files)])
        unit(f"{name} *headers", [(index, files)], headers_only=True)
        if len(files) > 1:
            half = len(files) // 2
            unit(f"{name} *first", [(index, files[:half])])
            unit(f"{name} *second", [(index, files[half:])])
        if index + 1 < len(all_layers):
            unit(f"{name} *pair", [(index, files), (index + 1, all_layers[index + 1][3])])
    reference = os.path.join(tmp, "reference.cpp")
    with open(reference, "w") as f:
        f.write(REFERENCE)
    jobs[REFERENCE_KEY] = args.cxx.split() + FLAGS + ["-c", "-o", os.devnull, reference]
    cost = {}
    speeds = []

    def measure():
        order = [key for _ in range(args.rounds) for key in jobs if key not in cost]
        order += [REFERENCE_KEY] * (REFERENCE_RUNS - 1) * args.rounds
        random.shuffle(order)
        with ThreadPoolExecutor(args.jobs) as pool:
            times = list(pool.map(lambda key: cpu_of(jobs[key]), order))
        runs = {}
        for key, t in zip(order, times):
            runs.setdefault(key, []).append(t)
        speed = REFERENCE_COST / statistics.median(runs.pop(REFERENCE_KEY))
        speeds.append(speed)
        cost.update({key: adding_cost(speed * statistics.median(ts)) for key, ts in runs.items()})

    measure()
    # The runs of three layers or more, estimated by the pairs.
    for first in range(len(all_layers)):
        estimate = cost[f"{all_layers[first][0]} *unit"]
        for last in range(first + 1, len(all_layers)):
            below, upper = all_layers[last - 1][0], all_layers[last][0]
            estimate += cost[f"{below} *pair"] - cost[f"{below} *unit"]
            if estimate > RUN_LIMIT:
                break
            if last >= first + 2:
                unit(f"{all_layers[first][0]} *run {upper}",
                     [(i, all_layers[i][3]) for i in range(first, last + 1)])
    measure()

    lines = []
    for index, (name, _, _, files) in enumerate(all_layers):
        whole = cost[f"{name} *unit"]
        headers = cost[f"{name} *headers"]
        if len(files) > 1:
            again = cost[f"{name} *first"] + cost[f"{name} *second"] - whole
            headers = max(headers, again)
        headers = min(headers, whole / 2)
        alone = [cost[f"{name} {f}"] for f in files]
        # At least a tenth of a lone compile, so that no source counts as free.
        beyond = [max(t - headers, t / 10) for t in alone]
        lines.append(f"{name} * {round(1000 * headers)}\n")
        for f, b in zip(files, beyond):
            share = (whole - headers) * b / sum(beyond)
            lines.append(f"{name} {f} {round(1000 * share)}\n")
        if index + 1 < len(all_layers):
            upper = all_layers[index + 1][0]
            saved = cost[f"{name} *unit"] + cost[f"{upper} *unit"] - cost[f"{name} *pair"]
            saved = max(0, min(saved, cost[f"{name} *unit"], cost[f"{upper} *unit"]))
            lines.append(f"{name} & {upper} {round(1000 * saved)}\n")
        for upper, _, _, _ in all_layers:
            key = f"{name} *run {upper}"
            if key in cost:
                lines.append(f"{name} ~ {upper} {round(1000 * cost[key])}\n")
    with open(args.out, "w") as out:
        out.write("# What the bundled sources cost to compile at -O2, in CPU ms: \"layer * cost\" is\n"
                  "# what a unit pays once for a layer (its headers and the inline code that its\n"
                  "# sources share), \"layer source cost\" the source's share of the rest of its\n"
                  "# layer compiled as one unit, \"layer & next cost\" what a unit of both layers\n"
                  "# saves, \"layer ~ last cost\" what a unit of the layers from this one to the\n"
                  "# last costs. build.rs balances its units by these figures (a source missing here\n"
                  "# counts as the median). Written by scripts/build-bench/unit-costs.py; only the\n"
                  "# proportions matter.\n")
        out.writelines(lines)
    units = sum(cost[f"{name} *unit"] for name, _, _, _ in all_layers)
    lone = sum(cost[f"{name} {f}"] for name, _, _, files in all_layers for f in files)
    print(f"machine speed against the reference: {', '.join(f'{x:.3f}' for x in speeds)}")
    print(f"{args.out}: {len(all_layers)} layers, {units:.1f} s of CPU in layer units, "
          f"{lone:.1f} s file by file")


if __name__ == "__main__":
    main()

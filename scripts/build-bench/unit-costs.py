#!/usr/bin/env python3
"""Measures what each bundled C++ source costs to compile and writes the table
that host/rustc/build.rs balances its units with (host/rustc/build/costs.txt).

  scripts/build-bench/unit-costs.py [--jobs N] [--cxx COMPILER] [--out FILE]

Every source is compiled alone, and every layer as one unit, at the flags of
the crate's bundled build. The cheapest source of a layer alone stands for
what the layer's headers cost, which every unit with sources of the layer pays
once; a source's cost is its share of the rest of the layer's unit, in
proportion to what it costs alone beyond the cheapest one. The figures
are CPU milliseconds on the measuring machine; only their proportions matter.
"""
import argparse
import os
import resource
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
    ap.add_argument("--cxx", default=os.environ.get("CXX", "c++"))
    ap.add_argument("--out", default=os.path.join(CRATE, "build", "costs.txt"))
    args = ap.parse_args()
    all_layers = layers()
    includes = ["-I" + os.path.join(folder, "include") for _, folder, _, _ in all_layers]
    tmp = tempfile.mkdtemp()
    jobs = []  # (layer, file or None for the layer's unit, command)
    for name, folder, private, files in all_layers:
        base = args.cxx.split() + FLAGS + includes + ["-I" + private, "-c", "-o", os.devnull]
        for f in files:
            jobs.append((name, f, base + [os.path.join(folder, f)]))
        unity = os.path.join(tmp, name + ".cpp")
        with open(unity, "w") as u:
            u.writelines(f'#include "{os.path.join(folder, f)}"\n' for f in files)
        jobs.append((name, None, base + [unity]))
    with ThreadPoolExecutor(args.jobs) as pool:
        times = list(pool.map(lambda j: cpu_of(j[2]), jobs))
    alone, unit = {}, {}
    for (layer, f, _), t in zip(jobs, times):
        if f is None:
            unit[layer] = t
        else:
            alone.setdefault(layer, []).append((f, t))
    lines = []
    for name, _, _, _ in all_layers:
        rows = alone[name]
        # The cheapest source alone is about what the layer's headers cost
        # (as balanced units go, closer than a quartile): every unit with
        # sources of the layer pays it once.
        headers = min(min(t for _, t in rows), unit[name] / 2)
        # At least a tenth of a lone compile, so that no source counts as free.
        beyond = [max(t - headers, t / 10) for _, t in rows]
        lines.append(f"{name} * {round(1000 * headers)}\n")
        for (f, _), b in zip(rows, beyond):
            share = (unit[name] - headers) * b / sum(beyond)
            lines.append(f"{name} {f} {round(1000 * share)}\n")
    with open(args.out, "w") as out:
        out.write("# What the bundled sources cost to compile at -O2, in CPU ms: \"layer * cost\" is\n"
                  "# what a unit pays for the layer's headers, \"layer source cost\" the source's\n"
                  "# share of the rest of its layer compiled as one unit. build.rs balances its\n"
                  "# units by these figures (a source missing here counts as the median).\n"
                  "# Written by scripts/build-bench/unit-costs.py; only the proportions matter.\n")
        out.writelines(lines)
    lone = [t for rows in alone.values() for _, t in rows]
    print(f"{args.out}: {len(lone)} sources, {sum(unit.values()):.1f} s of CPU in {len(unit)} "
          f"layer units, {sum(lone):.1f} s file by file")


if __name__ == "__main__":
    main()

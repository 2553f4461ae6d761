#!/usr/bin/env python3
"""Runs a C++ compiler and appends its peak memory and CPU time to a log.

Used as CXX by scripts/build-bench.sh:
  TARVO_BENCH_CXX=g++ TARVO_BENCH_CXX_LOG=log CXX=cxx-usage.py cargo build
Each line of the log: peak resident MB, user+sys seconds, wall seconds, source file,
and the start and end as seconds since the epoch (to lay the units out in time).
"""
import os
import resource
import subprocess
import sys
import time

compiler = os.environ.get("TARVO_BENCH_CXX", "c++").split()
start = time.monotonic()
start_epoch = time.time()
rc = subprocess.call(compiler + sys.argv[1:])
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
log = os.environ.get("TARVO_BENCH_CXX_LOG")
sources = [a for a in sys.argv[1:] if a.endswith(".cpp")]
if log and "-c" in sys.argv[1:] and sources:
    with open(log, "a") as f:
        f.write("%.0f\t%.2f\t%.2f\t%s\t%.3f\t%.3f\n" % (
            usage.ru_maxrss / 1024, usage.ru_utime + usage.ru_stime, wall,
            os.path.basename(sources[0]), start_epoch, start_epoch + wall))
sys.exit(rc)

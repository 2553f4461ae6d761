#!/usr/bin/env python3
"""Runs the bridge crate's build script (host/rustc/build.rs, compiled here with
rustc) against a stand-in C++ compiler and archiver, the way Cargo runs it, and
checks what a user's build relies on:
- the compiles run side by side on the tokens of Cargo's jobserver (a pipe or
  a fifo), never more at once than the tokens allow, and every token goes
  back to the jobserver before the script ends;
- without a jobserver, NUM_JOBS compiles at most run at once;
- a unit that fails stops the build with the compiler's own message;
- a missing or too old compiler gives the one error that names what to install.

  scripts/build-bench/script-test.py   (RUSTC names the compiler; ctest: e2e.build_script)
"""
import os
import stat
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CRATE = os.path.join(ROOT, "host", "rustc")

# The stand-in compiler: answers the probe like g++ 13 (or fails it as an old
# compiler when FAKE_CXX_OLD is set), and for `-c SRC -o OUT` logs its start
# and end, takes a moment and writes OUT (or fails when SRC's name holds
# FAKE_CXX_FAIL).
FAKE_CXX = r'''#!/usr/bin/env python3
import os, sys, time
args = sys.argv[1:]
if "--version" in args:
    print("g++ (stand-in) 13.0"); sys.exit(0)
if "-E" in args:
    if os.environ.get("FAKE_CXX_OLD"):
        print("tarvo_compiler.cpp:6:2: error: #error g++ is older than 12", file=sys.stderr)
        sys.exit(1)
    print('tarvo_compiler_version "13.0 stand-in"'); print("tarvo_compiler_gcc"); sys.exit(0)
if "-fsyntax-only" in args:
    sys.exit(0)
source, out = args[args.index("-c") + 1], args[args.index("-o") + 1]
fail = os.environ.get("FAKE_CXX_FAIL")
if fail and fail in os.path.basename(source):
    print(f"{source}:1:1: error: stand-in failure", file=sys.stderr); sys.exit(1)
with open(os.environ["FAKE_CXX_LOG"], "a") as log:
    log.write(f"start {time.time()}\n")
# The first FAKE_CXX_OVERLAP compiles wait for one another (for a while at
# most), so that compiles which may run side by side do so however slowly
# the machine starts them.
overlap = int(os.environ.get("FAKE_CXX_OVERLAP", "1"))
waited = 0.0
while waited < 20:
    with open(os.environ["FAKE_CXX_LOG"]) as log:
        if sum(1 for line in log if line.startswith("start")) >= overlap:
            break
    time.sleep(0.02)
    waited += 0.02
time.sleep(0.3)
with open(out, "w") as f:
    f.write("object")
with open(os.environ["FAKE_CXX_LOG"], "a") as log:
    log.write(f"end {time.time()}\n")
'''
FAKE_AR = "#!/bin/sh\n# ar crs ARCHIVE OBJECTS...\nshift; out=$1; shift; cat \"$@\" > \"$out\"\n"


def write_tool(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def most_at_once(log):
    events = []
    with open(log) as f:
        for line in f:
            kind, t = line.split()
            events.append((float(t), 1 if kind == "start" else -1))
    events.sort(key=lambda e: (e[0], e[1]))
    running = most = 0
    for _, step in events:
        running += step
        most = max(most, running)
    return most, sum(1 for _, s in events if s == 1)


class Run:
    def __init__(self, work, script, name, jobs, env=None, fds=(), makeflags=None):
        self.out = os.path.join(work, name)
        os.makedirs(self.out)
        self.log = os.path.join(self.out, "cxx.log")
        open(self.log, "w").close()
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "CARGO_MANIFEST_DIR": CRATE,
            "CARGO_PKG_VERSION": "0.1.0",
            "OUT_DIR": self.out,
            "NUM_JOBS": str(jobs),
            "TARGET": "x86_64-unknown-linux-gnu",
            "HOST": "x86_64-unknown-linux-gnu",
            "CARGO_CFG_TARGET_OS": "linux",
            "TARVO_CODEGEN_NO_PKG_CONFIG": "1",
            "CXX": os.path.join(work, "fake-cxx"),
            "AR": os.path.join(work, "fake-ar"),
            "FAKE_CXX_LOG": self.log,
        }
        if makeflags:
            environment["CARGO_MAKEFLAGS"] = makeflags
        environment.update(env or {})
        proc = subprocess.run([script], env=environment, pass_fds=fds, capture_output=True,
                              text=True, timeout=120)
        self.code, self.stdout, self.stderr = proc.returncode, proc.stdout, proc.stderr
        self.units = sum(1 for line in self.stdout.splitlines() if line.startswith("unit "))
        self.most, self.compiles = most_at_once(self.log)

    def archived(self):
        return os.path.isfile(os.path.join(self.out, "libtarvo_codegen_core.a"))


def main():
    failures = []

    def check(what, ok, run=None):
        if not ok:
            detail = f"\n  exit {run.code}\n  stderr: {run.stderr.strip()[:2000]}" if run else ""
            failures.append(f"{what}{detail}")
        print(f"{'ok  ' if ok else 'FAIL'} {what}")

    with tempfile.TemporaryDirectory() as work:
        write_tool(os.path.join(work, "fake-cxx"), FAKE_CXX)
        write_tool(os.path.join(work, "fake-ar"), FAKE_AR)
        script = os.path.join(work, "build-script-build")
        subprocess.run([os.environ.get("RUSTC", "rustc"), "--edition=2021", "--crate-type", "bin", "--crate-name",
                        "build_script_build", os.path.join(CRATE, "build.rs"), "-o", script],
                       check=True)

        # The jobserver, as a pipe and as a fifo: TOKENS bytes in it beside
        # the script's own token, many more units than that.
        tokens = 2
        for kind in ("pipe", "fifo"):
            if kind == "pipe":
                read, write = os.pipe()
                fds = (read, write)
                flags = f"-j --jobserver-fds={read},{write} --jobserver-auth={read},{write}"
            else:
                path = os.path.join(work, "jobserver.fifo")
                os.mkfifo(path)
                read = os.open(path, os.O_RDWR | os.O_NONBLOCK)
                write, fds = read, ()
                flags = f"-j --jobserver-auth=fifo:{path}"
            os.write(write, b"+" * tokens)
            run = Run(work, script, f"jobserver-{kind}", 15, fds=fds, makeflags=flags,
                      env={"FAKE_CXX_OVERLAP": "2"})
            os.set_blocking(read, False)
            back = 0
            try:
                while os.read(read, 1):
                    back += 1
            except BlockingIOError:
                pass
            check(f"{kind} jobserver: the build succeeds and archives the core",
                  run.code == 0 and run.archived(), run)
            check(f"{kind} jobserver: every unit compiled ({run.compiles} of {run.units})",
                  run.units > tokens + 1 and run.compiles == run.units, run)
            check(f"{kind} jobserver: side by side, on no more than its tokens and the script's "
                  f"own ({run.most} at most)", 1 < run.most <= tokens + 1, run)
            check(f"{kind} jobserver: every token back ({back} of {tokens})", back == tokens, run)
            os.close(read)
            if write != read:
                os.close(write)

        cases = [
            # name, NUM_JOBS, environment, expected exit, text in stderr, most at once
            ("NUM_JOBS=2 without a jobserver", 2, {}, 0, "", 2),
            ("NUM_JOBS=1 without a jobserver", 1, {}, 0, "", 1),
            ("a unit that fails", 15, {"FAKE_CXX_FAIL": "core_1"}, 1, "stand-in failure", None),
            ("a missing compiler", 2, {"CXX": os.path.join(work, "no-such-c++")}, 1,
             "a C++20 compiler is needed", None),
            ("a compiler too old", 2, {"FAKE_CXX_OLD": "1"}, 1,
             "g++ is older than 12", None),
        ]
        for name, jobs, env, code, text, most in cases:
            env = dict(env, FAKE_CXX_OVERLAP=str(most or 1))
            run = Run(work, script, name.replace(" ", "-"), jobs, env=env)
            ok = run.code == code and text in run.stderr
            if code == 0:
                ok = ok and run.archived() and run.compiles == run.units
            if code == 1:
                # One error, the script's own, not a panic.
                ok = ok and run.stderr.count("error: tarvo-web-codegen:") == 1 \
                    and "panicked" not in run.stderr
                if "compiler is needed" in text or "older" in text:
                    ok = ok and "apt-get install g++" in run.stderr
            if most is not None:
                ok = ok and run.most == most
            check(f"{name}: exit {run.code}, {run.most} at most at once", ok, run)

    if failures:
        print(f"\n{len(failures)} failed:\n" + "\n".join(failures), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()

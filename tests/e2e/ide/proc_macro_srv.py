#!/usr/bin/env python3
"""Loads the bridge the way rust-analyzer does and checks what it offers.

rust-analyzer expands procedural macros in a server process of its own,
`rust-analyzer-proc-macro-srv` from the toolchain's `libexec/` folder, which
reads JSON requests from standard input and answers each with one JSON line.
This drives it like the IDE does: a version check, then the list of the
macros in the bridge's plug-in library, which must be exactly the fourteen
attributes.

usage: proc_macro_srv.py RUSTC MANIFEST
  RUSTC     the compiler whose sysroot holds the server
  MANIFEST  the e2e build's manifest, which names the plug-in library
Exits 77 (a skipped test) when the toolchain has no server.
"""

import json
import os
import re
import subprocess
import sys

SKIP = 77
EXPECTED = [
    "route", "routes", "get", "post", "put", "delete", "head", "connect",
    "options", "trace", "patch", "scope", "main", "test",
]


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def server_path(rustc):
    sysroot = subprocess.run([rustc, "--print", "sysroot"], check=True,
                             capture_output=True, text=True).stdout.strip()
    return os.path.join(sysroot, "libexec", "rust-analyzer-proc-macro-srv")


def dylib_path(manifest):
    with open(manifest, encoding="utf-8") as f:
        found = re.search(r'set\(E2E_BRIDGE_DYLIB "([^"]*)"\)', f.read())
    if not found:
        fail(f"{manifest} names no plug-in library; did e2e.build run?")
    return found.group(1)


class Server:
    def __init__(self, path):
        # The server refuses to start unless told that its interface is
        # internal and unstable.
        env = dict(os.environ, RUST_ANALYZER_INTERNALS_DO_NOT_USE="this is unstable")
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, env=env, text=True)

    def ask(self, request):
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            self.process.kill()
            fail(f"the server ended without answering {request}: "
                 f"{self.process.stderr.read().strip()}")
        return json.loads(line)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip())
        return 2
    rustc, manifest = sys.argv[1:]
    server = server_path(rustc)
    if not os.access(server, os.X_OK):
        print(f"SKIP: {server} is missing: this toolchain does not ship "
              "rust-analyzer's proc-macro server, so the IDE check cannot run")
        return SKIP
    dylib = dylib_path(manifest)

    srv = Server(server)
    version = srv.ask({"ApiVersionCheck": {}})
    if not isinstance(version.get("ApiVersionCheck"), int):
        fail(f"unexpected answer to the version check: {version}")
    answer = srv.ask({"ListMacros": {"dylib_path": dylib}})
    srv.close()

    listed = answer.get("ListMacros", {})
    if "Ok" not in listed:
        fail(f"the server could not load {dylib}: {listed.get('Err', answer)}")
    kinds = {name: kind for name, kind in listed["Ok"]}
    names = sorted(kinds)
    if names != sorted(EXPECTED):
        fail(f"listed {names}, expected the fourteen attributes {sorted(EXPECTED)}")
    not_attributes = [n for n, k in kinds.items() if k != "Attr"]
    if not_attributes:
        fail(f"not attribute macros: {not_attributes} ({kinds})")
    print(f"server protocol version {version['ApiVersionCheck']}; "
          f"{len(names)} attribute macros listed from {os.path.basename(dylib)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

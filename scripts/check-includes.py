#!/usr/bin/env python3
"""Checks that the project's includes only point down the layers.

    scripts/check-includes.py [ROOT]

Reads every C++ file's `#include "..."` lines (no compiler needed), finds the
header each one names the way the build would (beside the including file,
then on the layers' include paths) and fails when a file
  - includes a header of a layer above its own (or of a peer host),
  - includes another layer's private headers (anything outside its include/),
  - is library code and includes the shared test support (tests/support),
  - lies in a folder that is in no layer (add the folder to LAYERS below).
Prints one line per fault and exits 1; exits 0 when there is none.
"""

import os
import re
import sys

# The core's layers, lowest first, each with the layers it uses directly; a
# layer may use those and, through them, everything they may use. The token
# model, the lexer and the parser are the Rust-syntax family; the regular
# expressions stand apart from it until the router joins them; codegen sits on
# both; the expansion library works on whole files for the hosts above it.
DEPS = {
    "support": [],
    "tokens": ["support"],
    "lexer": ["tokens"],
    "syntax": ["lexer"],
    "regex": ["support"],
    "router": ["regex"],
    "codegen": ["syntax", "router"],
    "expand": ["codegen"],
}
CORE = list(DEPS)


def reachable(name):
    """The layers that `name` may use beside itself."""
    seen = []
    stack = list(DEPS[name])
    while stack:
        dep = stack.pop()
        if dep not in seen:
            seen.append(dep)
            stack.extend(DEPS[dep])
    return [l for l in CORE if l in seen]


# Every folder that holds C++ files, with the layers its files may use
# beside its own. The hosts sit on the core and not on each other: host/cli
# holds the command-line program, host/rustc the compiler bridge's core, which
# works on token streams and has no use for the expansion library.
LAYERS = {name: reachable(name) for name in CORE}
LAYERS["host/cli"] = list(CORE)
LAYERS["host/rustc"] = [l for l in CORE if l != "expand"]
# Shared test support: used by tests and benchmarks only.
LAYERS["tests/support"] = list(CORE)
# The consumer of an installed core, and the fuzz targets, may use anything.
OPEN = {"tests/e2e", "fuzz"}

# A layer's public headers live under these folders; everything else in the
# layer is private to it.
PUBLIC_DIRS = ["include"]
# Where the build looks for a layer's headers: its public and private include
# folders.
SEARCH_DIRS = ["include", "src", "core"]
# Folders of a layer whose files are test code (may use tests/support).
TEST_DIRS = ["tests", "bench", "tools"]

CXX = (".cpp", ".hpp", ".h", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SKIP_DIRS = {".git", "target", "node_modules"}


def layer_of(rel):
    """The layer that holds a path (relative to the root), or None."""
    best = None
    for name in list(LAYERS) + sorted(OPEN):
        if rel == name or rel.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def cxx_files(root):
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        dirs[:] = sorted(
            d for d in dirs
            if d not in SKIP_DIRS and not d.startswith(".")
            and not (rel_top == "." and d.startswith("build"))
        )
        for f in sorted(files):
            if f.endswith(CXX):
                yield os.path.normpath(os.path.join(rel_top, f))


def resolve(root, rel, name, quoted, layer):
    """The header that `name` names, relative to root, or None when it is not
    the project's (a system or third-party header)."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(rel), name))
        if os.path.isfile(os.path.join(root, beside)):
            return beside
    order = [layer] if layer in LAYERS else []
    order += ["tests/support"] + [l for l in LAYERS if l not in order]
    for owner in order:
        dirs = [""] if owner == "tests/support" else SEARCH_DIRS
        for d in dirs:
            path = os.path.normpath(os.path.join(owner, d, name))
            if os.path.isfile(os.path.join(root, path)):
                return path
    return None


def check(root):
    faults = []
    for rel in cxx_files(root):
        layer = layer_of(rel)
        if layer is None:
            faults.append(f"{rel}: in no layer (add its folder to scripts/check-includes.py)")
            continue
        inner = rel[len(layer) + 1:]
        is_test = layer == "tests/support" or inner.split("/")[0] in TEST_DIRS
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(2)
                target = resolve(root, rel, name, m.group(1) == '"', layer)
                if target is None:
                    continue
                owner = layer_of(target)
                close = '"' if m.group(1) == '"' else ">"
                where = f"{rel}:{number}: #include {m.group(1)}{name}{close}"
                if layer in OPEN or owner == layer:
                    continue
                if owner == "tests/support":
                    if not is_test:
                        faults.append(f"{where}: library code uses the test support")
                    continue
                public = any(target.startswith(f"{owner}/{d}/") for d in PUBLIC_DIRS)
                if owner not in LAYERS[layer]:
                    faults.append(f"{where}: {layer} may not use {owner} "
                                  f"(it may use: {', '.join(LAYERS[layer]) or 'nothing'})")
                elif not public:
                    faults.append(f"{where}: a private header of {owner} ({target})")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

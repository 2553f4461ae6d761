#!/usr/bin/env python3
"""Runs `tarvo-codegen pattern` and `tarvo-codegen regex` with --json on the
inputs of recorded data lines and compares the output byte for byte.

usage: cli_data_test.py TARVO_CODEGEN DATA_DIR
"""
import json
import subprocess
import sys

CHUNK = 500  # inputs per run, well under the argument-length limit


def run(cli, args):
    proc = subprocess.run([cli] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return proc.returncode, proc.stdout.decode("utf-8", "surrogateescape")


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def compare(name, want, got):
    """Counts and shows the lines that differ."""
    got = got.splitlines()
    if len(got) != len(want):
        print(f"{name}: {len(want)} lines expected, {len(got)} printed")
        return 1
    bad = [(w, g) for w, g in zip(want, got) if w != g]
    for w, g in bad[:10]:
        print(f"{name}:\n  want {w}\n  got  {g}")
    return len(bad)


def check_patterns(cli, path, flags):
    lines = read_lines(path)
    failures = 0
    for i in range(0, len(lines), CHUNK):
        chunk = lines[i:i + CHUNK]
        patterns = [json.loads(line)["pattern"] for line in chunk]
        status, out = run(cli, ["pattern", "--json"] + flags + ["--"] + patterns)
        failures += status != 0
        failures += compare(path, chunk, out)
    return failures, len(lines)


def check_engine(cli, path):
    lines = read_lines(path)
    failures = 0
    for i in range(0, len(lines), CHUNK):
        chunk = lines[i:i + CHUNK]
        status, out = run(cli, ["regex", "--json", "--"] + [json.loads(l)["regex"] for l in chunk])
        failures += status != 0
        failures += compare(path, chunk, out)
    return failures, len(lines)


def check_matches(cli, path):
    """One run per run of consecutive lines that share an expression."""
    groups = []
    for line in read_lines(path):
        value = json.loads(line)
        if not groups or groups[-1][0] != value["regex"]:
            groups.append((value["regex"], [], []))
        groups[-1][1].append(line)
        groups[-1][2].append(value["haystack"])
    failures = 0
    for regex, want, haystacks in groups:
        status, out = run(cli, ["regex", "--json", "--", regex, "--match", "--"] + haystacks)
        failures += status != 0
        failures += compare(path, want, out)
    return failures, sum(len(g[1]) for g in groups)


def check_usage(cli):
    failures = 0
    for args, want in ((["pattern"], 2), (["pattern", "--bogus", "/a"], 2), (["regex"], 2),
                       (["regex", "a", "--match"], 2), (["regex", "--nope", "a"], 2),
                       (["pattern", "--help"], 0), (["regex", "--help"], 0),
                       (["pattern", "/{id"], 0), (["regex", "("], 0)):
        status, out = run(cli, args)
        if status != want:
            print(f"{args}: exit status {status}, expected {want}")
            failures += 1
        if "--help" in args and ("usage:" not in out or "examples:" not in out):
            print(f"{args}: no usage with examples")
            failures += 1
    return failures


def main():
    cli, data = sys.argv[1], sys.argv[2]
    failures = check_usage(cli)
    total = 0
    for check in (lambda: check_patterns(cli, f"{data}/patterns.jsonl", []),
                  lambda: check_patterns(cli, f"{data}/prefix-patterns.jsonl", ["--prefix"]),
                  lambda: check_engine(cli, f"{data}/cli-engine.jsonl"),
                  lambda: check_matches(cli, f"{data}/cli-matches.jsonl")):
        bad, lines = check()
        failures += bad
        total += lines
    print(f"{total} data lines compared, {failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

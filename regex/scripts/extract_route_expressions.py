#!/usr/bin/env python3
"""Extracts the engine verdicts hidden in the route pattern reference data.

Each line of patterns.jsonl / prefix-patterns.jsonl either carries the built
expression of a dynamic pattern (which the engine accepted, with its capture
names) or a refusal "Wrong path pattern: "P" DESCRIPTION" (which the engine
gave for the expression built from P). This rebuilds those expressions and
writes them in the format of engine.jsonl, one line per distinct expression:

    python3 regex/scripts/extract_route_expressions.py DATA_DIR > regex/tests/data/route_expressions.jsonl
"""
import json
import os
import sys

SPECIAL = set('#$&()*+-.?[\\]^{|}~')


def escape(text):
    return ''.join('\\' + c if c in SPECIAL else c for c in text)


def build(pattern, prefix):
    """The expression text built for a pattern (the route parser's construction)."""
    rest, expr, tail = pattern, '(?s-m)^', False
    while '{' in rest:
        i = rest.index('{')
        expr += escape(rest[:i])
        segment, depth, end = rest[i:], 0, None
        for j, c in enumerate(segment):
            if c == '{':
                depth += 1
            elif c == '}':
                depth -= 1
                if depth == 0:
                    end = j
                    break
        param, after = segment[1:end], segment[end + 1:]
        is_tail = after == '*'
        if ':' in param:
            name, _, custom = param.partition(':')
            left = after
        else:
            name, custom, left = param, '.*' if is_tail else '[^/]+', '' if is_tail else after
        tail = tail or is_tail
        expr += '(?P<' + name + '>' + custom + ')'
        rest = left
    if not rest.endswith('*') and not tail and rest:
        expr += escape(rest)
    expr = '(' + expr + ')'
    if not tail:
        expr += '(/|$)' if prefix else '$'
    return expr


def main():
    data = sys.argv[1]
    seen = set()
    for name in ('patterns.jsonl', 'prefix-patterns.jsonl'):
        with open(os.path.join(data, name), encoding='utf-8') as f:
            for line in f:
                d = json.loads(line)
                if 'panic' in d:
                    refusal = 'Wrong path pattern: "' + d['pattern'] + '" '
                    if not d['panic'].startswith(refusal):
                        continue
                    expr = build(d['pattern'], d['prefix'])
                    verdict = {'regex': expr, 'ok': False, 'error': d['panic'][len(refusal):]}
                elif d['type'] == 'dynamic':
                    expr = d['regex']
                    verdict = {'regex': expr, 'ok': True, 'groups': None, 'names': d['names']}
                else:
                    continue
                if expr in seen:
                    continue
                seen.add(expr)
                print(json.dumps(verdict, ensure_ascii=False, separators=(',', ':')))


if __name__ == '__main__':
    main()

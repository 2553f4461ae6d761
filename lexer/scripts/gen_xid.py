#!/usr/bin/env python3
"""Writes the Unicode character tables the lexer needs: lexer/src/unicode_xid.cpp
(identifier characters, emoji, printable characters) and lexer/src/unicode_nfc.cpp
(canonical composition, for identifiers, which the compiler puts in NFC).

Reads the Unicode Character Database files that Debian's `unicode-data`
package installs (or another directory given as the first argument):

  DerivedCoreProperties.txt          XID_Start, XID_Continue, Grapheme_Extend
  extracted/DerivedGeneralCategory.txt   for "printable" (see below)
  emoji/emoji-data.txt               Emoji (identifiers may not hold one)
  UnicodeData.txt                    canonical decompositions, combining classes
  DerivedNormalizationProps.txt      NFC_QC, Full_Composition_Exclusion

A character is printable unless its general category is Cc, Cf, Cs, Co, Cn,
Zl, Zp or Zs (the space itself excepted); doc comment text escapes the
characters that are not printable, and the grapheme extenders, as \\u{...}.

Usage: gen_xid.py [UCD_DIR]
"""
import os
import re
import sys

# The compiler follows a newer Unicode than Debian's database (15.0). These are
# the characters that its lexer takes into identifiers and that 15.0 leaves
# unassigned (plus the joiners and middle dots that 15.1 made XID_Continue),
# found by lexing every such character of planes 0-3 with the compiler, and
# the newer emoji, which it refuses in identifiers by name.
NEWER_XID_START = """
88F C5C CDC 1C89..1C8A A7CB..A7CF A7D2 A7D4 A7DA..A7DC A7F1 105C0..105F3
10940..10959 10D4A..10D65 10D6F..10D85 10EC2..10EC7 11380..11389 1138B 1138E
11390..113B5 113B7 113D1 113D3 11BC0..11BE0 11DB0..11DDB 13460..143FA
16100..1611D 16D40..16D6C 16EA0..16EB8 16EBB..16ED3 16FF2..16FF6 187F8..187FF
18CFF 18D09..18D1E 18D80..18DF2 1E5D0..1E5ED 1E5F0 1E6C0..1E6DE 1E6E0..1E6E2
1E6E4..1E6E5 1E6E7..1E6ED 1E6F0..1E6F4 1E6FE..1E6FF 2B73A..2B73F 2CEA2..2CEAD
2EBF0..2EE5D 323B0..33479
"""
NEWER_XID_CONTINUE_ONLY = """
897 1ACF..1ADD 1AE0..1AEB 200C..200D 30FB FF65 10D40..10D49 10D69..10D6D
10EFA..10EFC 113B8..113C0 113C2 113C5 113C7..113CA 113CC..113D0 113D2
113E1..113E2 116D0..116E3 11B60..11B67 11BF0..11BF9 11DE0..11DE9 11F5A
1611E..16139 16D70..16D79 1CCF0..1CCF9 1E5EE..1E5EF 1E5F1..1E5FA 1E6E3 1E6E6
1E6EE..1E6EF 1E6F5
"""
NEWER_EMOJI = """
1F6D8 1FA89..1FA8A 1FA8E..1FA8F 1FABE 1FAC6 1FAC8 1FACD 1FADC 1FADF
1FAE9..1FAEA 1FAEF
"""


def parse_list(text):
    out = []
    for item in text.split():
        lo, _, hi = item.partition("..")
        out.append((int(lo, 16), int(hi or lo, 16)))
    return out


def subtract(ranges, holes):
    out = []
    for lo, hi in ranges:
        pieces = [(lo, hi)]
        for hlo, hhi in holes:
            nxt = []
            for a, b in pieces:
                if hhi < a or hlo > b:
                    nxt.append((a, b))
                    continue
                if a < hlo:
                    nxt.append((a, hlo - 1))
                if hhi < b:
                    nxt.append((hhi + 1, b))
            pieces = nxt
        out.extend(pieces)
    return merge(out)


NOT_PRINTABLE = {"Cc", "Cf", "Cs", "Co", "Cn", "Zl", "Zp", "Zs"}
LINE = re.compile(r"^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*([A-Za-z_]+)")


def read_ranges(path, wanted):
    """Maps each property value in `wanted` to a sorted list of (first, last)."""
    out = {w: [] for w in wanted}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = LINE.match(line)
            if not m or m.group(3) not in out:
                continue
            lo = int(m.group(1), 16)
            hi = int(m.group(2), 16) if m.group(2) else lo
            out[m.group(3)].append((lo, hi))
    return {k: merge(v) for k, v in out.items()}


def merge(ranges):
    ranges.sort()
    merged = []
    for lo, hi in ranges:
        if merged and lo <= merged[-1][1] + 1:
            merged[-1] = (merged[-1][0], max(hi, merged[-1][1]))
        else:
            merged.append((lo, hi))
    return merged


def version(path):
    with open(path, encoding="utf-8") as f:
        first = f.readline()
    m = re.search(r"-(\d+\.\d+\.\d+)\.txt", first)
    return m.group(1) if m else "unknown"


def table(name, ranges):
    # A string literal is one token to the compiler, where a braced pair per
    # range would cost it a parse each: the ranges as little-endian 32-bit
    # words, first and last in turn, two ranges a line.
    lines = [f"constexpr char {name}[] ="]
    row = ""
    for i, (lo, hi) in enumerate(ranges):
        row += "".join(f"\\x{b:02x}" for v in (lo, hi) for b in v.to_bytes(4, "little"))
        if i % 2 == 1:
            lines.append(f'    "{row}"')
            row = ""
    if row:
        lines.append(f'    "{row}"')
    lines[-1] += ";"
    return "\n".join(lines)


def main():
    ucd = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    core_path = os.path.join(ucd, "DerivedCoreProperties.txt")
    core = read_ranges(core_path, {"XID_Start", "XID_Continue", "Grapheme_Extend"})
    cats = read_ranges(os.path.join(ucd, "extracted", "DerivedGeneralCategory.txt"),
                       NOT_PRINTABLE)
    emoji = read_ranges(os.path.join(ucd, "emoji", "emoji-data.txt"), {"Emoji"})["Emoji"]
    newer_start = parse_list(NEWER_XID_START)
    core["XID_Start"] = merge(core["XID_Start"] + newer_start)
    core["XID_Continue"] = merge(core["XID_Continue"] + newer_start +
                                 parse_list(NEWER_XID_CONTINUE_ONLY))
    emoji = merge(emoji + parse_list(NEWER_EMOJI))
    hidden = merge([r for c in NOT_PRINTABLE for r in cats[c]])
    # The space is the one separator that prints as itself; the newer letters
    # print too.
    hidden = merge([p for lo, hi in hidden for p in split_out(lo, hi, 0x20)])
    hidden = subtract(hidden, newer_start)
    ver = version(core_path)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "src", "unicode_xid.cpp"), "w", encoding="utf-8") as out:
        out.write(xid_source(ver, core, hidden, emoji))
    with open(os.path.join(here, "..", "src", "unicode_nfc.cpp"), "w", encoding="utf-8") as out:
        out.write(nfc_source(ver, ucd))


def xid_source(ver, core, hidden, emoji):
    return (f"""// Generated by lexer/scripts/gen_xid.py from the Unicode {ver} character
// database and the newer characters that the compiler's lexer accepts; do not
// edit by hand, run the script again instead.
#include <cstdint>

#include "lex_unicode.hpp"

namespace tarvo::syntax {{
namespace {{

{table("kXidStart", core["XID_Start"])}

{table("kXidContinue", core["XID_Continue"])}

{table("kGraphemeExtend", core["Grapheme_Extend"])}

{table("kNotPrintable", hidden)}

{table("kEmoji", emoji)}

// Word `i` of a table.
std::uint32_t table_word(const char* table, std::size_t i) {{
    const auto* p = reinterpret_cast<const unsigned char*>(table) + 4 * i;
    return std::uint32_t{{p[0]}} | std::uint32_t{{p[1]}} << 8 | std::uint32_t{{p[2]}} << 16 |
           std::uint32_t{{p[3]}} << 24;
}}

// Whether `c` lies in one of the table's ranges: the first range that starts
// after it is found by bisection, and the one before it must reach it.
template <std::size_t N>
bool in_table(const char (&table)[N], char32_t c) {{
    std::size_t lo = 0;
    std::size_t hi = (N - 1) / 8;  // ranges, past the literal's NUL
    while (lo < hi) {{
        const std::size_t mid = lo + (hi - lo) / 2;
        if (c < table_word(table, 2 * mid))
            hi = mid;
        else
            lo = mid + 1;
    }}
    return lo != 0 && c <= table_word(table, 2 * lo - 1);
}}

}}  // namespace

bool is_xid_start(char32_t c) {{ return in_table(kXidStart, c); }}
bool is_xid_continue(char32_t c) {{ return in_table(kXidContinue, c); }}
bool is_grapheme_extend(char32_t c) {{ return in_table(kGraphemeExtend, c); }}
bool is_printable(char32_t c) {{ return !in_table(kNotPrintable, c); }}
bool is_emoji(char32_t c) {{ return in_table(kEmoji, c); }}

}}  // namespace tarvo::syntax
""")


def nfc_source(ver, ucd):
    ccc = []       # (first, last, class) for classes other than 0
    decomp = []    # (code point, first, second or 0), canonical mappings only
    with open(os.path.join(ucd, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            cp = int(fields[0], 16)
            cls = int(fields[3])
            if cls:
                if ccc and ccc[-1][1] == cp - 1 and ccc[-1][2] == cls:
                    ccc[-1] = (ccc[-1][0], cp, cls)
                else:
                    ccc.append((cp, cp, cls))
            mapping = fields[5].split()
            if mapping and not mapping[0].startswith("<"):
                parts = [int(x, 16) for x in mapping]
                decomp.append((cp, parts[0], parts[1] if len(parts) > 1 else 0))
    excluded = set()
    not_yes = []
    with open(os.path.join(ucd, "DerivedNormalizationProps.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*([A-Za-z_]+)(?:\s*;\s*(\w+))?", line)
            if not m:
                continue
            lo = int(m.group(1), 16)
            hi = int(m.group(2), 16) if m.group(2) else lo
            if m.group(3) == "Full_Composition_Exclusion":
                excluded.update(range(lo, hi + 1))
            elif m.group(3) == "NFC_QC" and m.group(4) in ("N", "M"):
                not_yes.append((lo, hi))
    compose = sorted((a, b, cp) for cp, a, b in decomp if b and cp not in excluded)

    # Each table a string literal of little-endian 32-bit words, a record's
    # fields in turn (see lex_unicode.hpp): one token to the compiler, where
    # a braced record each would cost it a parse apiece.
    def words(name, records):
        lines = [f"const char {name}[] ="]
        per = 2 if len(records[0]) == 2 else 1
        for i in range(0, len(records), per):
            row = "".join(f"\\x{b:02x}" for r in records[i:i + per] for v in r
                          for b in v.to_bytes(4, "little"))
            lines.append(f'    "{row}"')
        lines[-1] += ";"
        lines.append(f"const std::size_t {name}Size = {len(records)};")
        return "\n".join(lines)

    return f"""// Generated by lexer/scripts/gen_xid.py from the Unicode {ver} character
// database; do not edit by hand, run the script again instead.
#include "lex_unicode.hpp"

namespace tarvo::syntax::nfc_data {{

{words("kCombiningClass", ccc)}

{words("kDecomposition", decomp)}

{words("kComposition", compose)}

{words("kNfcMaybeOrNo", merge(not_yes))}

}}  // namespace tarvo::syntax::nfc_data
"""


def split_out(lo, hi, point):
    if point < lo or point > hi:
        return [(lo, hi)]
    parts = []
    if lo < point:
        parts.append((lo, point - 1))
    if point < hi:
        parts.append((point + 1, hi))
    return parts


if __name__ == "__main__":
    main()

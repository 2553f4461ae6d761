// Patterns: identifiers with `ref`/`mut`/`@`, wildcards, rest, literals and
// ranges, references, tuples, slices, structs, tuple structs, paths, macro
// calls and alternatives.
#include "grammar_internal.hpp"

namespace tarvo::syntax::grammar {

namespace {

// Only a lone `|` separates alternatives; `||` and `|=` are other operators and end the pattern.
bool pat_peek_vert(const ParseStream& input) {
    return peek_single(input, "|", "||") && !input.peek_punct("|=");
}

bool pat_peek_range_limits(const ParseStream& input) {
    return input.peek_punct("..");  // `..`, `..=` and `...` all start so
}

void pat_range_limits(ParseStream& input) {
    // Longest forms first: ".." also matches the start of `...` and `..=`, and would leave their
    // last mark behind.
    if (input.peek_punct("...")) {
        input.skip_punct("...");
    } else if (input.peek_punct("..=")) {
        input.skip_punct("..=");
    } else {
        input.skip_punct("..");
    }
}

// Decides whether a `..` has an end after it. A `-` counts only with a literal behind it.
bool pat_peek_bound(const ParseStream& input) {
    return peek_lit(input) || (input.peek_punct('-') && input.peek_lit(1)) ||
           input.peek_punct('<') || peek_path(input);
}

Check pat_done(ParseStream& input, NodeKind kind, TreeMark m) {
    input.finish(kind, m);
    return Unit{};
}

// After the start (or with none): `..=b`, `...b`, `..b` or a half-open `a..`.
Check pat_range_rest(ParseStream& input, TreeMark m) {
    // Has to be read before the limits are taken. `1..=` must have a bound, so a missing one is an
    // error, while `1..` before a comma is a complete half-open range.
    bool closed = input.peek_punct("...") || input.peek_punct("..=");
    pat_range_limits(input);
    if (closed || pat_peek_bound(input)) TARVO_TRY_UNIT(pattern_bound(input));
    return pat_done(input, NodeKind::PatRange, m);
}

Check pat_paren(ParseStream& input, TreeMark m) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
    if (g.content.is_empty()) return pat_done(input, NodeKind::PatTuple, m);
    // `(..)` is a tuple: a lone rest pattern is no parenthesised pattern.
    ParseStream after_rest = g.content.fork();
    bool rest = peek_single(g.content, "..", "..=") && !g.content.peek_punct("...") &&
                after_rest.skip_punct("..");
    TARVO_TRY_UNIT(pat(g.content));
    // True only if the pattern stopped right after `..`. So `(..)` is a tuple and `(a)` is a
    // PatParen, and so is `(.. | a)`, where the pattern went on past the rest.
    rest = rest && g.content.cursor() == after_rest.cursor();
    if (g.content.is_empty() && !rest) return pat_done(input, NodeKind::PatParen, m);
    if (g.content.is_empty()) return pat_done(input, NodeKind::PatTuple, m);
    // Something is left after the first pattern, so it must be a comma, and that comma makes this
    // a tuple.
    TARVO_TRY_UNIT(mark(g.content, ","));
    TARVO_TRY_UNIT(comma_list(g.content, pat));
    return pat_done(input, NodeKind::PatTuple, m);
}

Check pat_slice(ParseStream& input, TreeMark m) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Bracket, g));
    TARVO_TRY_UNIT(comma_list(g.content, pat));
    return pat_done(input, NodeKind::PatSlice, m);
}

Check pat_reference(ParseStream& input, TreeMark m) {
    TARVO_TRY_UNIT(mark(input, "&"));
    input.skip_keyword("mut");
    // References can nest without any group between them, so the depth is counted here to keep the
    // recursion bounded.
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    // pat_single, not pat: in `&a | b` the reference covers only `a`.
    TARVO_TRY_UNIT(pat_single(input));
    return pat_done(input, NodeKind::PatReference, m);
}

// `@ subpattern` after a binding.
Check pat_subpattern(ParseStream& input) {
    if (!input.peek_punct('@')) return Unit{};
    input.skip_punct('@');
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    // Takes one alternative only, so `x @ 1 | 2` reads as `x @ 1` or `2`.
    return pat_single(input);
}

// [ref] [mut] ident [@ subpattern]
Check pat_ident_pat(ParseStream& input, TreeMark m) {
    input.skip_keyword("ref");
    input.skip_keyword("mut");
    TARVO_TRY_UNIT(input.check_ident());
    TARVO_TRY_UNIT(pat_subpattern(input));
    return pat_done(input, NodeKind::PatIdent, m);
}

Check pat_field_pat(ParseStream& input) {
    // peek_punct(':') also matches the first half of `::`, hence the second test. `x: p` and `0:
    // p` are named fields; `x` and `ref x` are shorthand bindings, handled below.
    bool named = (input.peek_ident() || input.peek_lit(LiteralKind::Integer)) &&
                 input.peek_punct(':', 1) && !input.peek_punct("::", 1);
    if (named) {
        TARVO_TRY_UNIT(field_member(input, &named));
        input.skip_punct(':');
        return pat(input);
    }
    return pat_ident_pat(input, input.mark());
}

// The mark comes from the caller and lies before the path, so the node covers the path as well as
// the braces.
Check pat_struct_pat(ParseStream& input, TreeMark m) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Brace, g));
    ParseStream& in = g.content;
    while (!in.is_empty()) {
        TARVO_TRY_UNIT(outer_attrs(in));
        if (peek_single(in, "..", "..=") && !in.peek_punct("...")) {
            in.skip_punct("..");
            // Nothing may follow the rest, not even a comma: check_end below then fails with
            // "unexpected token".
            break;
        }
        TARVO_TRY_UNIT(pat_field_pat(in));
        // The last field may go without a comma; with one, the loop condition ends the list
        // instead.
        if (in.is_empty()) break;
        TARVO_TRY_UNIT(mark(in, ","));
    }
    TARVO_TRY_UNIT(in.check_end());
    return pat_done(input, NodeKind::PatStruct, m);
}

// The path is read first, and what follows it picks the kind: `a!` a macro call, `A {` a struct,
// `A(` a tuple struct, `A..` a range. With none of these, a single word that is no keyword becomes
// PatIdent, since a bare name cannot be told from a binding here, and other paths become PatPath.
Check pat_path_pat(ParseStream& input, TreeMark m) {
    PathInfo info;
    TARVO_TRY_UNIT(qpath_info(input, PathStyle::Expr, info));
    if (!info.qself && peek_single(input, "!", "!=")) {
        TARVO_TRY_UNIT(macro_after_path(input));
        return pat_done(input, NodeKind::PatMacro, m);
    }
    if (input.peek_group(Delimiter::Brace)) return pat_struct_pat(input, m);
    if (input.peek_group(Delimiter::Parenthesis)) {
        GroupContent g;
        TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
        TARVO_TRY_UNIT(comma_list(g.content, pat));
        return pat_done(input, NodeKind::PatTupleStruct, m);
    }
    if (pat_peek_range_limits(input)) return pat_range_rest(input, m);
    const Ident* id = info.single;
    if (id && (id->raw || !is_keyword(id->text))) {
        TARVO_TRY_UNIT(pat_subpattern(input));
        return pat_done(input, NodeKind::PatIdent, m);
    }
    return pat_done(input, NodeKind::PatPath, m);
}

Check pat_lit_pat(ParseStream& input, TreeMark m) {
    TARVO_TRY_UNIT(pattern_bound(input));
    // `1` alone is a PatLit; in `1..=5` the same mark m lets the range node start at the `1`.
    if (pat_peek_range_limits(input)) return pat_range_rest(input, m);
    return pat_done(input, NodeKind::PatLit, m);
}

}  // namespace

// One pattern without top-level alternatives.
Check pat_single(ParseStream& input) {
    TreeMark m = input.mark();
    if (input.peek_keyword("_")) {
        input.skip_ident();
        return pat_done(input, NodeKind::PatWild, m);
    }
    // These must come before the `..` test, which would match their first two marks and take them
    // for a rest pattern.
    if (input.peek_punct("..=") || input.peek_punct("...")) return pat_range_rest(input, m);
    if (input.peek_punct("..")) {
        input.skip_punct("..");
        return pat_done(input, NodeKind::PatRest, m);
    }
    if (input.peek_punct('&')) return pat_reference(input, m);
    if (input.peek_group(Delimiter::Parenthesis)) return pat_paren(input, m);
    if (input.peek_group(Delimiter::Bracket)) return pat_slice(input, m);
    if (peek_lit(input) || input.peek_punct('-')) return pat_lit_pat(input, m);
    if (input.peek_keyword("ref") || input.peek_keyword("mut")) return pat_ident_pat(input, m);
    if (input.peek_punct('<') || peek_path(input)) return pat_path_pat(input, m);
    return input.fail("expected pattern");
}

namespace {

// Alternatives `A | B`, after a leading `|` that the caller took.
Check pat_multi(ParseStream& input, TreeMark m, bool leading) {
    TARVO_TRY_UNIT(pat_single(input));
    if (!pat_peek_vert(input)) {
        // `| A` is recorded as PatOr even with one alternative, while a plain `A` gets no node
        // beyond its own.
        if (leading) input.finish(NodeKind::PatOr, m);
        return Unit{};
    }
    // The loop makes `A | B | C` one flat PatOr with three alternatives, not nested pairs.
    while (pat_peek_vert(input)) {
        input.skip_punct('|');
        TARVO_TRY_UNIT(pat_single(input));
    }
    return pat_done(input, NodeKind::PatOr, m);
}

}  // namespace

Check pat(ParseStream& input) {
    // Marked before a leading `|` is skipped, so the PatOr node covers it too.
    TreeMark m = input.mark();
    if (!pat_peek_vert(input)) return pat_multi(input, m, false);
    input.skip_punct('|');
    return pat_multi(input, m, true);
}

}  // namespace tarvo::syntax::grammar

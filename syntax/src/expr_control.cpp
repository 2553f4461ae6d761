// Control flow: `if` / `if let` chains / `else if`, `match` with guards,
// `loop`, `while` / `while let`, `for`; and the block-like rule that
// statements and match arms share.
#include "grammar_internal.hpp"

namespace tarvo::syntax::grammar {

namespace {

Check ctl_body(ParseStream& input) {
    if (!input.peek_group(Delimiter::Brace)) return input.fail("expected `{`");
    return block(input);
}

Check ctl_if(ParseStream& input, TreeMark m) {
    input.skip_ident();
    TARVO_TRY_UNIT(expr_no_struct(input));
    TARVO_TRY_UNIT(ctl_body(input));
    if (input.peek_keyword("else")) {
        input.skip_ident();
        if (input.peek_keyword("if")) {
            // Each `else if` nests the next `if` in this one: a level.
            DepthGuard guard;
            TARVO_TRY_UNIT(input.check_enter(guard));
            TARVO_TRY_UNIT(ctl_if(input, input.mark()));
        } else {
            TreeMark els = input.mark();
            TARVO_TRY_UNIT(ctl_body(input));
            input.finish(NodeKind::ExprBlock, els);
        }
    }
    input.finish(NodeKind::ExprIf, m);
    return Unit{};
}

// Whether the expression from `begin` to here is a macro call in braces,
// `m! { ... }`, which needs no `,` or `;` after it.
bool ctl_brace_macro(const ParseStream& begin, const ParseStream& end) {
    ParseStream in = begin.fork();
    TreeMark recorded = end.mark();
    PathInfo info;
    bool path = bool(qpath_info(in, PathStyle::Expr, info));
    in.rewind(recorded);  // a qualified path's type recorded nodes
    if (!path || info.qself) return false;
    if (!in.peek_punct('!') || in.peek_punct("!=") || !in.peek_group(Delimiter::Brace, 1))
        return false;
    in.skip_punct('!');
    in.set_cursor(in.cursor().group(Delimiter::Brace).rest);
    return in.cursor() == end.cursor();
}

Check ctl_arm(ParseStream& in) {
    TreeMark m = in.mark();
    TARVO_TRY_UNIT(outer_attrs(in));
    TARVO_TRY_UNIT(pat(in));
    if (in.peek_keyword("if")) {
        in.skip_ident();
        TARVO_TRY_UNIT(expr(in));
    }
    TARVO_TRY_UNIT(mark(in, "=>"));
    bool block_like = false;
    TARVO_TRY_UNIT(stmt_expr(in, &block_like));
    if (in.peek_punct(',')) {
        in.skip_punct(',');
    } else if (!block_like && !in.is_empty()) {
        return in.fail("expected `,` following `match` arm");
    }
    in.finish(NodeKind::MatchArm, m);
    return Unit{};
}

// Apart from control(), so that a match's locals take no stack on the other paths.
[[gnu::noinline]] Check ctl_match(ParseStream& input, TreeMark m) {
    input.skip_ident();
    TARVO_TRY_UNIT(expr_no_struct(input));
    if (!input.peek_group(Delimiter::Brace)) return input.fail("expected `{`");
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Brace, g));
    TARVO_TRY_UNIT(inner_attrs(g.content));
    while (!g.content.is_empty())
        TARVO_TRY_UNIT(ctl_arm(g.content));
    input.finish(NodeKind::ExprMatch, m);
    return Unit{};
}

// Whether a block-like expression starts here: its first tokens decide.
bool ctl_peek_block_like(const ParseStream& input) {
    if (input.peek_group(Delimiter::Brace)) return true;
    if (input.peek_lifetime()) return input.peek_punct(':', 1);
    if (peek_control(input)) return true;
    return (input.peek_keyword("unsafe") || input.peek_keyword("const")) &&
           input.peek_group(Delimiter::Brace, 1);
}

}  // namespace

bool peek_control(const ParseStream& input) {
    if (input.peek_keyword("for")) return !input.peek_punct('<', 1);
    return input.peek_keyword("if") || input.peek_keyword("match") || input.peek_keyword("loop") ||
           input.peek_keyword("while");
}

Check control(ParseStream& input, TreeMark m) {
    if (input.peek_keyword("if")) return ctl_if(input, m);
    if (input.peek_keyword("match")) return ctl_match(input, m);
    NodeKind kind = NodeKind::ExprForLoop;
    if (input.peek_keyword("loop")) {
        kind = NodeKind::ExprLoop;
        input.skip_ident();
    } else if (input.peek_keyword("while")) {
        kind = NodeKind::ExprWhile;
        input.skip_ident();
        TARVO_TRY_UNIT(expr_no_struct(input));
    } else {
        input.skip_ident();
        TARVO_TRY_UNIT(pat(input));
        TARVO_TRY_UNIT(input.check_keyword("in"));
        TARVO_TRY_UNIT(expr_no_struct(input));
    }
    TARVO_TRY_UNIT(ctl_body(input));
    input.finish(kind, m);
    return Unit{};
}

Check stmt_expr(ParseStream& input, bool* block_like) {
    *block_like = false;
    if (input.peek_punct('#')) TARVO_TRY_UNIT(outer_attrs(input));
    ParseStream begin = input.fork();
    if (ctl_peek_block_like(input)) {
        TreeMark m = input.mark();
        TARVO_TRY_UNIT(atom(input, Ctx{}));
        if ((input.peek_punct('.') && !input.peek_punct("..")) || input.peek_punct('?')) {
            TARVO_TRY_UNIT(postfix(input, m));
            return binary_rest(input, Ctx{}, m, Prec::Any);
        }
        *block_like = true;
        return Unit{};
    }
    TARVO_TRY_UNIT(prec(input, Ctx{}, Prec::Any));
    // Only a call of a macro in braces is block-like here; whether it matters
    // depends on what follows, so look only when something else does.
    if (!input.is_empty() && !input.peek_punct(',') && !input.peek_punct(';'))
        *block_like = ctl_brace_macro(begin, input);
    return Unit{};
}

}  // namespace tarvo::syntax::grammar

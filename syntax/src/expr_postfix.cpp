// Prefix operators and postfix chains: `-x`, `!x`, `*x`, `&mut x`,
// `&raw const x`, and calls, indexing, fields, method calls, `.await`, `?`.
#include "grammar_internal.hpp"

namespace tarvo::syntax::grammar {

namespace {

// An empty string is refused, so a literal such as `1.` cannot pass as two tuple indices: the part
// after its point is empty.
bool post_all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// After `base .`: a tuple index, or the two indices of a literal `0.1`.
Check post_index_member(ParseStream& input, TreeMark base) {
    auto l = input.cursor().literal();
    // The cursor moves past the literal before its text is judged, which is why the failure below
    // names `lit.span` and not the current position. The caller has already seen a literal here,
    // so `l.value` is dereferenced without a test.
    input.set_cursor(l.rest);
    const Literal& lit = *l.value;
    std::string_view text = lit.text;
    if (post_all_digits(text)) {
        input.finish(NodeKind::ExprField, base);
        return Unit{};
    }
    // In `t.0.1` the lexer gives `0.1` as one literal: `point` is 1, both halves are digits, and
    // two field nodes are finished from the same base, the second around the first. `0.1f32` fails
    // because `1f32` is not all digits.
    std::size_t point = text.find('.');
    if (point != std::string_view::npos && post_all_digits(text.substr(0, point)) &&
        post_all_digits(text.substr(point + 1))) {
        input.finish(NodeKind::ExprField, base);
        input.finish(NodeKind::ExprField, base);
        return Unit{};
    }
    return input.fail_at(lit.span, "unexpected token, expected field name or tuple index");
}

// After `base`: `.await`, a field, a tuple index or a method call.
Check post_dot(ParseStream& input, TreeMark base) {
    input.skip_punct('.');
    if (input.peek_keyword("await")) {
        input.skip_ident();
        input.finish(NodeKind::ExprAwait, base);
        return Unit{};
    }
    if (input.peek_lit()) return post_index_member(input, base);
    if (!input.peek_ident()) return input.fail("expected field name or tuple index");
    input.skip_ident();
    // `::` takes two positions, so the `<` is looked for at offset 2. Once a turbofish is read the
    // parentheses are required, since `x.f::<T>` alone is no field access.
    bool turbofish = input.peek_punct("::") && input.peek_punct('<', 2);
    if (turbofish) {
        input.skip_punct("::");
        TARVO_TRY_UNIT(generic_args(input));
    }
    if (turbofish || input.peek_group(Delimiter::Parenthesis)) {
        GroupContent g;
        TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
        TARVO_TRY_UNIT(comma_list(g.content, expr));
        input.finish(NodeKind::ExprMethodCall, base);
        return Unit{};
    }
    input.finish(NodeKind::ExprField, base);
    return Unit{};
}

// The operand of a prefix operator: one level unless it is a group.
Check post_prefix_operand(ParseStream& input, Ctx ctx) {
    // The guard lives until `unary` returns, so each nested prefix operator holds a level and
    // `check_enter` can stop the recursion with an error.
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    return unary(input, ctx);
}

// `&x`, `&mut x`, `&raw const x`, `&raw mut x`; `&&x` is two references.
Check post_borrow(ParseStream& input, Ctx ctx, TreeMark m) {
    input.skip_punct('&');
    // `raw` counts as a keyword only before `const` or `mut`; in `&raw` or `&raw.x` it is an
    // ordinary variable.
    if (input.peek_keyword("raw") &&
        (input.peek_keyword("const", 1) || input.peek_keyword("mut", 1))) {
        input.skip_ident();
        input.skip_ident();
        TARVO_TRY_UNIT(post_prefix_operand(input, ctx));
        input.finish(NodeKind::ExprRawAddr, m);
        return Unit{};
    }
    input.skip_keyword("mut");
    TARVO_TRY_UNIT(post_prefix_operand(input, ctx));
    input.finish(NodeKind::ExprReference, m);
    return Unit{};
}

}  // namespace

Check unary(ParseStream& input, Ctx ctx) {
    if (input.peek_punct('#')) TARVO_TRY_UNIT(outer_attrs(input));
    TreeMark m = input.mark();
    // The prefix branches return without calling `postfix`, because the operand has already taken
    // its own chain: `-x.f()` is a unary node around the method call.
    if (input.peek_punct('&')) return post_borrow(input, ctx, m);
    if (input.peek_punct('*') || input.peek_punct('!') || input.peek_punct('-')) {
        input.set_cursor(input.cursor().punct().rest);
        TARVO_TRY_UNIT(post_prefix_operand(input, ctx));
        input.finish(NodeKind::ExprUnary, m);
        return Unit{};
    }
    TARVO_TRY_UNIT(atom(input, ctx));
    return postfix(input, m);
}

// Each link is finished from the same `base`, so a new node encloses all the links before it:
// `a.b[0]?` gives a field, an index around it, then a try around both.
Check postfix(ParseStream& input, TreeMark base) {
    for (std::size_t links = 0;; ++links) {
        bool question = input.peek_punct('?');
        // The start of `..` or `..=` is left alone, so that `a..b` remains a range for the caller.
        bool post_dot_here = !question && input.peek_punct('.') && !input.peek_punct("..");
        bool call = !question && !post_dot_here && input.peek_group(Delimiter::Parenthesis);
        bool index = !question && !post_dot_here && !call && input.peek_group(Delimiter::Bracket);
        if (!question && !post_dot_here && !call && !index) break;
        // Tested only once another link is known to follow, so a chain of exactly
        // `kMaxChainLength` links passes and the next link fails.
        if (links >= kMaxChainLength) return input.fail_at(input.span(), kChainMessage);
        if (question) {
            input.skip_punct('?');
            input.finish(NodeKind::ExprTry, base);
        } else if (post_dot_here) {
            TARVO_TRY_UNIT(post_dot(input, base));
        } else if (call) {
            GroupContent g;
            TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
            TARVO_TRY_UNIT(comma_list(g.content, expr));
            input.finish(NodeKind::ExprCall, base);
        } else {
            GroupContent g;
            TARVO_TRY_UNIT(input.check_group(Delimiter::Bracket, g));
            TARVO_TRY_UNIT(expr(g.content));
            // An index holds one expression; anything left over, as in `a[1, 2]`, is an error.
            TARVO_TRY_UNIT(g.content.check_end());
            input.finish(NodeKind::ExprIndex, base);
        }
    }
    return Unit{};
}

}  // namespace tarvo::syntax::grammar

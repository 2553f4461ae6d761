// Primary expressions: literals, paths, struct literals, macro calls,
// groups, tuples, arrays, blocks, closures and the jump expressions.
#include "grammar_internal.hpp"

namespace tarvo::syntax::grammar {

namespace {

// Callers come here only once the whole form has parsed, so a form that fails part way gets no
// node of its own kind.
Check atom_done(ParseStream& input, NodeKind kind, TreeMark m) {
    input.finish(kind, m);
    return Unit{};
}

// The comma decides between the two forms: `(a)` is a parenthesised expression, while `(a, b)` is
// a tuple. `()` is the empty tuple.
Check atom_paren(ParseStream& input, TreeMark m) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
    if (g.content.is_empty()) return atom_done(input, NodeKind::ExprTuple, m);
    TARVO_TRY_UNIT(expr(g.content));
    if (g.content.is_empty()) return atom_done(input, NodeKind::ExprParen, m);
    TARVO_TRY_UNIT(mark(g.content, ","));
    TARVO_TRY_UNIT(comma_list(g.content, expr));
    return atom_done(input, NodeKind::ExprTuple, m);
}

Check atom_array(ParseStream& input, TreeMark m) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Bracket, g));
    if (g.content.is_empty()) return atom_done(input, NodeKind::ExprArray, m);
    TARVO_TRY_UNIT(expr(g.content));
    // Only after the first expression can `[x; n]` be told from `[x, y]`. The repeat form takes
    // exactly one length expression, so anything left over is an error.
    if (g.content.peek_punct(';')) {
        g.content.skip_punct(';');
        TARVO_TRY_UNIT(expr(g.content));
        TARVO_TRY_UNIT(g.content.check_end());
        return atom_done(input, NodeKind::ExprRepeat, m);
    }
    if (g.content.is_empty()) return atom_done(input, NodeKind::ExprArray, m);
    TARVO_TRY_UNIT(mark(g.content, ","));
    TARVO_TRY_UNIT(comma_list(g.content, expr));
    return atom_done(input, NodeKind::ExprArray, m);
}

// Reads `x: value`, `0: value` or the shorthand `x`. The shorthand needs a name to refer to, so a
// tuple index without `:` is rejected.
Check atom_field_value(ParseStream& input) {
    bool named = false;
    TARVO_TRY_UNIT(field_member(input, &named));
    if (peek_single(input, ":", "::")) {
        input.skip_punct(':');
        return expr(input);
    }
    if (!named) return input.fail("expected `:`");
    return Unit{};
}

Check atom_struct(ParseStream& input, TreeMark m) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Brace, g));
    ParseStream& in = g.content;
    while (!in.is_empty()) {
        // The base in `S { a: 1, ..base }` has to come last: the loop ends here, and the end check
        // below refuses even a comma after it. A bare `..` with nothing behind it is accepted.
        if (peek_single(in, "..", "..=") && !in.peek_punct("...")) {
            in.skip_punct("..");
            if (!in.is_empty()) TARVO_TRY_UNIT(expr(in));
            break;
        }
        TARVO_TRY_UNIT(outer_attrs(in));
        TARVO_TRY_UNIT(atom_field_value(in));
        // A field may end the list without a comma; otherwise a comma must follow, and the loop
        // condition then lets a trailing one pass.
        if (in.is_empty()) break;
        TARVO_TRY_UNIT(mark(in, ","));
    }
    TARVO_TRY_UNIT(in.check_end());
    return atom_done(input, NodeKind::ExprStruct, m);
}

Check atom_path_expr(ParseStream& input, Ctx ctx, TreeMark m) {
    PathInfo info;
    TARVO_TRY_UNIT(qpath_info(input, PathStyle::Expr, info));
    // The delimiter after `!` is required as well, so that `a != b` stays a comparison. A path
    // with a qualified self type is not taken as a macro name.
    if (!info.qself && peek_single(input, "!", "!=") &&
        (input.peek_group(Delimiter::Parenthesis, 1) || input.peek_group(Delimiter::Bracket, 1) ||
         input.peek_group(Delimiter::Brace, 1))) {
        TARVO_TRY_UNIT(macro_after_path(input));
        return atom_done(input, NodeKind::ExprMacro, m);
    }
    // With struct literals disallowed, as in `if x { ... }`, the path ends before the brace and
    // leaves it for the caller to read as the body.
    if (ctx.allow_struct && input.peek_group(Delimiter::Brace)) return atom_struct(input, m);
    return atom_done(input, NodeKind::ExprPath, m);
}

Check atom_closure_param(ParseStream& input) {
    TARVO_TRY_UNIT(outer_attrs(input));
    // Taken after the attributes, so the typed pattern node starts at the pattern. A `|` behind
    // the pattern belongs to the closure, whose parameter loop ends there.
    TreeMark m = input.mark();
    TARVO_TRY_UNIT(pat_single(input));
    if (peek_single(input, ":", "::")) {
        input.skip_punct(':');
        TARVO_TRY_UNIT(type(input));
        input.finish(NodeKind::PatTyped, m);
    }
    return Unit{};
}

// What may stand before a closure's `|`, in this order.
constexpr std::string_view kClosureQualifiers[] = {"const", "static", "async", "move"};

// |a, b: u8| body, || body, |x| -> T { body }, with the closure's qualifiers.
Check atom_closure(ParseStream& input, Ctx ctx, TreeMark m) {
    if (peek_bound_lifetimes(input)) TARVO_TRY_UNIT(bound_lifetimes(input));
    // Each qualifier is optional, but the fixed order matters: in `move async |x|` the `async`
    // would be left over and the opening bar not found.
    for (std::string_view kw : kClosureQualifiers)
        input.skip_keyword(kw);
    if (input.peek_punct("||")) {
        input.skip_punct("||");
    } else {
        TARVO_TRY_UNIT(mark(input, "|"));
        // Testing for the closing bar both here and after each parameter allows `|a, b|` as well
        // as the trailing comma in `|a, b,|`.
        while (!input.peek_punct('|')) {
            TARVO_TRY_UNIT(atom_closure_param(input));
            if (input.peek_punct('|')) break;
            TARVO_TRY_UNIT(mark(input, ","));
        }
        input.skip_punct('|');
    }
    bool output = false;
    TARVO_TRY_UNIT(return_type_no_plus(input, &output));
    // The body: a block when a return type is given.
    if (!output) {
        // A body may itself be a closure, as in `|| || x`, so each one counts as a nesting level.
        // The lowest binding strength lets the body take all operators to its right: `|x| x + 1`
        // has the body `x + 1`.
        DepthGuard guard;
        TARVO_TRY_UNIT(input.check_enter(guard));
        TARVO_TRY_UNIT(prec(input, ctx, Prec::Any));
    } else {
        if (!input.peek_group(Delimiter::Brace)) return input.fail("expected `{`");
        TreeMark body = input.mark();
        TARVO_TRY_UNIT(block(input));
        input.finish(NodeKind::ExprBlock, body);
    }
    return atom_done(input, NodeKind::ExprClosure, m);
}

// Looks ahead without consuming anything. `n` counts the qualifiers present, so for `async move
// |x|` the bar is sought at position 2, and for `|x|` at position 0.
bool atom_peek_closure(const ParseStream& input) {
    std::size_t n = 0;
    if (peek_bound_lifetimes(input)) return true;
    for (std::string_view kw : kClosureQualifiers) {
        if (input.peek_keyword(kw, n)) ++n;
    }
    return input.peek_punct('|', n);
}

// The value of `return` or `break`, when one follows: one level of nesting.
Check atom_jump_value(ParseStream& input, Ctx ctx) {
    // The value is optional, so a `return` before `;` or at the end of the input succeeds without
    // one. Where struct literals are disallowed, a following `{` does not start a value either.
    if (!can_begin_expr(input, ctx)) return Unit{};
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    return prec(input, ctx, Prec::Any);
}

Check atom_jump(ParseStream& input, Ctx ctx, TreeMark m) {
    // Both keywords have to be noted before the identifier is skipped, because the steps below and
    // the node kind depend on them.
    bool is_return = input.peek_keyword("return");
    bool is_continue = input.peek_keyword("continue");
    input.skip_ident();
    // The result can be dropped since the lifetime was just seen. After `return` a lifetime is no
    // jump target but may label the value, as in `return 'a: loop {}`, so it is left in place.
    if (!is_return && input.peek_lifetime()) (void)lifetime(input);
    if (!is_continue) TARVO_TRY_UNIT(atom_jump_value(input, ctx));
    NodeKind kind = is_return     ? NodeKind::ExprReturn
                    : is_continue ? NodeKind::ExprContinue
                                  : NodeKind::ExprBreak;
    return atom_done(input, kind, m);
}

// `let PAT = EXPR` in a condition; the scrutinee binds tighter than `&&`.
Check atom_let(ParseStream& input, Ctx ctx, TreeMark m) {
    input.skip_ident();
    TARVO_TRY_UNIT(pat(input));
    if (!input.peek_punct('=') || input.peek_punct("==") || input.peek_punct("=>"))
        return input.fail("expected `=`");
    input.skip_punct('=');
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    // In `let p = a && b` the expression stops after `a`, because `&&` is weaker than a
    // comparison. The operator loop of the caller then joins the whole `let` with `b`.
    TARVO_TRY_UNIT(prec(input, ctx, Prec::Compare));
    return atom_done(input, NodeKind::ExprLet, m);
}

Check atom_block_keyword(ParseStream& input, TreeMark m) {
    // Relies on `atom_peek_block_keyword` having matched: whatever is neither `unsafe` nor `const`
    // is taken to be `async`. The kind is fixed before the keyword is skipped.
    NodeKind kind = input.peek_keyword("unsafe")  ? NodeKind::ExprUnsafe
                    : input.peek_keyword("const") ? NodeKind::ExprConst
                                                  : NodeKind::ExprAsync;
    input.skip_ident();
    if (kind == NodeKind::ExprAsync) input.skip_keyword("move");
    TARVO_TRY_UNIT(block(input));
    return atom_done(input, kind, m);
}

// Insists on the brace, so that `const |x| x` and `async move |x| x` fall through to the closure
// test. For `async move {` the brace is at position 2, for `async {` at position 1.
bool atom_peek_block_keyword(const ParseStream& input) {
    if (input.peek_keyword("unsafe") || input.peek_keyword("const"))
        return input.peek_group(Delimiter::Brace, 1);
    if (!input.peek_keyword("async")) return false;
    std::size_t n = input.peek_keyword("move", 1) ? 2 : 1;
    return input.peek_group(Delimiter::Brace, n);
}

// `m` was taken before the label, so the block or loop node includes it.
Check atom_labeled(ParseStream& input, Ctx ctx, TreeMark m) {
    TARVO_TRY_UNIT(lifetime(input));
    TARVO_TRY_UNIT(mark(input, ":"));
    if (input.peek_group(Delimiter::Brace)) {
        TARVO_TRY_UNIT(block(input));
        return atom_done(input, NodeKind::ExprBlock, m);
    }
    (void)ctx;
    // `peek_control` also accepts `if` and `match`, which take no label here, so they are excluded
    // by hand.
    if (!peek_control(input) || input.peek_keyword("if") || input.peek_keyword("match"))
        return input.fail("expected `while`, `for`, `loop` or `{` after a label");
    return control(input, m);
}

// A group with invisible delimiters must hold exactly one expression. It becomes a single operand:
// if it contains `a + b` and `* c` follows, the whole sum is multiplied.
Check atom_none_group(ParseStream& input, TreeMark m) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::None, g));
    TARVO_TRY_UNIT(expr(g.content));
    TARVO_TRY_UNIT(g.content.check_end());
    return atom_done(input, NodeKind::ExprGroup, m);
}

}  // namespace

Check field_member(ParseStream& input, bool* named) {
    *named = false;
    if (input.peek_lit(LiteralKind::Integer)) {
        auto l = input.cursor().literal();
        input.set_cursor(l.rest);
        // Only plain digits make a tuple index, so `0u8` and `1_0` are refused. The cursor is
        // already past the literal, hence the error is placed at the literal's own span.
        for (char c : l.value->text) {
            if (c < '0' || c > '9')
                return input.fail_at(l.value->span, "expected unsuffixed integer");
        }
        return Unit{};
    }
    TARVO_TRY_UNIT(input.check_ident());
    *named = true;
    return Unit{};
}

Check atom(ParseStream& input, Ctx ctx) {
    TreeMark m = input.mark();
    if (input.peek_group(Delimiter::None)) return atom_none_group(input, m);
    // An identifier that is no keyword starts a path, and none of the forms
    // below: the commonest atom is told at once.
    if (auto id = input.cursor().ident(); id && (id.value->raw || !is_keyword(id.value->text)))
        return atom_path_expr(input, ctx, m);
    // `true` and `false` are keywords, so the identifier test above lets them through to here.
    if (peek_lit(input)) {
        skip_lit(input);
        return atom_done(input, NodeKind::ExprLit, m);
    }
    if (input.peek_group(Delimiter::Parenthesis)) return atom_paren(input, m);
    if (input.peek_group(Delimiter::Bracket)) return atom_array(input, m);
    if (input.peek_group(Delimiter::Brace)) {
        TARVO_TRY_UNIT(block(input));
        return atom_done(input, NodeKind::ExprBlock, m);
    }
    if (input.peek_lifetime()) return atom_labeled(input, ctx, m);
    // From here on the forms start with keywords or marks that overlap, and each test looks far
    // enough ahead to tell them apart: `const { }` is a block, `const || x` a closure, and
    // `for<'a> |x| x` is not a loop.
    if (atom_peek_block_keyword(input)) return atom_block_keyword(input, m);
    if (atom_peek_closure(input)) return atom_closure(input, ctx, m);
    if (peek_control(input)) return control(input, m);
    if (input.peek_keyword("let")) return atom_let(input, ctx, m);
    if (input.peek_keyword("return") || input.peek_keyword("break") ||
        input.peek_keyword("continue"))
        return atom_jump(input, ctx, m);
    if (input.peek_keyword("_")) {
        input.skip_ident();
        return atom_done(input, NodeKind::ExprInfer, m);
    }
    // Picks up the paths the early test could not see: those that start with `<` or with a keyword
    // that may begin a path.
    if (input.peek_punct('<') || peek_path(input)) return atom_path_expr(input, ctx, m);
    return input.fail("expected an expression");
}

namespace {

// The keywords that can start an expression.
constexpr std::string_view kExprKeywords[] = {
    "if",   "match",  "loop",  "while",    "for",   "unsafe", "async",
    "move", "return", "break", "continue", "let",   "true",   "false",
    "self", "Self",   "super", "crate",    "const", "static", "_"};

}  // namespace

// Decides from the first tokens whether an optional operand follows. In `for i in 0.. { }` struct
// literals are disallowed, so the brace does not count as the range's end and is left for the loop
// body.
bool can_begin_expr(const ParseStream& input, Ctx ctx) {
    if (input.is_empty()) return false;
    if (input.peek_group(Delimiter::Brace)) return ctx.allow_struct;
    if (input.peek_group(Delimiter::Parenthesis) || input.peek_group(Delimiter::Bracket) ||
        input.peek_group(Delimiter::None) || input.peek_lifetime() || input.peek_lit())
        return true;
    if (auto id = input.cursor().ident()) {
        // A raw identifier is never a keyword. Among real keywords only the listed ones count, so
        // `else` or `in` ends the operand.
        if (id.value->raw || !is_keyword(id.value->text)) return true;
        return word_in(id.value->text, kExprKeywords);
    }
    auto p = input.cursor().punct();
    if (!p) return false;
    // `..` and `::` start with a mark that may not stand alone; `!=` is no `!`.
    char c = p.value->ch;
    if (c == '.' || c == ':') return input.peek_punct(c == '.' ? ".." : "::");
    if (c == '!') return !input.peek_punct("!=");
    // A first character is enough for these: `|` also covers `||` closures and `&` covers `&&`.
    // Marks such as `=`, `,` and `;` are absent, so a range before `=>` stays open.
    return std::string_view("-*&|<#").find(c) != std::string_view::npos;
}

}  // namespace tarvo::syntax::grammar

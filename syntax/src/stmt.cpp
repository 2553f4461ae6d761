// Blocks and statements: `let` (with a type, an initialiser and `else`),
// items, expression statements, macro statements and empty `;`.
//
// An expression statement that ends in a block (`if`, `match`, a loop, a
// block, `unsafe {}`) needs no `;` and ends there: `{ a } - 1` is two
// statements, `{ a }` and `-1`. Only a method call, field access, `.await`
// or `?` continues it (`match x { .. }.unwrap();`), and from then on it is
// an ordinary expression.
#include "grammar_internal.hpp"
#include "tarvo/syntax/attr.hpp"

namespace tarvo::syntax::grammar {

namespace {

// The words that always start an item, and those that do after `unsafe`.
constexpr std::string_view kStmtItemWords[] = {"pub",  "fn",  "struct", "enum", "trait",
                                               "impl", "mod", "use",    "type", "extern"};
constexpr std::string_view kUnsafeItemWords[] = {"fn", "impl", "trait", "extern", "mod", "auto"};

bool stmt_peek_closure_after(const ParseStream& in, std::size_t n) {
    return in.peek_punct('|', n) || in.peek_keyword("move", n) || in.peek_keyword("async", n);
}

// Whether an item starts here (after its outer attributes): `const {` is a
// block, `unsafe {` too, `static ||` and `async move {}` are expressions.
bool stmt_peek_item(const ParseStream& in) {
    auto id = in.cursor().ident();
    if (!id || id.value->raw) return false;
    std::string_view word = id.value->text;
    if (word_in(word, kStmtItemWords)) return true;
    if (word == "macro_rules") return in.peek_punct('!', 1) && in.peek_ident_any(2);
    if (word == "union") return in.peek_ident(1);
    if (word == "static") return !stmt_peek_closure_after(in, 1);
    if (word == "const")
        return !in.peek_group(Delimiter::Brace, 1) && !stmt_peek_closure_after(in, 1);
    if (word == "unsafe") {
        auto next = in.cursor().skip().ident();
        return next && !next.value->raw && word_in(next.value->text, kUnsafeItemWords);
    }
    if (word == "async") {
        return in.peek_keyword("fn", 1) ||
               (in.peek_keyword("unsafe", 1) && in.peek_keyword("fn", 2));
    }
    return false;
}

Check stmt_local(ParseStream& input, TreeMark m) {
    input.skip_ident();
    TARVO_TRY_UNIT(pat_single(input));
    if (peek_single(input, ":", "::")) {
        input.skip_punct(':');
        TARVO_TRY_UNIT(type(input));
    }
    if (peek_single(input, "=", "==")) {
        input.skip_punct('=');
        TARVO_TRY_UNIT(expr(input));
        if (input.peek_keyword("else")) {
            input.skip_ident();
            if (!input.peek_group(Delimiter::Brace)) return input.fail("expected `{`");
            TARVO_TRY_UNIT(block(input));
        }
    }
    TARVO_TRY_UNIT(mark(input, ";"));
    input.finish(NodeKind::StmtLocal, m);
    return Unit{};
}

// `m! { }`, `m!(..);` as statements; `m!(..).f()` or `m![..] + 1` go on as
// expressions. *taken says whether a macro statement was there.
void stmt_macro(ParseStream& input, TreeMark m, bool* taken) {
    *taken = false;
    // A module path is identifiers and `::`: without a `!` after the first
    // token that is neither, no macro stands here, and the path need not
    // be parsed twice.
    Cursor c = input.cursor();
    for (;;) {
        if (auto id = c.ident()) {
            c = id.rest;
        } else if (auto p = c.punct(); p && p.value->ch == ':') {
            c = p.rest;
        } else {
            break;
        }
    }
    if (auto bang = c.punct(); !bang || bang.value->ch != '!') return;
    ParseStream ahead = input.fork();
    if (!path(ahead, PathStyle::Mod) || !ahead.peek_punct('!') || ahead.peek_punct("!=")) return;
    if (!ahead.peek_group(Delimiter::Parenthesis, 1) && !ahead.peek_group(Delimiter::Bracket, 1) &&
        !ahead.peek_group(Delimiter::Brace, 1))
        return;
    bool brace = ahead.peek_group(Delimiter::Brace, 1);
    (void)macro_after_path(ahead);
    bool continued = (peek_single(ahead, ".", "..")) || ahead.peek_punct('?');
    if ((brace && !continued) || ahead.peek_punct(';')) {
        input.advance_to(ahead);
        input.skip_punct(';');
        input.finish(NodeKind::StmtMacro, m);
        *taken = true;
    }
}

// An item in a block. Apart from the recursion through statements, so that
// the item's large result takes stack only while an item is parsed.
[[gnu::noinline]] Check stmt_item(ParseStream& input, TreeMark m) {
    TARVO_TRY_UNIT(block_item(input));
    input.finish(NodeKind::StmtItem, m);
    return Unit{};
}

}  // namespace

Check stmt(ParseStream& input) {
    TreeMark m = input.mark();
    ParseStream ahead = input.fork();
    bool attrs = Attribute::peek_outer(input);
    if (attrs) TARVO_TRY_UNIT(outer_attrs(ahead));
    if (stmt_peek_item(ahead)) return stmt_item(input, m);
    if (attrs) input.advance_to(ahead);
    if (!attrs && input.peek_punct(';')) {
        input.skip_punct(';');
        input.finish(NodeKind::StmtEmpty, m);
        return Unit{};
    }
    if (input.peek_keyword("let")) return stmt_local(input, m);
    bool taken = false;
    stmt_macro(input, m, &taken);
    if (taken) return Unit{};
    bool block_like = false;
    TARVO_TRY_UNIT(stmt_expr(input, &block_like));
    if (input.peek_punct(';')) {
        input.skip_punct(';');
    } else if (!block_like && !input.is_empty()) {
        return input.fail("expected `;`");
    }
    input.finish(NodeKind::StmtExpr, m);
    return Unit{};
}

Check stmts(ParseStream& input) {
    while (!input.is_empty())
        TARVO_TRY_UNIT(stmt(input));
    return Unit{};
}

Check block(ParseStream& input) {
    TreeMark m = input.mark();
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Brace, g));
    TARVO_TRY_UNIT(inner_attrs(g.content));
    TARVO_TRY_UNIT(stmts(g.content));
    input.finish(NodeKind::Block, m);
    return Unit{};
}

}  // namespace tarvo::syntax::grammar

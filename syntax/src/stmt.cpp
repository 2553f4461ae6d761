#include "tarvo/syntax/stmt.hpp"

#include "expr_parse_internal.hpp"
#include "tarvo/syntax/item.hpp"

namespace tarvo::syntax {

using expr_detail::Ctx;
using expr_detail::parse_mark;
using expr_detail::Prec;

namespace {

bool peek_closure_after(const ParseStream& in, std::size_t n) {
    return in.peek_punct("|", n) || in.peek_keyword("move", n) || in.peek_keyword("async", n);
}

// Whether an item starts here (after its outer attributes): `const {` is a
// block, `unsafe {` too, `static ||` and `async move {}` are expressions.
bool peek_item(const ParseStream& in) {
    if (in.peek_keyword("pub")) return true;
    for (std::string_view kw :
         {"fn", "struct", "enum", "trait", "impl", "mod", "use", "type", "extern"}) {
        if (in.peek_keyword(kw)) return true;
    }
    if (in.peek_ident_any() && in.cursor().ident().value->text == "macro_rules")
        return in.peek_punct("!", 1) && in.peek_ident_any(2);
    if (in.peek_ident_any() && in.cursor().ident().value->text == "union") return in.peek_ident(1);
    if (in.peek_keyword("static")) return !peek_closure_after(in, 1);
    if (in.peek_keyword("const"))
        return !in.peek_group(Delimiter::Brace, 1) && !peek_closure_after(in, 1);
    if (in.peek_keyword("unsafe")) {
        for (std::string_view kw : {"fn", "impl", "trait", "extern", "mod", "auto"}) {
            if (in.peek_keyword(kw, 1)) return true;
        }
        return false;
    }
    if (in.peek_keyword("async")) {
        return in.peek_keyword("fn", 1) ||
               (in.peek_keyword("unsafe", 1) && in.peek_keyword("fn", 2));
    }
    return false;
}

Result<Local, Error> parse_local(ParseStream& input, std::vector<Attribute> attrs) {
    Ident let_token = input.parse_ident_any().value();
    TARVO_TRY(Pat pat, Pat::parse_single(input));
    Local local{std::move(attrs),
                std::move(let_token),
                Box<Pat>(std::move(pat)),
                std::nullopt,
                std::nullopt,
                std::nullopt,
                {}};
    if (input.peek_punct(":") && !input.peek_punct("::")) {
        local.colon = parse_mark(input, ":").value();
        TARVO_TRY(Type ty, Type::parse(input));
        local.ty = Box<Type>(std::move(ty));
    }
    if (input.peek_punct("=") && !input.peek_punct("==")) {
        Punct eq = parse_mark(input, "=").value();
        TARVO_TRY(Expr init, Expr::parse(input));
        LocalInit li{eq, Box<Expr>(std::move(init)), std::nullopt, std::nullopt};
        if (input.peek_keyword("else")) {
            li.else_token = input.parse_ident_any().value();
            if (!input.peek_group(Delimiter::Brace)) return err(input.error("expected `{`"));
            TARVO_TRY(Block block, Block::parse(input));
            li.diverge = Box<Block>(std::move(block));
        }
        local.init = std::move(li);
    }
    TARVO_TRY(local.semi, parse_mark(input, ";"));
    return local;
}

// `m! { }`, `m!(..);` as statements; `m!(..).f()` or `m![..] + 1` go on as
// expressions. Nothing when no macro call starts here.
Result<std::optional<Stmt>, Error> parse_macro_stmt(ParseStream& input,
                                                    std::vector<Attribute>& attrs) {
    ParseStream ahead = input.fork();
    auto path = parse_path(ahead, PathStyle::Mod);
    if (!path || !ahead.peek_punct("!") || ahead.peek_punct("!=")) return std::optional<Stmt>{};
    if (!ahead.peek_group(Delimiter::Parenthesis, 1) && !ahead.peek_group(Delimiter::Bracket, 1) &&
        !ahead.peek_group(Delimiter::Brace, 1))
        return std::optional<Stmt>{};
    TARVO_TRY(Macro mac, Macro::parse_after_path(std::move(path).value(), ahead));
    bool brace = mac.delim.delimiter == Delimiter::Brace;
    bool continued = (ahead.peek_punct(".") && !ahead.peek_punct("..")) || ahead.peek_punct("?");
    if ((brace && !continued) || ahead.peek_punct(";")) {
        input.advance_to(ahead);
        std::optional<Punct> semi;
        if (input.peek_punct(";")) semi = parse_mark(input, ";").value();
        return std::optional<Stmt>{Stmt{StmtMacro{std::move(attrs), std::move(mac), semi}}};
    }
    return std::optional<Stmt>{};
}

Result<Stmt, Error> finish_expr_stmt(ParseStream& input, Expr e) {
    std::optional<Punct> semi;
    if (input.peek_punct(";")) {
        semi = parse_mark(input, ";").value();
    } else if (!is_block_like(e) && !input.is_empty()) {
        return err(input.error("expected `;`"));
    }
    return Stmt{StmtExpr{std::move(e), semi}};
}

}  // namespace

Result<Stmt, Error> Stmt::parse(ParseStream& input) {
    TARVO_TRY(auto guard, input.enter());
    ParseStream ahead = input.fork();
    TARVO_TRY(std::vector<Attribute> lookahead_attrs, Attribute::parse_outer(ahead));
    if (peek_item(ahead)) {
        TARVO_TRY(Item item, Item::parse(input));
        return Stmt{StmtItem{Box<Item>(std::move(item))}};
    }
    (void)lookahead_attrs;
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(input));
    if (attrs.empty() && input.peek_punct(";"))
        return Stmt{StmtEmpty{parse_mark(input, ";").value()}};
    if (input.peek_keyword("let")) {
        TARVO_TRY(Local local, parse_local(input, std::move(attrs)));
        return Stmt{std::move(local)};
    }
    TARVO_TRY(std::optional<Stmt> mac, parse_macro_stmt(input, attrs));
    if (mac) return std::move(*mac);
    TARVO_TRY(Expr e, expr_detail::parse_stmt_expr(input, std::move(attrs)));
    return finish_expr_stmt(input, std::move(e));
}

Result<std::vector<Stmt>, Error> parse_stmts(ParseStream& input) {
    std::vector<Stmt> stmts;
    while (!input.is_empty()) {
        TARVO_TRY(Stmt stmt, Stmt::parse(input));
        stmts.push_back(std::move(stmt));
    }
    return stmts;
}

Result<Block, Error> Block::parse(ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Brace));
    TARVO_TRY(std::vector<Attribute> inner, Attribute::parse_inner(g.content));
    TARVO_TRY(std::vector<Stmt> stmts, parse_stmts(g.content));
    return Block{g.delim, std::move(inner), std::move(stmts)};
}

void Block::to_tokens(TokenStream& out) const {
    TokenStream inner;
    syntax::to_tokens(inner_attrs, inner);
    syntax::to_tokens(stmts, inner);
    brace.surround(out, std::move(inner));
}

void Local::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    out.push(let_token);
    syntax::to_tokens(pat, out);
    syntax::to_tokens(colon, out);
    syntax::to_tokens(ty, out);
    if (init) {
        out.push(init->eq);
        syntax::to_tokens(init->expr, out);
        syntax::to_tokens(init->else_token, out);
        syntax::to_tokens(init->diverge, out);
    }
    out.push(semi);
}

void Stmt::to_tokens(TokenStream& out) const {
    std::visit(
        [&out](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Local>) {
                s.to_tokens(out);
            } else if constexpr (std::is_same_v<S, StmtItem>) {
                syntax::to_tokens(s.item, out);
            } else if constexpr (std::is_same_v<S, StmtExpr>) {
                s.expr.to_tokens(out);
                syntax::to_tokens(s.semi, out);
            } else if constexpr (std::is_same_v<S, StmtMacro>) {
                syntax::to_tokens(s.attrs, out);
                s.mac.to_tokens(out);
                syntax::to_tokens(s.semi, out);
            } else {
                out.push(s.semi);
            }
        },
        v);
}

}  // namespace tarvo::syntax

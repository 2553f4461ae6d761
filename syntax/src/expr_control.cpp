// Control flow: `if` / `if let` chains / `else if`, `match` with guards,
// `loop`, `while` / `while let`, `for`; and the block-like rule that
// statements and match arms share.
#include "expr_parse.hpp"
#include "expr_parse_internal.hpp"

namespace tarvo::syntax::expr_detail {

namespace {

Result<Box<Block>, Error> parse_body(ParseStream& input) {
    if (!input.peek_group(Delimiter::Brace)) return err(input.error("expected `{`"));
    TARVO_TRY(Block block, Block::parse(input));
    return Box<Block>(std::move(block));
}

// A condition: a struct literal may not stand here, `let` may.
Result<Box<Expr>, Error> parse_cond(ParseStream& input) {
    TARVO_TRY(Expr cond, parse_prec(input, Ctx{false}, Prec::Any));
    return Box<Expr>(std::move(cond));
}

Result<Expr, Error> parse_if(ParseStream& input) {
    TARVO_TRY(auto guard, input.enter());
    Ident if_token = input.parse_ident_any().value();
    TARVO_TRY(Box<Expr> cond, parse_cond(input));
    TARVO_TRY(Box<Block> then_branch, parse_body(input));
    ExprIf e{std::move(if_token), std::move(cond), std::move(then_branch), std::nullopt,
             std::nullopt};
    if (input.peek_keyword("else")) {
        e.else_token = input.parse_ident_any().value();
        if (input.peek_keyword("if")) {
            TARVO_TRY(Expr next, parse_if(input));
            e.else_branch = Box<Expr>(std::move(next));
        } else {
            TARVO_TRY(Box<Block> block, parse_body(input));
            e.else_branch = Box<Expr>(make(ExprBlock{std::nullopt, std::move(block)}));
        }
    }
    return make(std::move(e));
}

Result<Arm, Error> parse_arm(ParseStream& in) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(in));
    TARVO_TRY(Pat pat, Pat::parse(in));
    Arm arm{std::move(attrs),
            Box<Pat>(std::move(pat)),
            std::nullopt,
            std::nullopt,
            {},
            Box<Expr>(make(ExprTuple{})),
            std::nullopt};
    if (in.peek_keyword("if")) {
        arm.if_token = in.parse_ident_any().value();
        TARVO_TRY(Expr guard, Expr::parse(in));
        arm.guard = Box<Expr>(std::move(guard));
    }
    TARVO_TRY(arm.fat_arrow, in.parse_punct("=>"));
    TARVO_TRY(Expr body, parse_stmt_expr(in, {}));
    bool needs_comma = !is_block_like(body);
    arm.body = Box<Expr>(std::move(body));
    if (in.peek_punct(",")) {
        arm.comma = parse_mark(in, ",").value();
    } else if (needs_comma && !in.is_empty()) {
        return err(in.error("expected `,` following `match` arm"));
    }
    return arm;
}

Result<Expr, Error> parse_match(ParseStream& input) {
    Ident match_token = input.parse_ident_any().value();
    TARVO_TRY(Box<Expr> scrutinee, parse_cond(input));
    if (!input.peek_group(Delimiter::Brace)) return err(input.error("expected `{`"));
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Brace));
    ExprMatch m{std::move(match_token), std::move(scrutinee), g.delim, {}, {}};
    TARVO_TRY(m.inner_attrs, Attribute::parse_inner(g.content));
    while (!g.content.is_empty()) {
        TARVO_TRY(Arm arm, parse_arm(g.content));
        m.arms.push_back(std::move(arm));
    }
    return make(std::move(m));
}

}  // namespace

bool peek_control(const ParseStream& input) {
    if (input.peek_keyword("for")) return !input.peek_punct("<", 1);
    return input.peek_keyword("if") || input.peek_keyword("match") || input.peek_keyword("loop") ||
           input.peek_keyword("while");
}

Result<Expr, Error> parse_control(ParseStream& input, Ctx ctx, std::optional<Label> label) {
    (void)ctx;
    if (input.peek_keyword("if")) return parse_if(input);
    if (input.peek_keyword("match")) return parse_match(input);
    if (input.peek_keyword("loop")) {
        Ident kw = input.parse_ident_any().value();
        TARVO_TRY(Box<Block> body, parse_body(input));
        return make(ExprLoop{std::move(label), std::move(kw), std::move(body)});
    }
    if (input.peek_keyword("while")) {
        Ident kw = input.parse_ident_any().value();
        TARVO_TRY(Box<Expr> cond, parse_cond(input));
        TARVO_TRY(Box<Block> body, parse_body(input));
        return make(ExprWhile{std::move(label), std::move(kw), std::move(cond), std::move(body)});
    }
    Ident for_token = input.parse_ident_any().value();
    TARVO_TRY(Pat pat, Pat::parse(input));
    TARVO_TRY(Ident in_token, input.parse_keyword("in"));
    TARVO_TRY(Box<Expr> iter, parse_cond(input));
    TARVO_TRY(Box<Block> body, parse_body(input));
    return make(ExprForLoop{std::move(label), std::move(for_token), Box<Pat>(std::move(pat)),
                            std::move(in_token), std::move(iter), std::move(body)});
}

// Whether a block-like expression starts here: its first tokens decide.
bool peek_block_like(const ParseStream& input) {
    if (input.peek_group(Delimiter::Brace)) return true;
    if (input.peek_lifetime()) return input.peek_punct(":", 1);
    if (peek_control(input)) return true;
    return (input.peek_keyword("unsafe") || input.peek_keyword("const")) &&
           input.peek_group(Delimiter::Brace, 1);
}

Result<Expr, Error> parse_stmt_expr(ParseStream& input, std::vector<Attribute> attrs) {
    TARVO_TRY(auto guard, input.enter());
    TARVO_TRY(std::vector<Attribute> more, Attribute::parse_outer(input));
    attrs.insert(attrs.end(), more.begin(), more.end());
    Expr e;
    if (peek_block_like(input)) {
        TARVO_TRY(Expr atom, parse_atom(input, Ctx{}));
        e = std::move(atom);
        if ((input.peek_punct(".") && !input.peek_punct("..")) || input.peek_punct("?")) {
            TARVO_TRY(Expr post, parse_postfix(input, Ctx{}, std::move(e)));
            TARVO_TRY(Expr full, parse_binary_rest(input, Ctx{}, std::move(post), Prec::Any));
            e = std::move(full);
        }
    } else {
        TARVO_TRY(Expr full, parse_prec(input, Ctx{}, Prec::Any));
        e = std::move(full);
    }
    attrs.insert(attrs.end(), e.attrs.begin(), e.attrs.end());
    e.attrs = std::move(attrs);
    return e;
}

}  // namespace tarvo::syntax::expr_detail

namespace tarvo::syntax {

namespace {

template <typename N>
bool brace_macro(const N& n) {
    if constexpr (std::is_same_v<N, ExprMacro>) {
        return n.mac.delim.delimiter == Delimiter::Brace;
    } else {
        return false;
    }
}

}  // namespace

bool is_block_like(const Expr& e) {
    return std::visit(
        [](const auto& n) {
            using N = std::decay_t<decltype(n)>;
            return std::is_same_v<N, ExprBlock> || std::is_same_v<N, ExprIf> ||
                   std::is_same_v<N, ExprMatch> || std::is_same_v<N, ExprLoop> ||
                   std::is_same_v<N, ExprWhile> || std::is_same_v<N, ExprForLoop> ||
                   std::is_same_v<N, ExprUnsafe> || std::is_same_v<N, ExprConst> || brace_macro(n);
        },
        e.node);
}

}  // namespace tarvo::syntax

// Primary expressions: literals, paths, struct literals, macro calls,
// groups, tuples, arrays, blocks, closures and the jump expressions.
#include "expr_parse.hpp"
#include "expr_parse_internal.hpp"

namespace tarvo::syntax::expr_detail {

Result<Expr, Error> parse_control(ParseStream& input, Ctx ctx, std::optional<Label> label);
bool peek_control(const ParseStream& input);

namespace {

Result<Box<Block>, Error> parse_block_box(ParseStream& input) {
    TARVO_TRY(Block block, Block::parse(input));
    return Box<Block>(std::move(block));
}

Result<Punctuated<Box<Expr>>, Error> parse_list(ParseStream& content) {
    return Punctuated<Box<Expr>>::parse_terminated_with(content, parse_boxed_expr);
}

Result<Expr, Error> parse_paren(ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Parenthesis));
    if (g.content.is_empty()) return make(ExprTuple{g.delim, {}});
    TARVO_TRY(Expr first, Expr::parse(g.content));
    if (g.content.is_empty()) return make(ExprParen{g.delim, Box<Expr>(std::move(first))});
    ExprTuple tuple{g.delim, {}};
    tuple.elems.pairs().push_back({Box<Expr>(std::move(first)), std::nullopt});
    TARVO_TRY(Punct comma, parse_mark(g.content, ","));
    tuple.elems.pairs().back().sep = comma;
    TARVO_TRY(auto rest, parse_list(g.content));
    for (auto& p : rest.pairs())
        tuple.elems.pairs().push_back(std::move(p));
    return make(std::move(tuple));
}

Result<Expr, Error> parse_array(ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Bracket));
    if (g.content.is_empty()) return make(ExprArray{g.delim, {}});
    TARVO_TRY(Expr first, Expr::parse(g.content));
    if (g.content.peek_punct(";")) {
        Punct semi = parse_mark(g.content, ";").value();
        TARVO_TRY(Expr len, Expr::parse(g.content));
        TARVO_TRY(Unit end, g.content.expect_end());
        (void)end;
        return make(
            ExprRepeat{g.delim, Box<Expr>(std::move(first)), semi, Box<Expr>(std::move(len))});
    }
    ExprArray array{g.delim, {}};
    array.elems.pairs().push_back({Box<Expr>(std::move(first)), std::nullopt});
    if (g.content.is_empty()) return make(std::move(array));
    TARVO_TRY(Punct comma, parse_mark(g.content, ","));
    array.elems.pairs().back().sep = comma;
    TARVO_TRY(auto rest, parse_list(g.content));
    for (auto& p : rest.pairs())
        array.elems.pairs().push_back(std::move(p));
    return make(std::move(array));
}

Result<Member, Error> parse_member(ParseStream& input) {
    if (input.peek_lit(LiteralKind::Integer)) {
        Literal lit = input.parse_literal().value();
        std::uint32_t value = 0;
        for (char c : lit.text) {
            if (c < '0' || c > '9') return err(Error::at(lit.span, "expected unsuffixed integer"));
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        return Member{Member::Index{value, lit.span, lit}};
    }
    TARVO_TRY(Ident id, input.parse_ident());
    return Member{std::move(id)};
}

Result<FieldValue, Error> parse_field_value(ParseStream& input, std::vector<Attribute> attrs) {
    TARVO_TRY(Member member, parse_member(input));
    FieldValue field{std::move(attrs), std::move(member), std::nullopt, std::nullopt};
    if (input.peek_punct(":") && !input.peek_punct("::")) {
        field.colon = parse_mark(input, ":").value();
        TARVO_TRY(Expr value, Expr::parse(input));
        field.expr = Box<Expr>(std::move(value));
    } else if (!std::holds_alternative<Ident>(field.member.v)) {
        return err(input.error("expected `:`"));
    }
    return field;
}

Result<Expr, Error> parse_struct(QPath qpath, ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Brace));
    ExprStruct s{std::move(qpath.qself), std::move(qpath.path), g.delim, {},
                 std::nullopt,           std::nullopt};
    ParseStream& in = g.content;
    while (!in.is_empty()) {
        if (in.peek_punct("..") && !in.peek_punct("..=") && !in.peek_punct("...")) {
            s.dot2 = in.parse_punct("..").value();
            if (!in.is_empty()) {
                TARVO_TRY(Expr rest, Expr::parse(in));
                s.rest = Box<Expr>(std::move(rest));
            }
            break;
        }
        TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(in));
        TARVO_TRY(FieldValue field, parse_field_value(in, std::move(attrs)));
        s.fields.pairs().push_back({std::move(field), std::nullopt});
        if (in.is_empty()) break;
        TARVO_TRY(Punct comma, parse_mark(in, ","));
        s.fields.pairs().back().sep = comma;
    }
    TARVO_TRY(Unit end, in.expect_end());
    (void)end;
    return make(std::move(s));
}

Result<Expr, Error> parse_path_expr(ParseStream& input, Ctx ctx) {
    TARVO_TRY(QPath qpath, parse_qpath(input, PathStyle::Expr));
    if (!qpath.qself && input.peek_punct("!") && !input.peek_punct("!=") &&
        (input.peek_group(Delimiter::Parenthesis, 1) || input.peek_group(Delimiter::Bracket, 1) ||
         input.peek_group(Delimiter::Brace, 1))) {
        TARVO_TRY(Macro mac, Macro::parse_after_path(std::move(qpath.path), input));
        return make(ExprMacro{std::move(mac)});
    }
    if (ctx.allow_struct && input.peek_group(Delimiter::Brace))
        return parse_struct(std::move(qpath), input);
    return make(ExprPath{std::move(qpath.qself), std::move(qpath.path)});
}

Result<Box<Pat>, Error> parse_closure_param(ParseStream& input) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(input));
    TARVO_TRY(Pat pat, Pat::parse_single(input));
    if (input.peek_punct(":") && !input.peek_punct("::")) {
        Punct colon = parse_mark(input, ":").value();
        TARVO_TRY(Type ty, Type::parse(input));
        pat = Pat{{}, PatTyped{Box<Pat>(std::move(pat)), colon, Box<Type>(std::move(ty))}};
    }
    pat.attrs = std::move(attrs);
    return Box<Pat>(std::move(pat));
}

// The body after the parameters: a block when a return type is given.
Result<Box<Expr>, Error> parse_closure_body(ParseStream& input, Ctx ctx, const ReturnType& output) {
    if (!output.arrow) {
        TARVO_TRY(Expr body, parse_prec(input, ctx, Prec::Any));
        return Box<Expr>(std::move(body));
    }
    if (!input.peek_group(Delimiter::Brace)) return err(input.error("expected `{`"));
    TARVO_TRY(Box<Block> block, parse_block_box(input));
    return Box<Expr>(make(ExprBlock{std::nullopt, std::move(block)}));
}

// |a, b: u8| body, || body, |x| -> T { body }, with the closure's qualifiers.
Result<Expr, Error> parse_closure(ParseStream& input, Ctx ctx) {
    std::optional<BoundLifetimes> lifetimes;
    if (BoundLifetimes::peek(input)) {
        TARVO_TRY(BoundLifetimes lts, BoundLifetimes::parse(input));
        lifetimes = std::move(lts);
    }
    std::optional<Ident> const_token = input.eat_keyword("const");
    std::optional<Ident> static_token = input.eat_keyword("static");
    std::optional<Ident> async_token = input.eat_keyword("async");
    std::optional<Ident> move_token = input.eat_keyword("move");
    PunctSeq open;
    Punctuated<Box<Pat>> inputs;
    std::optional<Punct> close;
    if (input.peek_punct("||")) {
        open = input.parse_punct("||").value();
    } else {
        TARVO_TRY(open, input.parse_punct("|"));
        while (!input.peek_punct("|")) {
            TARVO_TRY(Box<Pat> param, parse_closure_param(input));
            inputs.pairs().push_back({std::move(param), std::nullopt});
            if (input.peek_punct("|")) break;
            TARVO_TRY(Punct comma, parse_mark(input, ","));
            inputs.pairs().back().sep = comma;
        }
        close = parse_mark(input, "|").value();
    }
    TARVO_TRY(ReturnType output, ReturnType::parse_no_plus(input));
    TARVO_TRY(Box<Expr> body, parse_closure_body(input, ctx, output));
    return make(ExprClosure{std::move(lifetimes), std::move(const_token), std::move(static_token),
                            std::move(async_token), std::move(move_token), open, std::move(inputs),
                            close, std::move(output), std::move(body)});
}

bool peek_closure(const ParseStream& input) {
    std::size_t n = 0;
    if (BoundLifetimes::peek(input)) return true;
    for (std::string_view kw : {"const", "static", "async", "move"}) {
        if (input.peek_keyword(kw, n)) ++n;
    }
    return input.peek_punct("|", n);
}

Result<Expr, Error> parse_return(ParseStream& input, Ctx ctx) {
    Ident kw = input.parse_ident_any().value();
    std::optional<Box<Expr>> value;
    if (can_begin_expr(input, ctx)) {
        TARVO_TRY(Expr e, parse_prec(input, ctx, Prec::Any));
        value = Box<Expr>(std::move(e));
    }
    return make(ExprReturn{std::move(kw), std::move(value)});
}

Result<Expr, Error> parse_break(ParseStream& input, Ctx ctx) {
    Ident kw = input.parse_ident_any().value();
    std::optional<Lifetime> label;
    if (input.peek_lifetime()) label = Lifetime::parse(input).value();
    std::optional<Box<Expr>> value;
    if (can_begin_expr(input, ctx)) {
        TARVO_TRY(Expr e, parse_prec(input, ctx, Prec::Any));
        value = Box<Expr>(std::move(e));
    }
    return make(ExprBreak{std::move(kw), std::move(label), std::move(value)});
}

Result<Expr, Error> parse_continue(ParseStream& input) {
    Ident kw = input.parse_ident_any().value();
    std::optional<Lifetime> label;
    if (input.peek_lifetime()) label = Lifetime::parse(input).value();
    return make(ExprContinue{std::move(kw), std::move(label)});
}

// `let PAT = EXPR` in a condition; the scrutinee binds tighter than `&&`.
Result<Expr, Error> parse_let(ParseStream& input, Ctx ctx) {
    Ident kw = input.parse_ident_any().value();
    TARVO_TRY(Pat pat, Pat::parse(input));
    if (!input.peek_punct("=") || input.peek_punct("==") || input.peek_punct("=>"))
        return err(input.error("expected `=`"));
    PunctSeq eq = input.parse_punct("=").value();
    TARVO_TRY(Expr scrutinee, parse_prec(input, ctx, Prec::Compare));
    return make(
        ExprLet{std::move(kw), Box<Pat>(std::move(pat)), eq, Box<Expr>(std::move(scrutinee))});
}

Result<Expr, Error> parse_block_keyword(ParseStream& input) {
    if (input.peek_keyword("unsafe")) {
        Ident kw = input.parse_ident_any().value();
        TARVO_TRY(Box<Block> block, parse_block_box(input));
        return make(ExprUnsafe{std::move(kw), std::move(block)});
    }
    if (input.peek_keyword("const")) {
        Ident kw = input.parse_ident_any().value();
        TARVO_TRY(Box<Block> block, parse_block_box(input));
        return make(ExprConst{std::move(kw), std::move(block)});
    }
    Ident kw = input.parse_ident_any().value();  // async
    std::optional<Ident> move_token = input.eat_keyword("move");
    TARVO_TRY(Box<Block> block, parse_block_box(input));
    return make(ExprAsync{std::move(kw), std::move(move_token), std::move(block)});
}

bool peek_block_keyword(const ParseStream& input) {
    if (input.peek_keyword("unsafe") || input.peek_keyword("const"))
        return input.peek_group(Delimiter::Brace, 1);
    if (!input.peek_keyword("async")) return false;
    std::size_t n = input.peek_keyword("move", 1) ? 2 : 1;
    return input.peek_group(Delimiter::Brace, n);
}

Result<Expr, Error> parse_labeled(ParseStream& input, Ctx ctx) {
    TARVO_TRY(Lifetime name, Lifetime::parse(input));
    TARVO_TRY(Punct colon, parse_mark(input, ":"));
    Label label{std::move(name), colon};
    if (input.peek_group(Delimiter::Brace)) {
        TARVO_TRY(Box<Block> block, parse_block_box(input));
        return make(ExprBlock{std::move(label), std::move(block)});
    }
    if (!peek_control(input) || input.peek_keyword("if") || input.peek_keyword("match"))
        return err(input.error("expected `while`, `for`, `loop` or `{` after a label"));
    return parse_control(input, ctx, std::move(label));
}

Result<Expr, Error> parse_group(ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::None));
    TARVO_TRY(Expr inner, Expr::parse(g.content));
    TARVO_TRY(Unit end, g.content.expect_end());
    (void)end;
    return make(ExprGroup{g.delim, Box<Expr>(std::move(inner))});
}

}  // namespace

Result<Expr, Error> parse_atom(ParseStream& input, Ctx ctx) {
    if (input.peek_group(Delimiter::None)) return parse_group(input);
    if (Lit::peek(input)) return make(ExprLit{Lit::parse(input).value()});
    if (input.peek_group(Delimiter::Parenthesis)) return parse_paren(input);
    if (input.peek_group(Delimiter::Bracket)) return parse_array(input);
    if (input.peek_group(Delimiter::Brace)) {
        TARVO_TRY(Box<Block> block, parse_block_box(input));
        return make(ExprBlock{std::nullopt, std::move(block)});
    }
    if (input.peek_lifetime()) return parse_labeled(input, ctx);
    if (peek_block_keyword(input)) return parse_block_keyword(input);
    if (peek_closure(input)) return parse_closure(input, ctx);
    if (peek_control(input)) return parse_control(input, ctx, std::nullopt);
    if (input.peek_keyword("let")) return parse_let(input, ctx);
    if (input.peek_keyword("return")) return parse_return(input, ctx);
    if (input.peek_keyword("break")) return parse_break(input, ctx);
    if (input.peek_keyword("continue")) return parse_continue(input);
    if (input.peek_keyword("_")) return make(ExprInfer{input.parse_ident_any().value()});
    if (input.peek_punct("<") || Path::peek(input)) return parse_path_expr(input, ctx);
    return err(input.error("expected an expression"));
}

bool can_begin_expr(const ParseStream& input, Ctx ctx) {
    if (input.is_empty()) return false;
    if (input.peek_group(Delimiter::Brace)) return ctx.allow_struct;
    if (input.peek_group(Delimiter::Parenthesis) || input.peek_group(Delimiter::Bracket) ||
        input.peek_group(Delimiter::None) || input.peek_lifetime() || input.peek_lit())
        return true;
    if (input.peek_ident_any()) {
        auto id = input.cursor().ident();
        if (id.value->raw || !is_keyword(id.value->text)) return true;
        for (std::string_view kw :
             {"if",   "match",  "loop",  "while",    "for",   "unsafe", "async",
              "move", "return", "break", "continue", "let",   "true",   "false",
              "self", "Self",   "super", "crate",    "const", "static", "_"}) {
            if (id.value->text == kw) return true;
        }
        return false;
    }
    for (std::string_view p : {"!", "-", "*", "&", "|", "..", "<", "::", "#"}) {
        if (input.peek_punct(p)) return !(p == "!" && input.peek_punct("!="));
    }
    return false;
}

}  // namespace tarvo::syntax::expr_detail

namespace tarvo::syntax {

using namespace expr_detail;

Result<Expr, Error> Expr::parse(ParseStream& input) {
    return parse_prec(input, Ctx{}, Prec::Any);
}

Result<Box<Expr>, Error> parse_boxed_expr(ParseStream& input) {
    TARVO_TRY(Expr e, Expr::parse(input));
    return Box<Expr>(std::move(e));
}

Result<Expr, Error> parse_expr_no_struct(ParseStream& input) {
    return parse_prec(input, Ctx{false}, Prec::Any);
}

bool peek_const_argument(const ParseStream& input) {
    return input.peek_lit() || input.peek_keyword("true") || input.peek_keyword("false") ||
           (input.peek_punct("-") && input.peek_lit(1)) || input.peek_group(Delimiter::Brace);
}

Result<Expr, Error> parse_const_argument(ParseStream& input) {
    if (input.peek_group(Delimiter::Brace)) {
        TARVO_TRY(Box<Block> block, parse_block_box(input));
        return make(ExprBlock{std::nullopt, std::move(block)});
    }
    if (peek_const_argument(input)) return parse_pattern_bound(input);
    TARVO_TRY(QPath qpath, parse_qpath(input, PathStyle::Expr));
    return make(ExprPath{std::move(qpath.qself), std::move(qpath.path)});
}

Result<Expr, Error> parse_pattern_bound(ParseStream& input) {
    TARVO_TRY(auto guard, input.enter());
    if (input.peek_punct("-")) {
        Punct minus = parse_mark(input, "-").value();
        if (!input.peek_lit()) return err(input.error("expected literal"));
        Expr lit = make(ExprLit{Lit::parse(input).value()});
        return make(ExprUnary{UnOp::Neg, minus, Box<Expr>(std::move(lit))});
    }
    if (Lit::peek(input)) return make(ExprLit{Lit::parse(input).value()});
    if (!input.peek_punct("<") && !Path::peek(input)) return err(input.error("expected pattern"));
    TARVO_TRY(QPath qpath, parse_qpath(input, PathStyle::Expr));
    return make(ExprPath{std::move(qpath.qself), std::move(qpath.path)});
}

}  // namespace tarvo::syntax

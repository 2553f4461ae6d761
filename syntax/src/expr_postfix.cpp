// Prefix operators and postfix chains: `-x`, `!x`, `*x`, `&mut x`,
// `&raw const x`, and calls, indexing, fields, method calls, `.await`, `?`.
#include <vector>

#include "expr_parse.hpp"
#include "expr_parse_internal.hpp"

namespace tarvo::syntax::expr_detail {

namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::uint32_t digits_value(std::string_view s) {
    std::uint32_t v = 0;
    for (char c : s)
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
    return v;
}

Result<Punctuated<Box<Expr>>, Error> parse_args(ParseStream& content) {
    return Punctuated<Box<Expr>>::parse_terminated_with(content, parse_boxed_expr);
}

// After `base .`: a tuple index, or the two indices of a literal `0.1`.
Result<Expr, Error> parse_index_member(ParseStream& input, Expr base, Punct dot) {
    Literal lit = input.parse_literal().value();
    std::string_view text = lit.text;
    if (all_digits(text)) {
        Member m{Member::Index{digits_value(text), lit.span, lit}};
        return make(ExprField{Box<Expr>(std::move(base)), dot, std::move(m)});
    }
    std::size_t point = text.find('.');
    if (point != std::string_view::npos && all_digits(text.substr(0, point)) &&
        all_digits(text.substr(point + 1))) {
        Member first{Member::Index{digits_value(text.substr(0, point)), lit.span, std::nullopt}};
        Member second{Member::Index{digits_value(text.substr(point + 1)), lit.span, lit}};
        Expr inner = make(ExprField{Box<Expr>(std::move(base)), dot, std::move(first)});
        return make(ExprField{Box<Expr>(std::move(inner)), std::nullopt, std::move(second)});
    }
    return err(Error::at(lit.span, "unexpected token, expected field name or tuple index"));
}

// After `base .`: `.await`, a field, a tuple index or a method call.
Result<Expr, Error> parse_dot(ParseStream& input, Expr base) {
    Punct dot = parse_mark(input, ".").value();
    if (input.peek_keyword("await")) {
        Ident await_token = input.parse_ident_any().value();
        return make(ExprAwait{Box<Expr>(std::move(base)), dot, std::move(await_token)});
    }
    if (input.peek_lit()) return parse_index_member(input, std::move(base), dot);
    if (!input.peek_ident()) return err(input.error("expected field name or tuple index"));
    Ident name = input.parse_ident().value();
    std::optional<AngleBracketedArgs> turbofish;
    if (input.peek_punct("::") && input.peek_punct("<", 2)) {
        PunctSeq colon2 = input.parse_punct("::").value();
        TARVO_TRY(AngleBracketedArgs args, parse_generic_args(input));
        args.colon2 = colon2;
        turbofish = std::move(args);
    }
    if (turbofish || input.peek_group(Delimiter::Parenthesis)) {
        TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Parenthesis));
        TARVO_TRY(auto args, parse_args(g.content));
        return make(ExprMethodCall{Box<Expr>(std::move(base)), dot, std::move(name),
                                   std::move(turbofish), g.delim, std::move(args)});
    }
    return make(ExprField{Box<Expr>(std::move(base)), dot, Member{std::move(name)}});
}

// `&x`, `&mut x`, `&raw const x`, `&raw mut x`; `&&x` is two references.
Result<Expr, Error> parse_borrow(ParseStream& input, Ctx ctx) {
    Punct and_token = parse_mark(input, "&").value();
    if (input.peek_keyword("raw") &&
        (input.peek_keyword("const", 1) || input.peek_keyword("mut", 1))) {
        Ident raw = input.parse_ident_any().value();
        Ident mutability = input.parse_ident_any().value();
        TARVO_TRY(Expr operand, parse_unary(input, ctx));
        return make(ExprRawAddr{and_token, std::move(raw), std::move(mutability),
                                Box<Expr>(std::move(operand))});
    }
    std::optional<Ident> mut_token = input.eat_keyword("mut");
    TARVO_TRY(Expr operand, parse_unary(input, ctx));
    return make(ExprReference{and_token, std::move(mut_token), Box<Expr>(std::move(operand))});
}

Result<Expr, Error> parse_unary_op(ParseStream& input, Ctx ctx) {
    UnOp op = input.peek_punct("*") ? UnOp::Deref : input.peek_punct("!") ? UnOp::Not : UnOp::Neg;
    auto mark = input.cursor().punct();
    input.set_cursor(mark.rest);
    TARVO_TRY(Expr operand, parse_unary(input, ctx));
    return make(ExprUnary{op, *mark.value, Box<Expr>(std::move(operand))});
}

Result<Expr, Error> parse_unary_inner(ParseStream& input, Ctx ctx) {
    if (input.peek_punct("&")) return parse_borrow(input, ctx);
    if (input.peek_punct("*") || input.peek_punct("!") || input.peek_punct("-"))
        return parse_unary_op(input, ctx);
    TARVO_TRY(Expr atom, parse_atom(input, ctx));
    return parse_postfix(input, ctx, std::move(atom));
}

}  // namespace

Result<Expr, Error> parse_unary(ParseStream& input, Ctx ctx) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(input));
    TARVO_TRY(auto guard, input.enter());
    TARVO_TRY(Expr e, parse_unary_inner(input, ctx));
    if (!attrs.empty()) {
        attrs.insert(attrs.end(), e.attrs.begin(), e.attrs.end());
        e.attrs = std::move(attrs);
    }
    return e;
}

Result<Expr, Error> parse_postfix(ParseStream& input, Ctx ctx, Expr base) {
    (void)ctx;
    for (std::size_t links = 0;; ++links) {
        bool more = input.peek_punct("?") || (input.peek_punct(".") && !input.peek_punct("..")) ||
                    input.peek_group(Delimiter::Parenthesis) ||
                    input.peek_group(Delimiter::Bracket);
        if (more && links >= kMaxChainLength)
            return err(Error::at(input.span(), std::string(kChainMessage)));
        if (input.peek_punct("?")) {
            Punct q = parse_mark(input, "?").value();
            base = make(ExprTry{Box<Expr>(std::move(base)), q});
        } else if (input.peek_punct(".") && !input.peek_punct("..")) {
            TARVO_TRY(Expr next, parse_dot(input, std::move(base)));
            base = std::move(next);
        } else if (input.peek_group(Delimiter::Parenthesis)) {
            TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Parenthesis));
            TARVO_TRY(auto args, parse_args(g.content));
            base = make(ExprCall{Box<Expr>(std::move(base)), g.delim, std::move(args)});
        } else if (input.peek_group(Delimiter::Bracket)) {
            TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Bracket));
            TARVO_TRY(Expr index, Expr::parse(g.content));
            TARVO_TRY(Unit end, g.content.expect_end());
            (void)end;
            base =
                make(ExprIndex{Box<Expr>(std::move(base)), g.delim, Box<Expr>(std::move(index))});
        } else {
            break;
        }
    }
    return base;
}

}  // namespace tarvo::syntax::expr_detail

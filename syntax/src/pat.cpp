#include "tarvo/syntax/pat.hpp"

#include "expr_parse.hpp"
#include "tarvo/syntax/expr.hpp"

namespace tarvo::syntax {

namespace {

Result<Punct, Error> parse_mark(ParseStream& input, std::string_view mark) {
    TARVO_TRY(PunctSeq p, input.parse_punct(mark));
    return p.marks[0];
}

bool peek_vert(const ParseStream& input) {
    return input.peek_punct("|") && !input.peek_punct("||") && !input.peek_punct("|=");
}

bool peek_range_limits(const ParseStream& input) {
    return input.peek_punct("..");  // `..`, `..=` and `...` all start so
}

PunctSeq parse_range_limits(ParseStream& input) {
    if (input.peek_punct("...")) return input.parse_punct("...").value();
    if (input.peek_punct("..=")) return input.parse_punct("..=").value();
    return input.parse_punct("..").value();
}

bool peek_bound(const ParseStream& input) {
    return input.peek_lit() || input.peek_keyword("true") || input.peek_keyword("false") ||
           (input.peek_punct("-") && input.peek_lit(1)) || input.peek_punct("<") ||
           Path::peek(input);
}

// After `start` (or with none): `..=b`, `...b`, `..b` or a half-open `a..`.
Result<Pat, Error> parse_range_rest(std::optional<Box<Expr>> start, ParseStream& input) {
    PunctSeq limits = parse_range_limits(input);
    bool closed = limits.size == 3;
    std::optional<Box<Expr>> end;
    if (closed || peek_bound(input)) {
        TARVO_TRY(Expr e, parse_pattern_bound(input));
        end = Box<Expr>(std::move(e));
    }
    return Pat{{}, PatRange{std::move(start), limits, std::move(end)}};
}

Result<Punctuated<Box<Pat>>, Error> parse_pat_list(ParseStream& content) {
    return Punctuated<Box<Pat>>::parse_terminated_with(
        content, [](ParseStream& in) -> Result<Box<Pat>, Error> {
            TARVO_TRY(Pat p, Pat::parse(in));
            return Box<Pat>(std::move(p));
        });
}

Result<Pat, Error> parse_paren(ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Parenthesis));
    if (g.content.is_empty()) return Pat{{}, PatTuple{g.delim, {}}};
    TARVO_TRY(Pat first, Pat::parse(g.content));
    if (g.content.is_empty() && !first.as<PatRest>())
        return Pat{{}, PatParen{g.delim, Box<Pat>(std::move(first))}};
    PatTuple tuple{g.delim, {}};
    tuple.elems.pairs().push_back({Box<Pat>(std::move(first)), std::nullopt});
    if (g.content.is_empty()) return Pat{{}, std::move(tuple)};
    TARVO_TRY(Punct comma, parse_mark(g.content, ","));
    tuple.elems.pairs().back().sep = comma;
    TARVO_TRY(auto rest, parse_pat_list(g.content));
    for (auto& p : rest.pairs())
        tuple.elems.pairs().push_back(std::move(p));
    return Pat{{}, std::move(tuple)};
}

Result<Pat, Error> parse_slice(ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Bracket));
    TARVO_TRY(auto elems, parse_pat_list(g.content));
    return Pat{{}, PatSlice{g.delim, std::move(elems)}};
}

Result<Pat, Error> parse_reference(ParseStream& input) {
    TARVO_TRY(Punct and_token, parse_mark(input, "&"));
    std::optional<Ident> mut_token = input.eat_keyword("mut");
    TARVO_TRY(Pat inner, Pat::parse_single(input));
    return Pat{{}, PatReference{and_token, std::move(mut_token), Box<Pat>(std::move(inner))}};
}

// [ref] [mut] ident [@ subpattern]
Result<PatIdent, Error> parse_ident_pat(ParseStream& input) {
    std::optional<Ident> ref_token = input.eat_keyword("ref");
    std::optional<Ident> mut_token = input.eat_keyword("mut");
    TARVO_TRY(Ident ident, input.parse_ident());
    PatIdent pat{std::move(ref_token), std::move(mut_token), std::move(ident), std::nullopt,
                 std::nullopt};
    if (input.peek_punct("@")) {
        pat.at = parse_mark(input, "@").value();
        TARVO_TRY(Pat sub, Pat::parse_single(input));
        pat.subpat = Box<Pat>(std::move(sub));
    }
    return pat;
}

Result<Member, Error> parse_field_member(ParseStream& input) {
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

Result<FieldPat, Error> parse_field_pat(ParseStream& input, std::vector<Attribute> attrs) {
    bool named = (input.peek_ident() || input.peek_lit(LiteralKind::Integer)) &&
                 input.peek_punct(":", 1) && !input.peek_punct("::", 1);
    if (named) {
        TARVO_TRY(Member member, parse_field_member(input));
        Punct colon = parse_mark(input, ":").value();
        TARVO_TRY(Pat pat, Pat::parse(input));
        return FieldPat{std::move(attrs), std::move(member), colon, Box<Pat>(std::move(pat))};
    }
    TARVO_TRY(PatIdent ident, parse_ident_pat(input));
    return FieldPat{std::move(attrs), std::nullopt, std::nullopt,
                    Box<Pat>(Pat{{}, std::move(ident)})};
}

Result<Pat, Error> parse_struct(QPath qpath, ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Brace));
    PatStruct pat{std::move(qpath.qself), std::move(qpath.path), g.delim, {}, {}, std::nullopt};
    ParseStream& in = g.content;
    while (!in.is_empty()) {
        TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(in));
        if (in.peek_punct("..") && !in.peek_punct("..=") && !in.peek_punct("...")) {
            pat.rest_attrs = std::move(attrs);
            pat.rest = in.parse_punct("..").value();
            break;
        }
        TARVO_TRY(FieldPat field, parse_field_pat(in, std::move(attrs)));
        pat.fields.pairs().push_back({std::move(field), std::nullopt});
        if (in.is_empty()) break;
        TARVO_TRY(Punct comma, parse_mark(in, ","));
        pat.fields.pairs().back().sep = comma;
    }
    TARVO_TRY(Unit end, in.expect_end());
    (void)end;
    return Pat{{}, std::move(pat)};
}

Result<Pat, Error> parse_tuple_struct(QPath qpath, ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Parenthesis));
    TARVO_TRY(auto elems, parse_pat_list(g.content));
    return Pat{
        {},
        PatTupleStruct{std::move(qpath.qself), std::move(qpath.path), g.delim, std::move(elems)}};
}

Result<Pat, Error> parse_path_pat(ParseStream& input) {
    TARVO_TRY(QPath qpath, parse_qpath(input, PathStyle::Expr));
    if (!qpath.qself && input.peek_punct("!") && !input.peek_punct("!=")) {
        TARVO_TRY(Macro mac, Macro::parse_after_path(std::move(qpath.path), input));
        return Pat{{}, PatMacro{std::move(mac)}};
    }
    if (input.peek_group(Delimiter::Brace)) return parse_struct(std::move(qpath), input);
    if (input.peek_group(Delimiter::Parenthesis))
        return parse_tuple_struct(std::move(qpath), input);
    if (peek_range_limits(input)) {
        Expr start{{}, ExprPath{std::move(qpath.qself), std::move(qpath.path)}};
        return parse_range_rest(Box<Expr>(std::move(start)), input);
    }
    const Ident* id = qpath.qself ? nullptr : qpath.path.get_ident();
    if (id && (id->raw || !is_keyword(id->text))) {
        PatIdent pat{std::nullopt, std::nullopt, *id, std::nullopt, std::nullopt};
        if (input.peek_punct("@")) {
            pat.at = parse_mark(input, "@").value();
            TARVO_TRY(Pat sub, Pat::parse_single(input));
            pat.subpat = Box<Pat>(std::move(sub));
        }
        return Pat{{}, std::move(pat)};
    }
    return Pat{{}, PatPath{std::move(qpath.qself), std::move(qpath.path)}};
}

Result<Pat, Error> parse_lit_pat(ParseStream& input) {
    TARVO_TRY(Expr lit, parse_pattern_bound(input));
    Box<Expr> start(std::move(lit));
    if (peek_range_limits(input)) return parse_range_rest(std::move(start), input);
    return Pat{{}, PatLit{std::move(start)}};
}

Result<Pat, Error> parse_single_impl(ParseStream& input) {
    TARVO_TRY(auto guard, input.enter());
    if (input.peek_keyword("_")) return Pat{{}, PatWild{input.parse_ident_any().value()}};
    if (input.peek_punct("..=") || input.peek_punct("..."))
        return parse_range_rest(std::nullopt, input);
    if (input.peek_punct("..")) return Pat{{}, PatRest{input.parse_punct("..").value()}};
    if (input.peek_punct("&")) return parse_reference(input);
    if (input.peek_group(Delimiter::Parenthesis)) return parse_paren(input);
    if (input.peek_group(Delimiter::Bracket)) return parse_slice(input);
    if (input.peek_lit() || input.peek_keyword("true") || input.peek_keyword("false") ||
        input.peek_punct("-"))
        return parse_lit_pat(input);
    if (input.peek_keyword("ref") || input.peek_keyword("mut")) {
        TARVO_TRY(PatIdent ident, parse_ident_pat(input));
        return Pat{{}, std::move(ident)};
    }
    if (input.peek_punct("<") || Path::peek(input)) return parse_path_pat(input);
    return err(input.error("expected pattern"));
}

}  // namespace

Result<Pat, Error> Pat::parse_single(ParseStream& input) {
    return parse_single_impl(input);
}

Result<Pat, Error> Pat::parse_multi(ParseStream& input) {
    TARVO_TRY(Pat first, parse_single_impl(input));
    if (!peek_vert(input)) return first;
    PatOr alt;
    alt.cases.pairs().push_back({Box<Pat>(std::move(first)), std::nullopt});
    while (peek_vert(input)) {
        alt.cases.pairs().back().sep = parse_mark(input, "|").value();
        TARVO_TRY(Pat next, parse_single_impl(input));
        alt.cases.pairs().push_back({Box<Pat>(std::move(next)), std::nullopt});
    }
    return Pat{{}, std::move(alt)};
}

Result<Pat, Error> Pat::parse(ParseStream& input) {
    if (!peek_vert(input)) return parse_multi(input);
    Punct vert = parse_mark(input, "|").value();
    TARVO_TRY(Pat pat, parse_multi(input));
    if (auto* alt = std::get_if<PatOr>(&pat.node)) {
        alt->leading_vert = vert;
        return pat;
    }
    PatOr alt{vert, {}};
    alt.cases.pairs().push_back({Box<Pat>(std::move(pat)), std::nullopt});
    return Pat{{}, std::move(alt)};
}

void Member::to_tokens(TokenStream& out) const {
    if (const Ident* id = std::get_if<Ident>(&v)) {
        out.push(*id);
    } else {
        syntax::to_tokens(std::get<Index>(v).token, out);
    }
}

void FieldPat::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    syntax::to_tokens(member, out);
    syntax::to_tokens(colon, out);
    syntax::to_tokens(pat, out);
}

namespace {

void print(const PatIdent& p, TokenStream& out) {
    syntax::to_tokens(p.ref_token, out);
    syntax::to_tokens(p.mut_token, out);
    out.push(p.ident);
    syntax::to_tokens(p.at, out);
    syntax::to_tokens(p.subpat, out);
}
void print(const PatWild& p, TokenStream& out) {
    out.push(p.underscore);
}
void print(const PatRest& p, TokenStream& out) {
    p.dot2.to_tokens(out);
}
void print(const PatLit& p, TokenStream& out) {
    syntax::to_tokens(p.expr, out);
}
void print(const PatRange& p, TokenStream& out) {
    syntax::to_tokens(p.start, out);
    p.limits.to_tokens(out);
    syntax::to_tokens(p.end, out);
}
void print(const PatReference& p, TokenStream& out) {
    out.push(p.and_token);
    syntax::to_tokens(p.mut_token, out);
    syntax::to_tokens(p.pat, out);
}
void print(const PatTuple& p, TokenStream& out) {
    p.paren.surround(out, tokens_of(p.elems));
}
void print(const PatSlice& p, TokenStream& out) {
    p.bracket.surround(out, tokens_of(p.elems));
}
void print(const PatStruct& p, TokenStream& out) {
    syntax::to_tokens(p.qself, out);
    p.path.to_tokens(out);
    TokenStream inner;
    p.fields.to_tokens(inner);
    syntax::to_tokens(p.rest_attrs, inner);
    syntax::to_tokens(p.rest, inner);
    p.brace.surround(out, std::move(inner));
}
void print(const PatTupleStruct& p, TokenStream& out) {
    syntax::to_tokens(p.qself, out);
    p.path.to_tokens(out);
    p.paren.surround(out, tokens_of(p.elems));
}
void print(const PatPath& p, TokenStream& out) {
    syntax::to_tokens(p.qself, out);
    p.path.to_tokens(out);
}
void print(const PatOr& p, TokenStream& out) {
    syntax::to_tokens(p.leading_vert, out);
    p.cases.to_tokens(out);
}
void print(const PatMacro& p, TokenStream& out) {
    p.mac.to_tokens(out);
}
void print(const PatParen& p, TokenStream& out) {
    p.paren.surround(out, tokens_of(p.pat));
}
void print(const PatTyped& p, TokenStream& out) {
    syntax::to_tokens(p.pat, out);
    out.push(p.colon);
    syntax::to_tokens(p.ty, out);
}

}  // namespace

void Pat::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    std::visit([&out](const auto& p) { print(p, out); }, node);
}

}  // namespace tarvo::syntax

#include "tarvo/syntax/generics.hpp"

#include "expr_parse.hpp"
#include "tarvo/syntax/expr.hpp"
#include "tarvo/syntax/ty.hpp"

namespace tarvo::syntax {

namespace {

// One `>` closes a list even when the lexer joined it to what follows
// (`>>`, `>=`, `>>=`): only the first mark is taken.
Result<Punct, Error> parse_close_angle(ParseStream& input) {
    TARVO_TRY(PunctSeq gt, input.parse_punct(">"));
    return gt.marks[0];
}

Result<Punct, Error> parse_mark(ParseStream& input, std::string_view mark) {
    TARVO_TRY(PunctSeq p, input.parse_punct(mark));
    return p.marks[0];
}

// A `+` that joins bounds, not the start of `+=`.
bool peek_plus(const ParseStream& input) {
    return input.peek_punct("+") && !input.peek_punct("+=");
}

bool peek_bound_start(const ParseStream& input) {
    return input.peek_lifetime() || input.peek_punct("?") || input.peek_keyword("for") ||
           input.peek_keyword("use") || input.peek_group(Delimiter::Parenthesis) ||
           Path::peek(input);
}

// `'a + 'b`, a trailing `+` allowed.
Result<Punctuated<Lifetime, '+'>, Error> parse_lifetime_bounds(ParseStream& input) {
    Punctuated<Lifetime, '+'> bounds;
    while (input.peek_lifetime()) {
        TARVO_TRY(Lifetime lt, Lifetime::parse(input));
        bounds.pairs().push_back({std::move(lt), std::nullopt});
        if (!peek_plus(input)) break;
        bounds.pairs().back().sep = input.parse_punct("+").value().marks[0];
    }
    return bounds;
}

Result<TraitBound, Error> parse_trait_bound_inner(ParseStream& input) {
    TraitBound bound;
    if (auto q = input.eat_punct("?")) bound.question = q->marks[0];
    if (BoundLifetimes::peek(input)) {
        TARVO_TRY(BoundLifetimes lts, BoundLifetimes::parse(input));
        bound.lifetimes = std::move(lts);
    }
    TARVO_TRY(Path path, parse_path(input, PathStyle::Type));
    bound.path = std::move(path);
    return bound;
}

Result<PreciseCapture, Error> parse_precise_capture(ParseStream& input) {
    PreciseCapture capture;
    TARVO_TRY(capture.use_token, input.parse_keyword("use"));
    TARVO_TRY(capture.lt, parse_mark(input, "<"));
    while (!input.peek_punct(">")) {
        if (input.peek_lifetime()) {
            TARVO_TRY(Lifetime lt, Lifetime::parse(input));
            capture.params.pairs().push_back({std::move(lt), std::nullopt});
        } else {
            auto id = input.cursor().ident();
            if (!id || !(id.value->raw || !is_keyword(id.value->text) || id.value->text == "Self"))
                return err(input.error("expected lifetime or identifier"));
            TARVO_TRY(Ident name, input.parse_ident_any());
            capture.params.pairs().push_back({std::move(name), std::nullopt});
        }
        if (input.peek_punct(">")) break;
        TARVO_TRY(Punct comma, parse_mark(input, ","));
        capture.params.pairs().back().sep = comma;
    }
    TARVO_TRY(capture.gt, parse_close_angle(input));
    return capture;
}

Result<LifetimeParam, Error> parse_lifetime_param(ParseStream& input,
                                                  std::vector<Attribute> attrs) {
    LifetimeParam param;
    param.attrs = std::move(attrs);
    TARVO_TRY(param.lifetime, Lifetime::parse(input));
    if (input.peek_punct(":") && !input.peek_punct("::")) {
        param.colon = parse_mark(input, ":").value();
        TARVO_TRY(param.bounds, parse_lifetime_bounds(input));
    }
    return param;
}

Result<TypeParam, Error> parse_type_param(ParseStream& input, std::vector<Attribute> attrs) {
    TypeParam param;
    param.attrs = std::move(attrs);
    TARVO_TRY(param.ident, input.parse_ident());
    if (input.peek_punct(":") && !input.peek_punct("::")) {
        param.colon = parse_mark(input, ":").value();
        if (peek_bound_start(input)) {
            TARVO_TRY(param.bounds, parse_bounds(input));
        }
    }
    if (input.peek_punct("=") && !input.peek_punct("==")) {
        param.eq = parse_mark(input, "=").value();
        TARVO_TRY(Type ty, Type::parse(input));
        param.default_type = Box<Type>(std::move(ty));
    }
    return param;
}

Result<ConstParam, Error> parse_const_param(ParseStream& input, std::vector<Attribute> attrs) {
    TARVO_TRY(Ident const_token, input.parse_keyword("const"));
    TARVO_TRY(Ident ident, input.parse_ident());
    TARVO_TRY(Punct colon, parse_mark(input, ":"));
    TARVO_TRY(Type ty, Type::parse(input));
    ConstParam param{std::move(attrs),         std::move(const_token), std::move(ident), colon,
                     Box<Type>(std::move(ty)), std::nullopt,           std::nullopt};
    if (input.peek_punct("=") && !input.peek_punct("==")) {
        param.eq = parse_mark(input, "=").value();
        TARVO_TRY(Expr value, parse_const_argument(input));
        param.default_value = Box<Expr>(std::move(value));
    }
    return param;
}

}  // namespace

bool BoundLifetimes::peek(const ParseStream& input) {
    return input.peek_keyword("for") && input.peek_punct("<", 1);
}

Result<BoundLifetimes, Error> BoundLifetimes::parse(ParseStream& input) {
    BoundLifetimes b;
    TARVO_TRY(b.for_token, input.parse_keyword("for"));
    TARVO_TRY(b.lt, parse_mark(input, "<"));
    while (!input.peek_punct(">")) {
        TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(input));
        TARVO_TRY(LifetimeParam param, parse_lifetime_param(input, std::move(attrs)));
        b.lifetimes.pairs().push_back({std::move(param), std::nullopt});
        if (input.peek_punct(">")) break;
        TARVO_TRY(Punct comma, parse_mark(input, ","));
        b.lifetimes.pairs().back().sep = comma;
    }
    TARVO_TRY(b.gt, parse_close_angle(input));
    return b;
}

void BoundLifetimes::to_tokens(TokenStream& out) const {
    out.push(for_token);
    out.push(lt);
    lifetimes.to_tokens(out);
    out.push(gt);
}

void TraitBound::to_tokens(TokenStream& out) const {
    TokenStream inner;
    syntax::to_tokens(question, inner);
    syntax::to_tokens(lifetimes, inner);
    path.to_tokens(inner);
    if (paren) {
        paren->surround(out, std::move(inner));
    } else {
        out.append(std::move(inner));
    }
}

void PreciseCapture::to_tokens(TokenStream& out) const {
    out.push(use_token);
    out.push(lt);
    for (const auto& p : params.pairs()) {
        std::visit([&out](const auto& v) { syntax::to_tokens(v, out); }, p.value);
        syntax::to_tokens(p.sep, out);
    }
    out.push(gt);
}

Result<TypeParamBound, Error> TypeParamBound::parse(ParseStream& input) {
    if (input.peek_lifetime()) {
        TARVO_TRY(Lifetime lt, Lifetime::parse(input));
        return TypeParamBound{std::move(lt)};
    }
    if (input.peek_keyword("use") && input.peek_punct("<", 1)) {
        TARVO_TRY(PreciseCapture capture, parse_precise_capture(input));
        return TypeParamBound{std::move(capture)};
    }
    if (input.peek_group(Delimiter::Parenthesis)) {
        TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Parenthesis));
        TARVO_TRY(TraitBound bound, parse_trait_bound_inner(g.content));
        TARVO_TRY(Unit end, g.content.expect_end());
        (void)end;
        bound.paren = g.delim;
        return TypeParamBound{std::move(bound)};
    }
    if (!peek_bound_start(input)) return err(input.error("expected trait bound or lifetime"));
    TARVO_TRY(TraitBound bound, parse_trait_bound_inner(input));
    return TypeParamBound{std::move(bound)};
}

void TypeParamBound::to_tokens(TokenStream& out) const {
    std::visit([&out](const auto& b) { b.to_tokens(out); }, v);
}

Result<Punctuated<TypeParamBound, '+'>, Error> parse_bounds(ParseStream& input, bool allow_plus) {
    Punctuated<TypeParamBound, '+'> bounds;
    for (;;) {
        TARVO_TRY(TypeParamBound bound, TypeParamBound::parse(input));
        bounds.pairs().push_back({std::move(bound), std::nullopt});
        if (!allow_plus || !peek_plus(input)) break;
        bounds.pairs().back().sep = input.parse_punct("+").value().marks[0];
        if (!peek_bound_start(input)) break;  // a trailing `+`
    }
    return bounds;
}

void LifetimeParam::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    lifetime.to_tokens(out);
    syntax::to_tokens(colon, out);
    bounds.to_tokens(out);
}

void TypeParam::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    out.push(ident);
    syntax::to_tokens(colon, out);
    bounds.to_tokens(out);
    syntax::to_tokens(eq, out);
    syntax::to_tokens(default_type, out);
}

void ConstParam::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    out.push(const_token);
    out.push(ident);
    out.push(colon);
    syntax::to_tokens(ty, out);
    syntax::to_tokens(eq, out);
    syntax::to_tokens(default_value, out);
}

Result<GenericParam, Error> GenericParam::parse(ParseStream& input) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(input));
    if (input.peek_lifetime()) {
        TARVO_TRY(LifetimeParam p, parse_lifetime_param(input, std::move(attrs)));
        return GenericParam{std::move(p)};
    }
    if (input.peek_keyword("const")) {
        TARVO_TRY(ConstParam p, parse_const_param(input, std::move(attrs)));
        return GenericParam{std::move(p)};
    }
    if (!input.peek_ident()) return err(input.error("expected generic parameter"));
    TARVO_TRY(TypeParam p, parse_type_param(input, std::move(attrs)));
    return GenericParam{std::move(p)};
}

void GenericParam::to_tokens(TokenStream& out) const {
    std::visit([&out](const auto& p) { p.to_tokens(out); }, v);
}

Result<WherePredicate, Error> WherePredicate::parse(ParseStream& input) {
    if (input.peek_lifetime()) {
        TARVO_TRY(Lifetime lt, Lifetime::parse(input));
        TARVO_TRY(Punct colon, parse_mark(input, ":"));
        TARVO_TRY(auto bounds, parse_lifetime_bounds(input));
        return WherePredicate{PredicateLifetime{std::move(lt), colon, std::move(bounds)}};
    }
    PredicateType pred{std::nullopt, Box<Type>(Type{TypeInfer{}}), {}, {}};
    if (BoundLifetimes::peek(input)) {
        TARVO_TRY(BoundLifetimes lts, BoundLifetimes::parse(input));
        pred.lifetimes = std::move(lts);
    }
    TARVO_TRY(Type ty, Type::parse(input));
    pred.bounded_ty = Box<Type>(std::move(ty));
    if (!input.peek_punct(":") || input.peek_punct("::")) return err(input.error("expected `:`"));
    pred.colon = parse_mark(input, ":").value();
    if (peek_bound_start(input)) {
        TARVO_TRY(pred.bounds, parse_bounds(input));
    }
    return WherePredicate{std::move(pred)};
}

void WherePredicate::to_tokens(TokenStream& out) const {
    std::visit(
        [&out](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, PredicateLifetime>) {
                p.lifetime.to_tokens(out);
            } else {
                syntax::to_tokens(p.lifetimes, out);
                syntax::to_tokens(p.bounded_ty, out);
            }
            out.push(p.colon);
            p.bounds.to_tokens(out);
        },
        v);
}

Result<WhereClause, Error> WhereClause::parse(ParseStream& input) {
    WhereClause clause;
    TARVO_TRY(clause.where_token, input.parse_keyword("where"));
    while (!input.is_empty() && !input.peek_group(Delimiter::Brace) && !input.peek_punct(";") &&
           !(input.peek_punct("=") && !input.peek_punct("=="))) {
        TARVO_TRY(WherePredicate pred, WherePredicate::parse(input));
        clause.predicates.pairs().push_back({std::move(pred), std::nullopt});
        if (!input.peek_punct(",")) break;
        clause.predicates.pairs().back().sep = parse_mark(input, ",").value();
    }
    return clause;
}

void WhereClause::to_tokens(TokenStream& out) const {
    out.push(where_token);
    predicates.to_tokens(out);
}

Result<Generics, Error> Generics::parse(ParseStream& input) {
    Generics g;
    if (!input.peek_punct("<")) return g;
    g.lt = parse_mark(input, "<").value();
    while (!input.peek_punct(">")) {
        TARVO_TRY(GenericParam param, GenericParam::parse(input));
        g.params.pairs().push_back({std::move(param), std::nullopt});
        if (input.peek_punct(">")) break;
        TARVO_TRY(Punct comma, parse_mark(input, ","));
        g.params.pairs().back().sep = comma;
    }
    TARVO_TRY(g.gt, parse_close_angle(input));
    return g;
}

Result<Unit, Error> Generics::parse_where_clause(ParseStream& input) {
    if (!input.peek_keyword("where")) return Unit{};
    TARVO_TRY(WhereClause clause, WhereClause::parse(input));
    where_clause = std::move(clause);
    return Unit{};
}

void Generics::to_tokens(TokenStream& out) const {
    syntax::to_tokens(lt, out);
    params.to_tokens(out);
    syntax::to_tokens(gt, out);
}

}  // namespace tarvo::syntax

#include "tarvo/syntax/ty.hpp"

#include "tarvo/syntax/expr.hpp"

namespace tarvo::syntax {

namespace {

Result<Punct, Error> parse_mark(ParseStream& input, std::string_view mark) {
    TARVO_TRY(PunctSeq p, input.parse_punct(mark));
    return p.marks[0];
}

bool peek_plus(const ParseStream& input) {
    return input.peek_punct("+") && !input.peek_punct("+=");
}

Result<Type, Error> parse_type_impl(ParseStream& input, bool allow_plus);

// `Trait + Send` where a bare path stood: the path becomes the first bound.
Result<Type, Error> continue_trait_object(TraitBound first, ParseStream& input, bool allow_plus) {
    TypeTraitObject object;
    object.bounds.pairs().push_back({TypeParamBound{std::move(first)}, std::nullopt});
    if (allow_plus && peek_plus(input)) {
        object.bounds.pairs().back().sep = parse_mark(input, "+").value();
        if (!input.is_empty() && !input.peek_punct(",") && !input.peek_punct(">") &&
            !input.peek_punct("=") && !input.peek_group(Delimiter::Brace)) {
            TARVO_TRY(auto rest, parse_bounds(input));
            for (auto& p : rest.pairs())
                object.bounds.pairs().push_back(std::move(p));
        }
    }
    return Type{std::move(object)};
}

Result<Punctuated<Box<Type>>, Error> parse_type_list(ParseStream& content) {
    return Punctuated<Box<Type>>::parse_terminated_with(
        content, [](ParseStream& in) -> Result<Box<Type>, Error> {
            TARVO_TRY(Type t, Type::parse(in));
            return Box<Type>(std::move(t));
        });
}

Result<Type, Error> parse_paren_type(ParseStream& input, bool allow_plus) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Parenthesis));
    if (g.content.is_empty()) return Type{TypeTuple{g.delim, {}}};
    TARVO_TRY(Type first, Type::parse(g.content));
    if (g.content.is_empty()) {
        // `(Trait) + Send` is a trait object whose first bound is parenthesised.
        const TypePath* p = first.as<TypePath>();
        if (allow_plus && peek_plus(input) && p && !p->qself) {
            TraitBound bound{g.delim, std::nullopt, std::nullopt, p->path};
            return continue_trait_object(std::move(bound), input, allow_plus);
        }
        return Type{TypeParen{g.delim, Box<Type>(std::move(first))}};
    }
    TypeTuple tuple{g.delim, {}};
    tuple.elems.pairs().push_back({Box<Type>(std::move(first)), std::nullopt});
    TARVO_TRY(Punct comma, parse_mark(g.content, ","));
    tuple.elems.pairs().back().sep = comma;
    TARVO_TRY(auto rest, parse_type_list(g.content));
    for (auto& p : rest.pairs())
        tuple.elems.pairs().push_back(std::move(p));
    return Type{std::move(tuple)};
}

Result<Type, Error> parse_bracket_type(ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Bracket));
    TARVO_TRY(Type elem, Type::parse(g.content));
    if (g.content.is_empty()) return Type{TypeSlice{g.delim, Box<Type>(std::move(elem))}};
    TARVO_TRY(Punct semi, parse_mark(g.content, ";"));
    TARVO_TRY(Expr len, Expr::parse(g.content));
    TARVO_TRY(Unit end, g.content.expect_end());
    (void)end;
    return Type{TypeArray{g.delim, Box<Type>(std::move(elem)), semi, Box<Expr>(std::move(len))}};
}

Result<Type, Error> parse_pointer(ParseStream& input) {
    TARVO_TRY(Punct star, parse_mark(input, "*"));
    if (!input.peek_keyword("const") && !input.peek_keyword("mut"))
        return err(input.error("expected `mut` or `const` keyword in raw pointer type"));
    TARVO_TRY(Ident mutability, input.parse_ident_any());
    TARVO_TRY(Type elem, parse_type_no_bounds(input));
    return Type{TypePtr{star, std::move(mutability), Box<Type>(std::move(elem))}};
}

Result<Type, Error> parse_reference(ParseStream& input) {
    TARVO_TRY(Punct and_token, parse_mark(input, "&"));
    std::optional<Lifetime> lifetime;
    if (input.peek_lifetime()) lifetime = Lifetime::parse(input).value();
    std::optional<Ident> mut_token = input.eat_keyword("mut");
    TARVO_TRY(Type elem, parse_type_no_bounds(input));
    return Type{TypeReference{and_token, std::move(lifetime), std::move(mut_token),
                              Box<Type>(std::move(elem))}};
}

Result<BareFnArg, Error> parse_bare_fn_arg(ParseStream& input, std::vector<Attribute> attrs) {
    BareFnArg arg{std::move(attrs), std::nullopt, std::nullopt, Box<Type>(Type{TypeInfer{}})};
    bool named = (input.peek_ident() || input.peek_keyword("_")) && input.peek_punct(":", 1) &&
                 !input.peek_punct("::", 1);
    if (named) {
        arg.name = input.parse_ident_any().value();
        arg.colon = parse_mark(input, ":").value();
    }
    TARVO_TRY(Type ty, Type::parse(input));
    arg.ty = Box<Type>(std::move(ty));
    return arg;
}

// Whether `...` (maybe `name: ...`) comes next, the variadic tail of an extern fn.
bool peek_variadic(const ParseStream& input) {
    if (input.peek_punct("...")) return true;
    return (input.peek_ident() || input.peek_keyword("_")) && input.peek_punct(":", 1) &&
           !input.peek_punct("::", 1) && input.peek_punct("...", 2);
}

Result<Unit, Error> parse_bare_fn_inputs(ParseStream& content, TypeBareFn& fn) {
    while (!content.is_empty()) {
        TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(content));
        if (peek_variadic(content)) {
            BareVariadic v{std::move(attrs), std::nullopt, std::nullopt, {}, std::nullopt};
            if (!content.peek_punct("...")) {
                v.name = content.parse_ident_any().value();
                v.colon = parse_mark(content, ":").value();
            }
            v.dots = content.parse_punct("...").value();
            if (auto comma = content.eat_punct(",")) v.comma = comma->marks[0];
            fn.variadic = std::move(v);
            return content.expect_end();
        }
        TARVO_TRY(BareFnArg arg, parse_bare_fn_arg(content, std::move(attrs)));
        fn.inputs.pairs().push_back({std::move(arg), std::nullopt});
        if (content.is_empty()) break;
        TARVO_TRY(Punct comma, parse_mark(content, ","));
        fn.inputs.pairs().back().sep = comma;
    }
    return Unit{};
}

Result<Type, Error> parse_bare_fn(ParseStream& input, std::optional<BoundLifetimes> lifetimes) {
    TypeBareFn fn{std::move(lifetimes),
                  input.eat_keyword("unsafe"),
                  std::nullopt,
                  {},
                  {},
                  {},
                  std::nullopt,
                  {}};
    if (auto ext = input.eat_keyword("extern")) {
        Abi abi{std::move(*ext), std::nullopt};
        if (input.peek_lit_str()) abi.name = input.parse_literal().value();
        fn.abi = std::move(abi);
    }
    TARVO_TRY(fn.fn_token, input.parse_keyword("fn"));
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Parenthesis));
    fn.paren = g.delim;
    TARVO_TRY(Unit ok, parse_bare_fn_inputs(g.content, fn));
    (void)ok;
    TARVO_TRY(fn.output, ReturnType::parse_no_plus(input));
    return Type{std::move(fn)};
}

bool peek_bare_fn(const ParseStream& input) {
    return input.peek_keyword("fn") || input.peek_keyword("unsafe") || input.peek_keyword("extern");
}

Result<Type, Error> parse_for_type(ParseStream& input, bool allow_plus) {
    TARVO_TRY(BoundLifetimes lifetimes, BoundLifetimes::parse(input));
    if (peek_bare_fn(input)) return parse_bare_fn(input, std::move(lifetimes));
    TARVO_TRY(Path path, parse_path(input, PathStyle::Type));
    TraitBound bound{std::nullopt, std::nullopt, std::move(lifetimes), std::move(path)};
    return continue_trait_object(std::move(bound), input, allow_plus);
}

Result<Type, Error> parse_bounds_type(ParseStream& input, bool allow_plus, bool impl) {
    TARVO_TRY(Ident keyword, input.parse_ident_any());
    TARVO_TRY(auto bounds, parse_bounds(input, allow_plus));
    if (impl) return Type{TypeImplTrait{std::move(keyword), std::move(bounds)}};
    return Type{TypeTraitObject{std::move(keyword), std::move(bounds)}};
}

Result<Type, Error> parse_path_type(ParseStream& input, bool allow_plus) {
    TARVO_TRY(QPath qpath, parse_qpath(input, PathStyle::Type));
    if (!qpath.qself && input.peek_punct("!") && !input.peek_punct("!=")) {
        TARVO_TRY(Macro mac, Macro::parse_after_path(std::move(qpath.path), input));
        return Type{TypeMacro{std::move(mac)}};
    }
    if (!qpath.qself && allow_plus && peek_plus(input)) {
        TraitBound bound{std::nullopt, std::nullopt, std::nullopt, std::move(qpath.path)};
        return continue_trait_object(std::move(bound), input, allow_plus);
    }
    return Type{TypePath{std::move(qpath.qself), std::move(qpath.path)}};
}

Result<Type, Error> parse_type_impl(ParseStream& input, bool allow_plus) {
    TARVO_TRY(auto guard, input.enter());
    if (input.peek_group(Delimiter::None)) {
        TARVO_TRY(GroupContent g, input.parse_group(Delimiter::None));
        TARVO_TRY(Type elem, Type::parse(g.content));
        TARVO_TRY(Unit end, g.content.expect_end());
        (void)end;
        return Type{TypeGroup{g.delim, Box<Type>(std::move(elem))}};
    }
    if (input.peek_group(Delimiter::Parenthesis)) return parse_paren_type(input, allow_plus);
    if (input.peek_group(Delimiter::Bracket)) return parse_bracket_type(input);
    if (input.peek_punct("!") && !input.peek_punct("!="))
        return Type{TypeNever{parse_mark(input, "!").value()}};
    if (input.peek_punct("*")) return parse_pointer(input);
    if (input.peek_punct("&")) return parse_reference(input);
    if (input.peek_keyword("_")) return Type{TypeInfer{input.parse_ident_any().value()}};
    if (input.peek_keyword("impl")) return parse_bounds_type(input, allow_plus, true);
    if (input.peek_keyword("dyn")) return parse_bounds_type(input, allow_plus, false);
    if (BoundLifetimes::peek(input)) return parse_for_type(input, allow_plus);
    if (peek_bare_fn(input)) return parse_bare_fn(input, std::nullopt);
    if (input.peek_punct("?") || input.peek_lifetime()) {
        // A bare trait object that starts with `?Trait` or a lifetime.
        TARVO_TRY(auto bounds, parse_bounds(input, allow_plus));
        return Type{TypeTraitObject{std::nullopt, std::move(bounds)}};
    }
    if (input.peek_punct("<") || Path::peek(input)) return parse_path_type(input, allow_plus);
    return err(input.error("expected type"));
}

}  // namespace

Result<Type, Error> Type::parse(ParseStream& input) {
    return parse_type_impl(input, true);
}

Result<Type, Error> parse_type_no_bounds(ParseStream& input) {
    return parse_type_impl(input, false);
}

Result<ReturnType, Error> ReturnType::parse(ParseStream& input) {
    if (!input.peek_punct("->")) return ReturnType{};
    PunctSeq arrow = input.parse_punct("->").value();
    TARVO_TRY(Type ty, Type::parse(input));
    return ReturnType{arrow, Box<Type>(std::move(ty))};
}

Result<ReturnType, Error> ReturnType::parse_no_plus(ParseStream& input) {
    if (!input.peek_punct("->")) return ReturnType{};
    PunctSeq arrow = input.parse_punct("->").value();
    TARVO_TRY(Type ty, parse_type_no_bounds(input));
    return ReturnType{arrow, Box<Type>(std::move(ty))};
}

void ReturnType::to_tokens(TokenStream& out) const {
    syntax::to_tokens(arrow, out);
    syntax::to_tokens(ty, out);
}

void BareFnArg::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    syntax::to_tokens(name, out);
    syntax::to_tokens(colon, out);
    syntax::to_tokens(ty, out);
}

void BareVariadic::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    syntax::to_tokens(name, out);
    syntax::to_tokens(colon, out);
    dots.to_tokens(out);
    syntax::to_tokens(comma, out);
}

void Abi::to_tokens(TokenStream& out) const {
    out.push(extern_token);
    syntax::to_tokens(name, out);
}

namespace {

void print(const TypeArray& t, TokenStream& out) {
    TokenStream inner;
    syntax::to_tokens(t.elem, inner);
    inner.push(t.semi);
    syntax::to_tokens(t.len, inner);
    t.bracket.surround(out, std::move(inner));
}
void print(const TypeBareFn& t, TokenStream& out) {
    syntax::to_tokens(t.lifetimes, out);
    syntax::to_tokens(t.unsafe_token, out);
    syntax::to_tokens(t.abi, out);
    out.push(t.fn_token);
    TokenStream inner;
    t.inputs.to_tokens(inner);
    syntax::to_tokens(t.variadic, inner);
    t.paren.surround(out, std::move(inner));
    t.output.to_tokens(out);
}
void print(const TypeGroup& t, TokenStream& out) {
    t.group.surround(out, tokens_of(t.elem));
}
void print(const TypeImplTrait& t, TokenStream& out) {
    out.push(t.impl_token);
    t.bounds.to_tokens(out);
}
void print(const TypeInfer& t, TokenStream& out) {
    out.push(t.underscore);
}
void print(const TypeMacro& t, TokenStream& out) {
    t.mac.to_tokens(out);
}
void print(const TypeNever& t, TokenStream& out) {
    out.push(t.bang);
}
void print(const TypeParen& t, TokenStream& out) {
    t.paren.surround(out, tokens_of(t.elem));
}
void print(const TypePath& t, TokenStream& out) {
    syntax::to_tokens(t.qself, out);
    t.path.to_tokens(out);
}
void print(const TypePtr& t, TokenStream& out) {
    out.push(t.star);
    out.push(t.mutability);
    syntax::to_tokens(t.elem, out);
}
void print(const TypeReference& t, TokenStream& out) {
    out.push(t.and_token);
    syntax::to_tokens(t.lifetime, out);
    syntax::to_tokens(t.mut_token, out);
    syntax::to_tokens(t.elem, out);
}
void print(const TypeSlice& t, TokenStream& out) {
    t.bracket.surround(out, tokens_of(t.elem));
}
void print(const TypeTraitObject& t, TokenStream& out) {
    syntax::to_tokens(t.dyn_token, out);
    t.bounds.to_tokens(out);
}
void print(const TypeTuple& t, TokenStream& out) {
    t.paren.surround(out, tokens_of(t.elems));
}

}  // namespace

void Type::to_tokens(TokenStream& out) const {
    std::visit([&out](const auto& t) { print(t, out); }, node);
}

}  // namespace tarvo::syntax

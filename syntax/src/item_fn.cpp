// Function items: signature, parameters and a body whose leading inner
// attributes join the function's attribute list.
#include "item_parse.hpp"
#include "tarvo/syntax/item.hpp"

namespace tarvo::syntax {

namespace {

// `self` as the receiver, not the start of a path `self::x`.
bool peek_self(const ParseStream& in, std::size_t n) {
    return in.peek_keyword("self", n) && !in.peek_punct("::", n + 1);
}

// Receiver shapes: self, mut self, &self, &mut self, &'a self, &'a mut self.
bool peek_receiver(const ParseStream& in) {
    if (peek_self(in, 0)) return true;
    if (in.peek_keyword("mut")) return peek_self(in, 1);
    if (!in.peek_punct("&") || in.peek_punct("&&")) return false;
    std::size_t n = in.peek_lifetime(1) ? 2 : 1;
    if (in.peek_keyword("mut", n)) ++n;
    return peek_self(in, n);
}

Result<Receiver, Error> parse_receiver(ParseStream& in, std::vector<Attribute> attrs) {
    Receiver r;
    r.attrs = std::move(attrs);
    if (auto amp = in.eat_punct("&")) {
        r.and_token = amp->marks[0];
        if (in.peek_lifetime()) r.lifetime = Lifetime::parse(in).value();
    }
    r.mut_token = in.eat_keyword("mut");
    TARVO_TRY(Ident self, in.parse_keyword("self"));
    r.self_token = std::move(self);
    if (in.peek_punct(":") && !in.peek_punct("::")) {
        r.colon = in.parse_punct(":").value().marks[0];
        TARVO_TRY(Type ty, Type::parse(in));
        r.ty = Box<Type>(std::move(ty));
    }
    return r;
}

Result<FnVariadic, Error> parse_variadic(ParseStream& in, std::vector<Attribute> attrs,
                                         std::optional<Box<Pat>> pat, std::optional<Punct> colon) {
    TARVO_TRY(PunctSeq dots, in.parse_punct("..."));
    FnVariadic v{std::move(attrs), std::move(pat), colon, dots, std::nullopt};
    if (auto comma = in.eat_punct(",")) v.comma = comma->marks[0];
    if (!in.is_empty()) return err(in.error("expected `)`: `...` must be the last parameter"));
    return v;
}

struct Params {
    Punctuated<FnArg> inputs;
    std::optional<FnVariadic> variadic;
};

void add_input(Params& params, FnArg arg) {
    auto& pairs = params.inputs.pairs();
    pairs.emplace_back();
    pairs.back().value = std::move(arg);
}

// One parameter, or the variadic that ends the list.
Result<Unit, Error> parse_param(ParseStream& in, Params& params) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(in));
    if (in.peek_punct("...")) {
        TARVO_TRY(FnVariadic v, parse_variadic(in, std::move(attrs), std::nullopt, std::nullopt));
        params.variadic = std::move(v);
        return Unit{};
    }
    if (peek_receiver(in)) {
        TARVO_TRY(Receiver r, parse_receiver(in, std::move(attrs)));
        add_input(params, FnArg{std::move(r)});
        return Unit{};
    }
    TARVO_TRY(Pat pat, Pat::parse_single(in));
    TARVO_TRY(PunctSeq colon, in.parse_punct(":"));
    if (in.peek_punct("...")) {
        TARVO_TRY(FnVariadic v,
                  parse_variadic(in, std::move(attrs), Box<Pat>(std::move(pat)), colon.marks[0]));
        params.variadic = std::move(v);
        return Unit{};
    }
    TARVO_TRY(Type ty, Type::parse(in));
    add_input(params, FnArg{PatType{std::move(attrs), Box<Pat>(std::move(pat)), colon.marks[0],
                                    Box<Type>(std::move(ty))}});
    return Unit{};
}

Result<Params, Error> parse_params(ParseStream& in) {
    Params params;
    while (!in.is_empty() && !params.variadic) {
        TARVO_TRY(Unit u, parse_param(in, params));
        (void)u;
        if (params.variadic || in.is_empty()) break;
        TARVO_TRY(PunctSeq comma, in.parse_punct(","));
        params.inputs.pairs().back().sep = comma.marks[0];
    }
    return params;
}

}  // namespace

void Receiver::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    syntax::to_tokens(and_token, out);
    syntax::to_tokens(lifetime, out);
    syntax::to_tokens(mut_token, out);
    out.push(self_token);
    syntax::to_tokens(colon, out);
    syntax::to_tokens(ty, out);
}

void PatType::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    syntax::to_tokens(pat, out);
    out.push(colon);
    syntax::to_tokens(ty, out);
}

void FnArg::to_tokens(TokenStream& out) const {
    std::visit([&out](const auto& a) { a.to_tokens(out); }, v);
}

void FnVariadic::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    syntax::to_tokens(pat, out);
    syntax::to_tokens(colon, out);
    dots.to_tokens(out);
    syntax::to_tokens(comma, out);
}

bool Signature::peek(const ParseStream& in) {
    std::size_t n = 0;
    for (const char* q : {"const", "async", "unsafe", "safe"})
        if (in.peek_keyword(q, n)) ++n;
    if (in.peek_keyword("extern", n)) {
        ++n;
        if (in.peek_lit(n)) ++n;
    }
    return in.peek_keyword("fn", n);
}

Result<Signature, Error> Signature::parse(ParseStream& in) {
    Signature sig;
    sig.constness = in.eat_keyword("const");
    sig.asyncness = in.eat_keyword("async");
    sig.unsafety = in.eat_keyword("unsafe");
    if (!sig.unsafety) sig.unsafety = in.eat_keyword("safe");
    if (auto ext = in.eat_keyword("extern")) {
        sig.abi = Abi{std::move(*ext), std::nullopt};
        if (in.peek_lit_str()) sig.abi->name = in.parse_literal().value();
    }
    TARVO_TRY(Ident fn, in.parse_keyword("fn"));
    sig.fn_token = std::move(fn);
    TARVO_TRY(Ident name, in.parse_ident());
    sig.ident = std::move(name);
    TARVO_TRY(Generics generics, Generics::parse(in));
    sig.generics = std::move(generics);
    TARVO_TRY(GroupContent args, in.parse_group(Delimiter::Parenthesis));
    sig.paren = args.delim;
    TARVO_TRY(Params params, parse_params(args.content));
    sig.inputs = std::move(params.inputs);
    sig.variadic = std::move(params.variadic);
    TARVO_TRY(ReturnType output, ReturnType::parse(in));
    sig.output = std::move(output);
    TARVO_TRY(Unit where, sig.generics.parse_where_clause(in));
    (void)where;
    return sig;
}

const Receiver* Signature::receiver() const {
    return inputs.empty() ? nullptr : inputs[0].receiver();
}

void Signature::to_tokens(TokenStream& out) const {
    syntax::to_tokens(constness, out);
    syntax::to_tokens(asyncness, out);
    syntax::to_tokens(unsafety, out);
    syntax::to_tokens(abi, out);
    out.push(fn_token);
    out.push(ident);
    generics.to_tokens(out);
    TokenStream args = tokens_of(inputs);
    syntax::to_tokens(variadic, args);
    paren.surround(out, std::move(args));
    output.to_tokens(out);
    syntax::to_tokens(generics.where_clause, out);
}

Result<ItemFn, Error> detail::parse_fn_body(ParseStream& in, std::vector<Attribute> attrs,
                                            Visibility vis, std::optional<Ident> defaultness,
                                            Signature sig) {
    TARVO_TRY(GroupContent body, in.parse_group(Delimiter::Brace));
    ItemFn f{std::move(attrs), std::move(vis), std::move(defaultness),
             std::move(sig),   body.delim,     {}};
    TARVO_TRY(std::vector<Attribute> inner, Attribute::parse_inner(body.content));
    for (auto& a : inner)
        f.attrs.push_back(std::move(a));
    TARVO_TRY(std::vector<Stmt> stmts, parse_stmts(body.content));
    f.stmts = std::move(stmts);
    return f;
}

Result<ItemFn, Error> ItemFn::parse(ParseStream& in) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(in));
    TARVO_TRY(Visibility vis, Visibility::parse(in));
    std::optional<Ident> defaultness;
    if (in.peek_keyword("default") && !in.peek_punct("!", 1))
        defaultness = in.eat_keyword("default");
    TARVO_TRY(Signature sig, Signature::parse(in));
    return detail::parse_fn_body(in, std::move(attrs), std::move(vis), std::move(defaultness),
                                 std::move(sig));
}

void print_attrs(const std::vector<Attribute>& attrs, AttrStyle style, TokenStream& out) {
    for (const auto& a : attrs)
        if (a.style() == style) a.to_tokens(out);
}

void ItemFn::to_tokens(TokenStream& out) const {
    print_attrs(attrs, AttrStyle::Outer, out);
    vis.to_tokens(out);
    syntax::to_tokens(defaultness, out);
    sig.to_tokens(out);
    TokenStream body;
    print_attrs(attrs, AttrStyle::Inner, body);
    syntax::to_tokens(stmts, body);
    brace.surround(out, std::move(body));
}

}  // namespace tarvo::syntax

// Function items: signature, parameters and a body whose leading inner
// attributes join the function's attribute list.
#include "item_parse.hpp"
#include "opaque.hpp"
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
        r.ty = opaque::take_param_type(in);
        if (r.ty.is_empty()) return err(in.error("expected type"));
    }
    return r;
}

Result<FnVariadic, Error> parse_variadic(ParseStream& in, std::vector<Attribute> attrs,
                                         TokenStream pat) {
    TARVO_TRY(PunctSeq dots, in.parse_punct("..."));
    FnVariadic v{std::move(attrs), std::move(pat), dots, std::nullopt};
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
        TARVO_TRY(FnVariadic v, parse_variadic(in, std::move(attrs), {}));
        params.variadic = std::move(v);
        return Unit{};
    }
    if (peek_receiver(in)) {
        TARVO_TRY(Receiver r, parse_receiver(in, std::move(attrs)));
        add_input(params, FnArg{std::move(r)});
        return Unit{};
    }
    PatType p;
    p.attrs = std::move(attrs);
    p.pat = opaque::take_param_pattern(in);
    if (p.pat.is_empty()) return err(in.error("expected pattern"));
    TARVO_TRY(PunctSeq colon, in.parse_punct(":"));
    if (in.peek_punct("...")) {
        TokenStream named = std::move(p.pat);
        colon.to_tokens(named);
        TARVO_TRY(FnVariadic v, parse_variadic(in, std::move(p.attrs), std::move(named)));
        params.variadic = std::move(v);
        return Unit{};
    }
    p.colon = colon.marks[0];
    p.ty = opaque::take_param_type(in);
    if (p.ty.is_empty()) return err(in.error("expected type"));
    add_input(params, FnArg{std::move(p)});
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
    out.append(ty);
}

void PatType::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    out.append(pat);
    out.push(colon);
    out.append(ty);
}

void FnArg::to_tokens(TokenStream& out) const {
    std::visit([&out](const auto& a) { a.to_tokens(out); }, v);
}

void FnVariadic::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    out.append(pat);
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
    if ((sig.extern_token = in.eat_keyword("extern"))) {
        if (in.peek_lit_str()) sig.abi = in.parse_literal().value();
    }
    TARVO_TRY(Ident fn, in.parse_keyword("fn"));
    sig.fn_token = std::move(fn);
    TARVO_TRY(Ident name, in.parse_ident());
    sig.ident = std::move(name);
    TARVO_TRY(TokenStream generics, opaque::take_generics(in));
    sig.generics = std::move(generics);
    TARVO_TRY(GroupContent args, in.parse_group(Delimiter::Parenthesis));
    sig.paren = args.delim;
    TARVO_TRY(Params params, parse_params(args.content));
    sig.inputs = std::move(params.inputs);
    sig.variadic = std::move(params.variadic);
    if (auto arrow = in.eat_punct("->")) {
        sig.arrow = arrow;
        sig.output = opaque::take_return_type(in);
        if (sig.output.is_empty()) return err(in.error("expected type"));
    }
    if (in.peek_keyword("where")) sig.where_clause = opaque::take_where_clause(in);
    return sig;
}

const Receiver* Signature::receiver() const {
    return inputs.empty() ? nullptr : inputs[0].receiver();
}

void Signature::to_tokens(TokenStream& out) const {
    syntax::to_tokens(constness, out);
    syntax::to_tokens(asyncness, out);
    syntax::to_tokens(unsafety, out);
    syntax::to_tokens(extern_token, out);
    syntax::to_tokens(abi, out);
    out.push(fn_token);
    out.push(ident);
    out.append(generics);
    TokenStream args = tokens_of(inputs);
    syntax::to_tokens(variadic, args);
    paren.surround(out, std::move(args));
    syntax::to_tokens(arrow, out);
    out.append(output);
    out.append(where_clause);
}

Result<ItemFn, Error> detail::parse_fn_body(ParseStream& in, std::vector<Attribute> attrs,
                                            Visibility vis, std::optional<Ident> defaultness,
                                            Signature sig) {
    TARVO_TRY(GroupContent body, in.parse_group(Delimiter::Brace));
    ItemFn f{std::move(attrs), std::move(vis), std::move(defaultness), std::move(sig), body.delim, {}};
    TARVO_TRY(std::vector<Attribute> inner, Attribute::parse_inner(body.content));
    for (auto& a : inner) f.attrs.push_back(std::move(a));
    f.stmts = body.content.take_rest();
    return f;
}

Result<ItemFn, Error> ItemFn::parse(ParseStream& in) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(in));
    TARVO_TRY(Visibility vis, Visibility::parse(in));
    std::optional<Ident> defaultness;
    if (in.peek_keyword("default") && !in.peek_punct("!", 1)) defaultness = in.eat_keyword("default");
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
    body.append(stmts);
    brace.surround(out, std::move(body));
}

}  // namespace tarvo::syntax

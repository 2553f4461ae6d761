// Function items: signature, parameters and a body whose leading inner
// attributes join the function's attribute list.
#include "grammar_internal.hpp"
#include "item_parse.hpp"
#include "opaque.hpp"
#include "tarvo/syntax/item.hpp"

namespace tarvo::syntax {

namespace {

// `self` as the receiver, not the start of a path `self::x`.
bool fn_peek_self(const ParseStream& in, std::size_t n) {
    return in.peek_keyword("self", n) && !in.peek_punct("::", n + 1);
}

// Receiver shapes: self, mut self, &self, &mut self, &'a self, &'a mut self.
bool fn_peek_receiver(const ParseStream& in) {
    if (fn_peek_self(in, 0)) return true;
    if (in.peek_keyword("mut")) return fn_peek_self(in, 1);
    if (!in.peek_punct("&") || in.peek_punct("&&")) return false;
    std::size_t n = in.peek_lifetime(1) ? 2 : 1;
    if (in.peek_keyword("mut", n)) ++n;
    return fn_peek_self(in, n);
}

grammar::Check fn_receiver(ParseStream& in) {
    if (in.skip_punct("&")) {
        if (in.peek_lifetime()) (void)grammar::lifetime(in);
    }
    in.skip_keyword("mut");
    TARVO_TRY_UNIT(in.check_keyword("self"));
    if (in.peek_punct(":") && !in.peek_punct("::")) {
        in.skip_punct(":");
        TARVO_TRY_UNIT(grammar::type(in));
    }
    return Unit{};
}

// `...` after an optional `name:`, the last of the parameters.
grammar::Check fn_variadic(ParseStream& in) {
    TARVO_TRY_UNIT(grammar::mark(in, "..."));
    in.skip_punct(",");
    if (!in.is_empty()) return in.fail("expected `)`: `...` must be the last parameter");
    return Unit{};
}

// One parameter, or the variadic that ends the list (*variadic).
grammar::Check fn_param(ParseStream& in, bool* variadic) {
    TARVO_TRY_UNIT(grammar::outer_attrs(in));
    if (in.peek_punct("...")) {
        *variadic = true;
        return fn_variadic(in);
    }
    if (fn_peek_receiver(in)) return fn_receiver(in);
    TreeMark m = in.mark();
    TARVO_TRY_UNIT(grammar::pat_single(in));
    TARVO_TRY_UNIT(grammar::mark(in, ":"));
    if (in.peek_punct("...")) {
        *variadic = true;
        return fn_variadic(in);
    }
    TARVO_TRY_UNIT(grammar::type(in));
    in.finish(NodeKind::PatTyped, m);
    return Unit{};
}

grammar::Check fn_params(ParseStream& in) {
    bool variadic = false;
    while (!in.is_empty() && !variadic) {
        TARVO_TRY_UNIT(fn_param(in, &variadic));
        if (variadic || in.is_empty()) break;
        TARVO_TRY_UNIT(grammar::mark(in, ","));
    }
    return Unit{};
}

}  // namespace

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
    Cursor begin = in.cursor();
    Signature sig;
    in.skip_keyword("const");
    in.skip_keyword("async");
    if (!in.skip_keyword("unsafe")) in.skip_keyword("safe");
    if (in.skip_keyword("extern")) {
        if (in.peek_lit_str()) (void)in.parse_literal();
    }
    if (!in.check_keyword("fn")) return err(in.take_error());
    TARVO_TRY_UNIT(in.parse_ident_into(sig.ident));
    if (in.skips_bodies()) {
        // Delimited only: up to the parameters, then up to the body or `;`.
        (void)opaque::take_until(in, opaque::Angles::Track, [](const ParseStream& s) {
            return s.peek_group(Delimiter::Parenthesis);
        });
        TARVO_TRY_UNIT(in.parse_group(Delimiter::Parenthesis));
        sig.output = in.peek_punct("->");
        (void)opaque::take_until(in, opaque::Angles::Track, [](const ParseStream& s) {
            return s.peek_group(Delimiter::Brace) || s.peek_punct(";");
        });
        sig.tokens = in.tokens_since(begin);
        return sig;
    }
    GroupContent args;
    if (!grammar::generics(in) || !in.check_group(Delimiter::Parenthesis, args) ||
        !fn_params(args.content) || !grammar::return_type(in, &sig.output) ||
        !grammar::where_clause(in))
        return err(in.take_error());
    sig.tokens = in.tokens_since(begin);
    return sig;
}

Result<ItemFn, Error> detail::parse_fn_body(ParseStream& in, std::vector<Attribute> attrs,
                                            Visibility vis, std::optional<Ident> defaultness,
                                            Signature sig) {
    TARVO_TRY(GroupContent body, in.parse_group(Delimiter::Brace));
    ItemFn f(std::move(attrs), std::move(vis), std::move(defaultness), std::move(sig));
    f.brace = body.delim;
    TARVO_TRY_UNIT(Attribute::parse_inner_into(body.content, f.attrs));
    if (body.content.skips_bodies()) return f;
    Cursor begin = body.content.cursor();
    if (!grammar::stmts(body.content)) return err(body.content.take_error());
    f.stmts = body.content.tokens_since(begin);
    return f;
}

Result<ItemFn, Error> ItemFn::parse(ParseStream& in) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(in));
    TARVO_TRY(Visibility vis, Visibility::parse(in));
    std::optional<Ident> defaultness;
    if (in.peek_keyword("default") && !in.peek_punct("!", 1)) in.take_ident(defaultness);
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

// Function items: signature, parameters and a body whose leading inner
// attributes join the function's attribute list.
#include "grammar_internal.hpp"
#include "node_parse.hpp"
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
    // Tokens are only looked at here and the stream does not move, so fn_param can still read the
    // same tokens as a pattern when the answer is no.
    if (fn_peek_self(in, 0)) return true;
    if (in.peek_keyword("mut")) return fn_peek_self(in, 1);
    // A double `&&` is turned away because every shape listed above has at most one reference mark
    // before `self`.
    if (!in.peek_punct('&') || in.peek_punct("&&")) return false;
    // n is the index of the token after `&` and an optional lifetime. For `&'a mut self` the
    // lifetime at 1 gives n = 2, `mut` at 2 moves it to 3, and `self` is looked for at 3.
    std::size_t n = in.peek_lifetime(1) ? 2 : 1;
    if (in.peek_keyword("mut", n)) ++n;
    return fn_peek_self(in, n);
}

// fn_param calls this only after fn_peek_receiver has matched, so the optional parts are skipped
// without a check of their own and `self` is the one required word.
grammar::Check fn_receiver(ParseStream& in) {
    if (in.skip_punct('&')) {
        if (in.peek_lifetime()) (void)grammar::lifetime(in);
    }
    in.skip_keyword("mut");
    TARVO_TRY_UNIT(in.check_keyword("self"));
    // A receiver may carry a type, as in `self: Box<Self>`. A `::` must not pass for that colon.
    if (grammar::peek_single(in, ":", "::")) {
        in.skip_punct(':');
        TARVO_TRY_UNIT(grammar::type(in));
    }
    return Unit{};
}

// `...` after an optional `name:`, the last of the parameters.
grammar::Check fn_variadic(ParseStream& in) {
    TARVO_TRY_UNIT(grammar::mark(in, "..."));
    // One trailing comma may follow the `...`; whatever else is left in the group is an error.
    in.skip_punct(',');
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
    // The receiver is tried before the pattern because it may stand without the `: Type` that the
    // path below requires.
    if (fn_peek_receiver(in)) return fn_receiver(in);
    // The mark is taken after the attributes, so the PatTyped node runs from the pattern through
    // the type and leaves them out.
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
    // Emptiness is tested both before and after a parameter, so `()`, `(a: T)` and `(a: T,)` all
    // pass, while two parameters without a comma between them fail at the mark.
    while (!in.is_empty() && !variadic) {
        TARVO_TRY_UNIT(fn_param(in, &variadic));
        if (variadic || in.is_empty()) break;
        TARVO_TRY_UNIT(grammar::mark(in, ","));
    }
    return Unit{};
}

}  // namespace

Check detail::signature_into(ParseStream& in, Signature& sig) {
    // Taken before the qualifiers, so that sig.tokens covers the signature from `const` up to the
    // body or `;`.
    Cursor begin = in.cursor();
    in.skip_keyword("const");
    in.skip_keyword("async");
    if (!in.skip_keyword("unsafe")) in.skip_keyword("safe");
    if (in.skip_keyword("extern")) {
        if (in.peek_lit_str()) grammar::skip_lit(in);
    }
    TARVO_TRY_UNIT(in.check_keyword("fn"));
    // check_ident is called only when no identifier is there, to produce the error.
    if (!in.peek_ident()) return in.check_ident();
    in.take_ident(sig.ident);
    if (in.skips_bodies()) {
        // Delimited only: up to the parameters, then up to the body or `;`.
        (void)opaque::take_until(in, opaque::Angles::Track, [](const ParseStream& s) {
            return s.peek_group(Delimiter::Parenthesis);
        });
        GroupContent params;
        TARVO_TRY_UNIT(in.check_group(Delimiter::Parenthesis, params));
        // In this mode the output only records that an arrow follows; the type itself is passed
        // over unparsed with the rest of the signature.
        sig.output = in.peek_punct("->");
        (void)opaque::take_until(in, opaque::Angles::Track, opaque::at_body_or_semi);
        sig.tokens = in.tokens_since(begin);
        return Unit{};
    }
    TARVO_TRY_UNIT(grammar::generics(in));
    GroupContent args;
    TARVO_TRY_UNIT(in.check_group(Delimiter::Parenthesis, args));
    // The parameters are read from the group's own stream, so running out of input there means the
    // closing parenthesis.
    TARVO_TRY_UNIT(fn_params(args.content));
    TARVO_TRY_UNIT(grammar::return_type(in, &sig.output));
    TARVO_TRY_UNIT(grammar::where_clause(in));
    sig.tokens = in.tokens_since(begin);
    return Unit{};
}

Check detail::fn_body_into(ParseStream& in, ItemFn& f) {
    GroupContent body;
    TARVO_TRY_UNIT(in.check_group(Delimiter::Brace, body));
    f.brace = body.delim;
    TARVO_TRY_UNIT(attrs_into(body.content, AttrStyle::Inner, f.attrs));
    // The inner attributes are kept even when bodies are skipped; only the statements stay unread
    // and f.stmts is left as it was.
    if (body.content.skips_bodies()) return Unit{};
    // Starts after the inner attributes, which to_tokens prints from attrs; including them here
    // would print them twice.
    Cursor begin = body.content.cursor();
    TARVO_TRY_UNIT(grammar::stmts(body.content));
    f.stmts = body.content.tokens_since(begin);
    return Unit{};
}

// Each step runs only if the one before it succeeded, and the error of the failed step is then
// taken from the stream.
Result<ItemFn, Error> ItemFn::parse(ParseStream& in) {
    ItemFn f;
    bool ok = detail::attrs_into(in, AttrStyle::Outer, f.attrs) && detail::vis_into(in, f.vis);
    // `default` followed by `!` is a macro call and not a qualifier, so it is left in place.
    if (ok && in.peek_keyword("default") && !in.peek_punct('!', 1)) in.take_ident(f.defaultness);
    ok = ok && detail::signature_into(in, f.sig) && detail::fn_body_into(in, f);
    if (!ok) return err(in.take_error());
    return f;
}

void print_attrs(const std::vector<Attribute>& attrs, AttrStyle style, TokenStream& out) {
    for (const auto& a : attrs)
        if (a.style() == style) a.to_tokens(out);
}

// Outer and inner attributes share one list, so the style decides whether each is printed before
// the function or at the start of its body.
void ItemFn::to_tokens(TokenStream& out) const {
    print_attrs(attrs, AttrStyle::Outer, out);
    vis.to_tokens(out);
    detail::push_ident(out, defaultness);
    sig.to_tokens(out);
    TokenStream body;
    print_attrs(attrs, AttrStyle::Inner, body);
    body.append(stmts);
    brace.surround(out, std::move(body));
}

}  // namespace tarvo::syntax

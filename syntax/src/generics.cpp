// Generic parameters, bounds, `for<'a>` and where clauses.
#include "grammar_internal.hpp"

namespace tarvo::syntax::grammar {

namespace {

// A `+` that joins bounds, not the start of `+=`.
bool peek_bound_plus(const ParseStream& input) {
    return peek_single(input, "+", "+=");
}

// Callers look here first to accept an empty list (`T:`) or a trailing `+`, because `bound` itself
// fails when nothing starts.
bool peek_bound_start(const ParseStream& input) {
    return input.peek_lifetime() || input.peek_punct('?') || input.peek_keyword("for") ||
           input.peek_keyword("use") || input.peek_group(Delimiter::Parenthesis) ||
           peek_path(input);
}

// `'a + 'b`, a trailing `+` allowed.
Check lifetime_bounds(ParseStream& input) {
    // No lifetime at all is fine, as in `'a:`. In `'a + T` the `+` is taken and the loop ends at
    // `T`, which is left to the caller.
    while (input.peek_lifetime()) {
        TARVO_TRY_UNIT(lifetime(input));
        if (!peek_bound_plus(input)) break;
        input.skip_punct('+');
    }
    return Unit{};
}

Check trait_bound_inner(ParseStream& input) {
    // The `?` is optional, so the result of the skip is ignored.
    input.skip_punct('?');
    if (peek_bound_lifetimes(input)) TARVO_TRY_UNIT(bound_lifetimes(input));
    return path(input, PathStyle::Type);
}

// `use<'a, T, Self>`.
Check precise_capture(ParseStream& input) {
    TARVO_TRY_UNIT(input.check_keyword("use"));
    TARVO_TRY_UNIT(mark(input, "<"));
    while (!input.peek_punct('>')) {
        if (input.peek_lifetime()) {
            TARVO_TRY_UNIT(lifetime(input));
        } else {
            auto id = input.cursor().ident();
            // A raw identifier, a word that is no keyword, and `Self` pass; other keywords, as in
            // `use<fn>`, fail. The failure also ends the loop when the input runs out before the
            // `>`.
            if (!id || !(id.value->raw || !is_keyword(id.value->text) || id.value->text == "Self"))
                return input.fail("expected lifetime or identifier");
            input.skip_ident();
        }
        if (input.peek_punct('>')) break;
        TARVO_TRY_UNIT(mark(input, ","));
    }
    // One `>` closes the list even when the lexer joined it to what follows.
    return mark(input, ">");
}

Check bound(ParseStream& input) {
    if (input.peek_lifetime()) return lifetime(input);
    if (input.peek_keyword("use") && input.peek_punct('<', 1)) return precise_capture(input);
    if (input.peek_group(Delimiter::Parenthesis)) {
        GroupContent g;
        TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
        // The group holds exactly one trait bound: `(?Sized)` passes, while `(A + B)` fails at
        // `check_end`. A lifetime is not accepted inside, since `bound` is not called again.
        TARVO_TRY_UNIT(trait_bound_inner(g.content));
        return g.content.check_end();
    }
    if (!peek_bound_start(input)) return input.fail("expected trait bound or lifetime");
    return trait_bound_inner(input);
}

Check lifetime_param(ParseStream& input) {
    TARVO_TRY_UNIT(lifetime(input));
    if (peek_single(input, ":", "::")) {
        input.skip_punct(':');
        TARVO_TRY_UNIT(lifetime_bounds(input));
    }
    return Unit{};
}

Check type_param(ParseStream& input) {
    TARVO_TRY_UNIT(input.check_ident());
    if (peek_single(input, ":", "::")) {
        input.skip_punct(':');
        // A colon with nothing after it is valid, so the list is read only if a bound starts here.
        if (peek_bound_start(input)) TARVO_TRY_UNIT(bounds(input));
    }
    if (peek_single(input, "=", "==")) {
        input.skip_punct('=');
        TARVO_TRY_UNIT(type(input));
    }
    return Unit{};
}

// The type is required, the default is not: `const N: usize = 3`. The default goes through
// `const_argument` and not a full expression, so the `>` after `3` closes the list and is not read
// as a comparison.
Check const_param(ParseStream& input) {
    TARVO_TRY_UNIT(input.check_keyword("const"));
    TARVO_TRY_UNIT(input.check_ident());
    TARVO_TRY_UNIT(mark(input, ":"));
    TARVO_TRY_UNIT(type(input));
    if (peek_single(input, "=", "==")) {
        input.skip_punct('=');
        TARVO_TRY_UNIT(const_argument(input));
    }
    return Unit{};
}

Check generic_param(ParseStream& input) {
    TARVO_TRY_UNIT(outer_attrs(input));
    if (input.peek_lifetime()) return lifetime_param(input);
    if (input.peek_keyword("const")) return const_param(input);
    if (!input.peek_ident()) return input.fail("expected generic parameter");
    return type_param(input);
}

Check where_predicate(ParseStream& input) {
    if (input.peek_lifetime()) {
        TARVO_TRY_UNIT(lifetime(input));
        TARVO_TRY_UNIT(mark(input, ":"));
        return lifetime_bounds(input);
    }
    if (peek_bound_lifetimes(input)) TARVO_TRY_UNIT(bound_lifetimes(input));
    TARVO_TRY_UNIT(type(input));
    // `:` alone also matches the first half of `::`, hence the second test.
    if (!input.peek_punct(':') || input.peek_punct("::")) return input.fail("expected `:`");
    input.skip_punct(':');
    if (peek_bound_start(input)) TARVO_TRY_UNIT(bounds(input));
    return Unit{};
}

}  // namespace

bool peek_bound_lifetimes(const ParseStream& input) {
    return input.peek_keyword("for") && input.peek_punct('<', 1);
}

Check bound_lifetimes(ParseStream& input) {
    TARVO_TRY_UNIT(input.check_keyword("for"));
    TARVO_TRY_UNIT(mark(input, "<"));
    // Only lifetime parameters are accepted, each with optional bounds. `for<>` and a trailing
    // comma pass because the closing `>` is tested before each parameter.
    while (!input.peek_punct('>')) {
        TARVO_TRY_UNIT(outer_attrs(input));
        TARVO_TRY_UNIT(lifetime_param(input));
        if (input.peek_punct('>')) break;
        TARVO_TRY_UNIT(mark(input, ","));
    }
    return mark(input, ">");
}

// At least one bound is required. With `allow_plus` false exactly one is read and a following `+`
// stays in the input for the caller.
Check bounds_with(ParseStream& input, bool allow_plus) {
    for (;;) {
        TARVO_TRY_UNIT(bound(input));
        if (!allow_plus || !peek_bound_plus(input)) break;
        input.skip_punct('+');
        if (!peek_bound_start(input)) break;  // a trailing `+`
    }
    return Unit{};
}

Check bounds(ParseStream& input) {
    return bounds_with(input, true);
}

Check where_clause(ParseStream& input) {
    if (!input.peek_keyword("where")) return Unit{};
    input.skip_keyword("where");
    // The clause ends at a body, a `;`, a lone `=` or the end of the input, so a bare `where` and
    // a trailing comma are both accepted. The `=` is there for headers that go on with a value,
    // such as a type alias.
    while (!input.is_empty() && !input.peek_group(Delimiter::Brace) && !input.peek_punct(';') &&
           !(peek_single(input, "=", "=="))) {
        TARVO_TRY_UNIT(where_predicate(input));
        if (!input.peek_punct(',')) break;
        input.skip_punct(',');
    }
    return Unit{};
}

Check generics(ParseStream& input) {
    // An absent list is a success, so callers need not look for the `<` themselves.
    if (!input.peek_punct('<')) return Unit{};
    input.skip_punct('<');
    while (!input.peek_punct('>')) {
        TARVO_TRY_UNIT(generic_param(input));
        if (input.peek_punct('>')) break;
        TARVO_TRY_UNIT(mark(input, ","));
    }
    return mark(input, ">");
}

}  // namespace tarvo::syntax::grammar

// Types: paths, references, pointers, slices, arrays, tuples, bare fn
// types, trait objects, `impl Trait`, `!`, `_` and macro calls.
#include "grammar_internal.hpp"

namespace tarvo::syntax::grammar {

namespace {

// A `+` that begins `+=` does not count, so with `T += 1` the type ends at `T` and the operator
// stays unread.
bool ty_peek_plus(const ParseStream& input) {
    return peek_single(input, "+", "+=");
}

// Declared ahead because ty_paren_type recurses into it. `plain_path` may be null; it is written
// only when the type turns out to be a TypePath, so a caller that reads it must set it to false
// first.
Check ty_type_impl(ParseStream& input, bool allow_plus, bool* plain_path);

// `Trait + Send` where a bare path stood: the path becomes the first bound.
Check ty_continue_trait_object(ParseStream& input, bool allow_plus, TreeMark m) {
    if (allow_plus && ty_peek_plus(input)) {
        input.skip_punct('+');
        // A trailing `+` is allowed: at the end of input or before `,`, `>`, `=` or `{` no further
        // bound is read, as in `Vec<Trait +>`.
        if (!input.is_empty() && !input.peek_punct(',') && !input.peek_punct('>') &&
            !input.peek_punct('=') && !input.peek_group(Delimiter::Brace))
            TARVO_TRY_UNIT(bounds(input));
    }
    // Also reached without any `+`: `for<'a> Tr<'a>` alone is a trait object with one bound.
    input.finish(NodeKind::TypeTraitObject, m);
    return Unit{};
}

// Tells three forms apart by what follows the first type: `()` is the empty tuple, `(T)` a
// parenthesised type, `(T,)` and `(A, B)` are tuples.
Check ty_paren_type(ParseStream& input, bool allow_plus, TreeMark m) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
    if (g.content.is_empty()) {
        input.finish(NodeKind::TypeTuple, m);
        return Unit{};
    }
    bool plain_path = false;
    // Inside the parentheses `+` is allowed again whatever the outer setting, which is what makes
    // `&(A + B)` readable although `&A + B` stops at `A`.
    TARVO_TRY_UNIT(ty_type_impl(g.content, true, &plain_path));
    if (g.content.is_empty()) {
        // `(Trait) + Send` is a trait object whose first bound is parenthesised.
        if (allow_plus && ty_peek_plus(input) && plain_path) {
            // Takes back what was recorded since `m`, so that the path counts as a bound and not
            // as a TypeParen. The cursor must still stand at the `+`, because
            // ty_continue_trait_object looks for it again.
            input.rewind(m);
            return ty_continue_trait_object(input, allow_plus, m);
        }
        input.finish(NodeKind::TypeParen, m);
        return Unit{};
    }
    // More content after the first type must start with a comma. For `(T,)` nothing is left after
    // it, and comma_list accepts the empty rest, giving a tuple of one.
    TARVO_TRY_UNIT(mark(g.content, ","));
    TARVO_TRY_UNIT(comma_list(g.content, type));
    input.finish(NodeKind::TypeTuple, m);
    return Unit{};
}

Check ty_bracket_type(ParseStream& input, TreeMark m) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Bracket, g));
    TARVO_TRY_UNIT(type(g.content));
    if (g.content.is_empty()) {
        input.finish(NodeKind::TypeSlice, m);
        return Unit{};
    }
    // Anything after the element type must be `; length`. The check_end below then rejects
    // leftovers, as in `[u8; 4 5]`.
    TARVO_TRY_UNIT(mark(g.content, ";"));
    TARVO_TRY_UNIT(expr(g.content));
    TARVO_TRY_UNIT(g.content.check_end());
    input.finish(NodeKind::TypeArray, m);
    return Unit{};
}

Check ty_pointer(ParseStream& input, TreeMark m) {
    TARVO_TRY_UNIT(mark(input, "*"));
    if (!input.peek_keyword("const") && !input.peek_keyword("mut"))
        return input.fail("expected `mut` or `const` keyword in raw pointer type");
    input.skip_ident();
    // Pointers nest without any group, so each `*const` or `*mut` enters a depth level itself; the
    // guard has to live until the pointee has been read.
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    // The pointee takes no `+`: in `*const A + B` the `+ B` is left to the caller.
    TARVO_TRY_UNIT(type_no_bounds(input));
    input.finish(NodeKind::TypePtr, m);
    return Unit{};
}

Check ty_reference(ParseStream& input, TreeMark m) {
    TARVO_TRY_UNIT(mark(input, "&"));
    // The result can be dropped because the peek has just shown that a lifetime is there.
    if (input.peek_lifetime()) (void)lifetime(input);
    input.skip_keyword("mut");
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    // As with pointers, `+` is not part of the referent. `&&T` comes through here twice, one `&`
    // at a time, and so uses two depth levels.
    TARVO_TRY_UNIT(type_no_bounds(input));
    input.finish(NodeKind::TypeReference, m);
    return Unit{};
}

Check ty_bare_fn_arg(ParseStream& input) {
    // Only a single `:` after the word makes it a parameter name: `x: u8` is named, while `a::B`
    // is a type from its first token.
    bool named = (input.peek_ident() || input.peek_keyword("_")) && input.peek_punct(':', 1) &&
                 !input.peek_punct("::", 1);
    if (named) {
        input.skip_ident();
        input.skip_punct(':');
    }
    return type(input);
}

// Whether `...` (maybe `name: ...`) comes next, the variadic tail of an extern fn.
bool ty_peek_variadic(const ParseStream& input) {
    if (input.peek_punct("...")) return true;
    return (input.peek_ident() || input.peek_keyword("_")) && input.peek_punct(':', 1) &&
           !input.peek_punct("::", 1) && input.peek_punct("...", 2);
}

Check ty_bare_fn_inputs(ParseStream& content) {
    while (!content.is_empty()) {
        TARVO_TRY_UNIT(outer_attrs(content));
        if (ty_peek_variadic(content)) {
            // A name before the dots is dropped first, so `args: ...` and `...` continue alike.
            if (!content.peek_punct("...")) {
                content.skip_ident();
                content.skip_punct(':');
            }
            content.skip_punct("...");
            content.skip_punct(',');
            // The variadic part must be last; after it only one optional comma may stand.
            return content.check_end();
        }
        TARVO_TRY_UNIT(ty_bare_fn_arg(content));
        if (content.is_empty()) break;
        TARVO_TRY_UNIT(mark(content, ","));
    }
    return Unit{};
}

// The qualifiers are accepted in the fixed order `unsafe`, `extern`, ABI string, `fn`, and the ABI
// string only after `extern`. A lone `unsafe` is enough for ty_peek_bare_fn, so a missing `fn` is
// reported here.
Check ty_bare_fn(ParseStream& input, TreeMark m) {
    input.skip_keyword("unsafe");
    if (input.skip_keyword("extern")) {
        if (input.peek_lit_str()) skip_lit(input);
    }
    TARVO_TRY_UNIT(input.check_keyword("fn"));
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
    TARVO_TRY_UNIT(ty_bare_fn_inputs(g.content));
    TARVO_TRY_UNIT(return_type_no_plus(input));
    input.finish(NodeKind::TypeBareFn, m);
    return Unit{};
}

bool ty_peek_bare_fn(const ParseStream& input) {
    return input.peek_keyword("fn") || input.peek_keyword("unsafe") || input.peek_keyword("extern");
}

// `m` was taken before the `for<...>`, so the finished node covers the lifetimes too, whichever of
// the two forms follows them.
Check ty_for_type(ParseStream& input, bool allow_plus, TreeMark m) {
    TARVO_TRY_UNIT(bound_lifetimes(input));
    if (ty_peek_bare_fn(input)) return ty_bare_fn(input, m);
    TARVO_TRY_UNIT(path(input, PathStyle::Type));
    return ty_continue_trait_object(input, allow_plus, m);
}

Check ty_bounds_type(ParseStream& input, bool allow_plus, NodeKind kind, TreeMark m) {
    // Steps over `impl` or `dyn`, which the caller has already matched.
    input.skip_ident();
    TARVO_TRY_UNIT(bounds_with(input, allow_plus));
    input.finish(kind, m);
    return Unit{};
}

Check ty_path_type(ParseStream& input, bool allow_plus, bool* plain_path, TreeMark m) {
    PathInfo info;
    TARVO_TRY_UNIT(qpath_info(input, PathStyle::Type, info));
    // A path with a `<T as Trait>` part can be neither a macro name nor the first bound of a trait
    // object. A `!` that begins `!=` is left alone, so a comparison after a cast still works.
    if (!info.qself && peek_single(input, "!", "!=")) {
        TARVO_TRY_UNIT(macro_after_path(input));
        input.finish(NodeKind::TypeMacro, m);
        return Unit{};
    }
    if (!info.qself && allow_plus && ty_peek_plus(input))
        return ty_continue_trait_object(input, allow_plus, m);
    if (plain_path) *plain_path = !info.qself;
    input.finish(NodeKind::TypePath, m);
    return Unit{};
}

// For types of one token, `!` and `_`; the callers have matched the token before.
Check ty_leaf(ParseStream& input, NodeKind kind, TreeMark m) {
    input.set_cursor(input.cursor().ignore_none().skip());
    input.finish(kind, m);
    return Unit{};
}

// Chooses the form from the next tokens. `m` is taken before anything is read, and the helper that
// is chosen finishes its node from that mark.
Check ty_type_impl(ParseStream& input, bool allow_plus, bool* plain_path) {
    TreeMark m = input.mark();
    if (input.peek_group(Delimiter::None)) {
        GroupContent g;
        TARVO_TRY_UNIT(input.check_group(Delimiter::None, g));
        TARVO_TRY_UNIT(type(g.content));
        // The undelimited group must hold exactly one whole type.
        TARVO_TRY_UNIT(g.content.check_end());
        input.finish(NodeKind::TypeGroup, m);
        return Unit{};
    }
    // An identifier that is no keyword starts a path, and none of the forms
    // below: the commonest type is told at once.
    if (auto id = input.cursor().ident(); id && (id.value->raw || !is_keyword(id.value->text)))
        return ty_path_type(input, allow_plus, plain_path, m);
    if (input.peek_group(Delimiter::Parenthesis)) return ty_paren_type(input, allow_plus, m);
    if (input.peek_group(Delimiter::Bracket)) return ty_bracket_type(input, m);
    if (peek_single(input, "!", "!=")) return ty_leaf(input, NodeKind::TypeNever, m);
    if (input.peek_punct('*')) return ty_pointer(input, m);
    if (input.peek_punct('&')) return ty_reference(input, m);
    if (input.peek_keyword("_")) return ty_leaf(input, NodeKind::TypeInfer, m);
    if (input.peek_keyword("impl"))
        return ty_bounds_type(input, allow_plus, NodeKind::TypeImplTrait, m);
    if (input.peek_keyword("dyn"))
        return ty_bounds_type(input, allow_plus, NodeKind::TypeTraitObject, m);
    if (peek_bound_lifetimes(input)) return ty_for_type(input, allow_plus, m);
    if (ty_peek_bare_fn(input)) return ty_bare_fn(input, m);
    if (input.peek_punct('?') || input.peek_lifetime()) {
        // A bare trait object that starts with `?Trait` or a lifetime.
        TARVO_TRY_UNIT(bounds_with(input, allow_plus));
        input.finish(NodeKind::TypeTraitObject, m);
        return Unit{};
    }
    // Left for here are `<T>::A`, `::a::B` and paths whose first word counts as a keyword and so
    // missed the shortcut above.
    if (input.peek_punct('<') || peek_path(input))
        return ty_path_type(input, allow_plus, plain_path, m);
    return input.fail("expected type");
}

}  // namespace

Check type(ParseStream& input) {
    return ty_type_impl(input, true, nullptr);
}

// For places where a following `+` belongs to the surroundings, such as after `&` or `*const`.
Check type_no_bounds(ParseStream& input) {
    return ty_type_impl(input, false, nullptr);
}

// A missing `->` is a success that consumes nothing; `present`, which may be null, tells the two
// outcomes apart.
Check return_type(ParseStream& input, bool* present) {
    if (present) *present = false;
    if (!input.peek_punct("->")) return Unit{};
    if (present) *present = true;
    input.skip_punct("->");
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    return type(input);
}

// Differs from return_type only in leaving `+` unread: in `Fn() -> A + Send` the `Send` is a
// further bound next to `Fn`, not part of the result.
Check return_type_no_plus(ParseStream& input, bool* present) {
    if (present) *present = false;
    if (!input.peek_punct("->")) return Unit{};
    if (present) *present = true;
    input.skip_punct("->");
    // `fn() -> fn() -> ...` nests through this call without nesting groups, so the level is
    // counted here.
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    return type_no_bounds(input);
}

}  // namespace tarvo::syntax::grammar

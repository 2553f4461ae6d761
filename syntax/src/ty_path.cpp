// Paths with checked generic arguments, qualified paths and macro calls.
#include "grammar_internal.hpp"

namespace tarvo::syntax::grammar {

namespace {

// `n` counts tokens, and `::` is two of them: path_segments passes 2 to look behind the separator.
bool path_peek_segment(const ParseStream& input, std::size_t n) {
    auto c = input.cursor();
    for (std::size_t k = 0; k < n; ++k)
        c = c.skip_token();
    auto id = c.ident();
    return id && is_path_segment_ident(*id.value);
}

// Steps over `<...>` by counting angle marks (groups are single trees; the
// `>` of `->` closes nothing). False when the list does not close.
bool path_skip_angles(ParseStream& input) {
    // The cursor must stand at `<`, which raises the depth to 1 before the first test for zero.
    // Over `<A, B<C>>` the depth goes 1, 2, 1, 0, and the cursor ends behind the last `>`.
    std::size_t depth = 0;
    bool after_minus = false;
    while (!input.is_empty()) {
        auto p = input.cursor().punct();
        if (p && p.value->ch == '<') ++depth;
        if (p && p.value->ch == '>' && !after_minus) --depth;
        // Only a `-` joined to the next mark can form `->`, as in `<Fn() -> C>`, where the first
        // `>` must not close the list.
        after_minus = p && p.value->ch == '-' && p.value->spacing == Spacing::Joint;
        input.set_cursor(input.cursor().skip());
        if (depth == 0) return true;
    }
    return false;
}

// `Item = T`, `Item<'a> = T`, `N = 3` or `Item: Bound`, told apart on a
// fork because up to the `=` or `:` it looks like a type. *found says
// whether one was there (and parsed).
Check path_binding(ParseStream& input, bool* found) {
    *found = false;
    if (!input.peek_ident()) return Unit{};
    // The fork is what moves during the look ahead. When no binding is found `input` is untouched,
    // and path_generic_argument can read the same tokens as a type.
    ParseStream ahead = input.fork();
    ahead.skip_ident();
    if (peek_single(ahead, "<", "<=")) {
        // Only look for the `=` or `:` after the arguments here; they are
        // parsed once, below or as part of the type.
        if (!path_skip_angles(ahead)) return Unit{};
    }
    // `==` and `::` do not count, so an argument like `a::B` is not taken for `a: B`.
    bool eq = peek_single(ahead, "=", "==");
    if (!eq && !peek_single(ahead, ":", "::")) return Unit{};
    *found = true;
    // From here on the form is settled, and an error is reported instead of trying a type.
    TARVO_TRY_UNIT(input.check_ident());
    if (input.peek_punct('<')) TARVO_TRY_UNIT(generic_args(input));
    if (!eq) {
        input.skip_punct(':');
        return bounds(input);
    }
    input.skip_punct('=');
    if (peek_const_argument(input)) return const_argument(input);
    return type(input);
}

// The order matters: a binding such as `Item = T` starts like a type and has to be tried before
// it.
Check path_generic_argument(ParseStream& input) {
    if (input.peek_lifetime()) return lifetime(input);
    if (peek_const_argument(input)) return const_argument(input);
    bool found = false;
    TARVO_TRY_UNIT(path_binding(input, &found));
    if (found) return Unit{};
    if (input.is_empty() || input.peek_punct(',')) return input.fail("expected generic argument");
    return type(input);
}

// `(A, B) -> C` of the `Fn` traits.
Check path_paren_args(ParseStream& input) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
    TARVO_TRY_UNIT(comma_list(g.content, type));
    // Leaves a `+` alone, so `Fn(A) -> B + Send` keeps `Send` as a separate bound.
    return return_type_no_plus(input);
}

// Reads the arguments of one segment, if it has any. `any` is set but not cleared here, so it adds
// up over the segments of a path. Mod paths take no arguments; bare `<` and parentheses count only
// in Type style, so that elsewhere `a < b` stays a comparison and `f(x)` a call.
Check path_arguments(ParseStream& input, PathStyle style, bool* any) {
    if (style == PathStyle::Mod) return Unit{};
    // The `<` is looked for at 2 because `::` takes up two tokens.
    bool turbofish = input.peek_punct("::") && input.peek_punct('<', 2);
    bool bare_angle =
        style == PathStyle::Type && peek_single(input, "<", "<=") && !input.peek_punct("<-");
    if (turbofish || bare_angle) {
        *any = true;
        if (turbofish) input.skip_punct("::");
        return generic_args(input);
    }
    if (style == PathStyle::Type && input.peek_group(Delimiter::Parenthesis)) {
        *any = true;
        return path_paren_args(input);
    }
    return Unit{};
}

// Segments after an optional leading `::` that the caller may have taken.
Check path_segments(ParseStream& input, PathStyle style, PathInfo& info, bool leading) {
    std::size_t count = 0;
    const Ident* first = nullptr;
    bool args = false;
    for (;;) {
        auto id = input.cursor().ident();
        if (id && is_path_segment_ident(*id.value)) {
            input.set_cursor(id.rest);
        } else {
            // With no segment here, check_ident supplies the error.
            TARVO_TRY_UNIT(input.check_ident());
        }
        if (count++ == 0) first = id.value;
        TARVO_TRY_UNIT(path_arguments(input, style, &args));
        // A `::` without a segment behind it stays unread: `a::` gives the path `a`, and the
        // caller meets the `::`.
        if (!input.peek_punct("::") || !path_peek_segment(input, 2)) break;
        input.skip_punct("::");
    }
    // Set only for one bare word: `x` qualifies, while `::x`, `x::y` and `x::<T>` give null. The
    // pointer is the one the cursor gave, not a copy of the identifier.
    info.single = count == 1 && !leading && !args ? first : nullptr;
    return Unit{};
}

}  // namespace

Check generic_args(ParseStream& input) {
    // Argument lists nest without groups, as in `A<A<A<...>>>`, so they count depth themselves.
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    TARVO_TRY_UNIT(mark(input, "<"));
    // Accepts `<>` and a trailing comma. If the input ends first, the argument parser fails, which
    // also ends the loop.
    while (!input.peek_punct('>')) {
        TARVO_TRY_UNIT(path_generic_argument(input));
        if (input.peek_punct('>')) break;
        TARVO_TRY_UNIT(mark(input, ","));
    }
    // Takes a single `>`, so in `A<B<C>>` the second one remains for the outer list.
    return mark(input, ">");
}

Check path_info(ParseStream& input, PathStyle style, PathInfo& info) {
    bool leading = input.skip_punct("::");
    return path_segments(input, style, info, leading);
}

Check qpath_info(ParseStream& input, PathStyle style, PathInfo& info) {
    if (!input.peek_punct('<')) return path_info(input, style, info);
    info.qself = true;
    DepthGuard guard;
    TARVO_TRY_UNIT(input.check_enter(guard));
    TARVO_TRY_UNIT(mark(input, "<"));
    TARVO_TRY_UNIT(type(input));
    if (input.skip_keyword("as")) {
        PathInfo trait;
        TARVO_TRY_UNIT(path_info(input, PathStyle::Type, trait));
    }
    TARVO_TRY_UNIT(mark(input, ">"));
    TARVO_TRY_UNIT(mark(input, "::"));
    // The segments after `<...>` fill a separate record, so `info` only reports that there was a
    // qualified part. `leading` is true because the `::` has just been taken.
    PathInfo rest;
    return path_segments(input, style, rest, true);
}

Check path(ParseStream& input, PathStyle style) {
    PathInfo info;
    return path_info(input, style, info);
}

Check qpath(ParseStream& input, PathStyle style) {
    PathInfo info;
    return qpath_info(input, style, info);
}

bool peek_path(const ParseStream& input) {
    return input.peek_punct("::") || path_peek_segment(input, 0);
}

Check macro_after_path(ParseStream& input) {
    TARVO_TRY_UNIT(mark(input, "!"));
    // Parenthesis is only the default. If it is not there either, the peek below fails with the
    // message.
    Delimiter d = Delimiter::Parenthesis;
    if (input.peek_group(Delimiter::Brace)) d = Delimiter::Brace;
    if (input.peek_group(Delimiter::Bracket)) d = Delimiter::Bracket;
    if (!input.peek_group(d)) return input.fail("expected `(`, `[` or `{`");
    // Steps over the whole group unread: macro arguments are free tokens and need not follow the
    // grammar.
    input.set_cursor(input.cursor().group(d).rest);
    return Unit{};
}

// Accepts an empty list and a trailing comma, but not a comma without an element before it, since
// `each` is run first.
Check comma_list(ParseStream& content, Recognizer each) {
    while (!content.is_empty()) {
        TARVO_TRY_UNIT(each(content));
        if (content.is_empty()) break;
        TARVO_TRY_UNIT(mark(content, ","));
    }
    return Unit{};
}

// peek_punct also matches the start of a longer mark, so `=` would be found in `==`; naming the
// longer one rules that out.
bool peek_single(const ParseStream& input, std::string_view mark, std::string_view longer) {
    return input.peek_punct(mark) && !input.peek_punct(longer);
}

Check mark(ParseStream& input, std::string_view m) {
    if (input.skip_punct(m)) return Unit{};
    return input.fail(join({"expected `", m, "`"}));
}

Check lifetime(ParseStream& input) {
    auto lt = input.cursor().lifetime();
    if (!lt) return input.fail("expected lifetime");
    input.set_cursor(lt.rest);
    return Unit{};
}

}  // namespace tarvo::syntax::grammar

// Paths with checked generic arguments, qualified paths and macro calls.
#include "expr_parse.hpp"
#include "tarvo/syntax/expr.hpp"
#include "tarvo/syntax/ty.hpp"

namespace tarvo::syntax {

namespace {

Result<Punct, Error> parse_mark(ParseStream& input, std::string_view mark) {
    TARVO_TRY(PunctSeq p, input.parse_punct(mark));
    return p.marks[0];
}

bool peek_segment(const ParseStream& input, std::size_t n) {
    auto c = input.cursor();
    for (std::size_t k = 0; k < n; ++k)
        c = c.skip_token();
    auto id = c.ident();
    return id && is_path_segment_ident(*id.value);
}

Result<Ident, Error> parse_segment_ident(ParseStream& input) {
    if (!peek_segment(input, 0)) return input.parse_ident();
    return input.parse_ident_any();
}

bool peek_single(const ParseStream& input, std::string_view mark, std::string_view longer) {
    return input.peek_punct(mark) && !input.peek_punct(longer);
}

// `Item = T`, `Item<'a> = T`, `N = 3` or `Item: Bound`, checked on a fork
// because up to the `=` or `:` it looks like a type.
// Steps over `<...>` by counting angle marks (groups are single trees; the
// `>` of `->` closes nothing). False when the list does not close.
bool skip_angles(ParseStream& input) {
    std::size_t depth = 0;
    bool after_minus = false;
    while (!input.is_empty()) {
        auto p = input.cursor().punct();
        if (p && p.value->ch == '<') ++depth;
        if (p && p.value->ch == '>' && !after_minus) --depth;
        after_minus = p && p.value->ch == '-' && p.value->spacing == Spacing::Joint;
        input.set_cursor(input.cursor().skip());
        if (depth == 0) return true;
    }
    return false;
}

Result<bool, Error> parse_binding(ParseStream& input) {
    if (!input.peek_ident()) return false;
    ParseStream ahead = input.fork();
    (void)ahead.parse_ident();
    if (ahead.peek_punct("<") && !ahead.peek_punct("<=")) {
        // Only look for the `=` or `:` after the arguments here; they are
        // parsed once, below or as part of the type.
        if (!skip_angles(ahead)) return false;
    }
    if (peek_single(ahead, "=", "==")) {
        TARVO_TRY(Ident name, input.parse_ident());
        (void)name;
        if (input.peek_punct("<")) {
            TARVO_TRY(AngleBracketedArgs args, parse_generic_args(input));
            (void)args;
        }
        (void)input.parse_punct("=");
        if (peek_const_argument(input)) {
            TARVO_TRY(Expr value, parse_const_argument(input));
            (void)value;
        } else {
            TARVO_TRY(Type ty, Type::parse(input));
            (void)ty;
        }
        return true;
    }
    if (peek_single(ahead, ":", "::")) {
        TARVO_TRY(Ident name, input.parse_ident());
        (void)name;
        if (input.peek_punct("<")) {
            TARVO_TRY(AngleBracketedArgs args, parse_generic_args(input));
            (void)args;
        }
        (void)input.parse_punct(":");
        TARVO_TRY(auto bounds, parse_bounds(input));
        (void)bounds;
        return true;
    }
    return false;
}

Result<Unit, Error> parse_generic_argument(ParseStream& input) {
    if (input.peek_lifetime()) {
        TARVO_TRY(Lifetime lt, Lifetime::parse(input));
        (void)lt;
        return Unit{};
    }
    if (peek_const_argument(input)) {
        TARVO_TRY(Expr value, parse_const_argument(input));
        (void)value;
        return Unit{};
    }
    TARVO_TRY(bool binding, parse_binding(input));
    if (binding) return Unit{};
    if (input.is_empty() || input.peek_punct(","))
        return err(input.error("expected generic argument"));
    TARVO_TRY(Type ty, Type::parse(input));
    (void)ty;
    return Unit{};
}

}  // namespace

Result<AngleBracketedArgs, Error> parse_generic_args(ParseStream& input) {
    AngleBracketedArgs args;
    TARVO_TRY(auto guard, input.enter());
    TARVO_TRY(args.lt, parse_mark(input, "<"));
    while (!input.peek_punct(">")) {
        Cursor begin = input.cursor();
        TARVO_TRY(Unit arg, parse_generic_argument(input));
        (void)arg;
        args.args.pairs().push_back({GenericArgument{input.tokens_since(begin)}, std::nullopt});
        if (input.peek_punct(">")) break;
        TARVO_TRY(Punct comma, parse_mark(input, ","));
        args.args.pairs().back().sep = comma;
    }
    TARVO_TRY(args.gt, parse_mark(input, ">"));
    return args;
}

namespace {

Result<ParenthesizedArgs, Error> parse_paren_args(ParseStream& input) {
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Parenthesis));
    Cursor begin = g.content.cursor();
    TARVO_TRY(auto inputs, Punctuated<Box<Type>>::parse_terminated_with(
                               g.content, [](ParseStream& in) -> Result<Box<Type>, Error> {
                                   TARVO_TRY(Type t, Type::parse(in));
                                   return Box<Type>(std::move(t));
                               }));
    (void)inputs;
    ParenthesizedArgs args{g.delim, g.content.tokens_since(begin), std::nullopt, {}};
    if (input.peek_punct("->")) {
        args.arrow = input.parse_punct("->").value();
        Cursor out_begin = input.cursor();
        TARVO_TRY(Type ty, parse_type_no_bounds(input));
        (void)ty;
        args.output = input.tokens_since(out_begin);
    }
    return args;
}

Result<PathArguments, Error> parse_arguments(ParseStream& input, PathStyle style) {
    if (style == PathStyle::Mod) return PathArguments{};
    bool turbofish = input.peek_punct("::") && input.peek_punct("<", 2);
    bool bare_angle =
        style == PathStyle::Type && peek_single(input, "<", "<=") && !input.peek_punct("<-");
    if (turbofish || bare_angle) {
        std::optional<PunctSeq> colon2;
        if (turbofish) colon2 = input.parse_punct("::").value();
        TARVO_TRY(AngleBracketedArgs args, parse_generic_args(input));
        args.colon2 = colon2;
        return PathArguments{std::move(args)};
    }
    if (style == PathStyle::Type && input.peek_group(Delimiter::Parenthesis)) {
        TARVO_TRY(ParenthesizedArgs args, parse_paren_args(input));
        return PathArguments{std::move(args)};
    }
    return PathArguments{};
}

// Segments after an optional leading `::` that the caller may have taken.
Result<Unit, Error> parse_segments(ParseStream& input, PathStyle style, Path& path) {
    for (;;) {
        TARVO_TRY(Ident ident, parse_segment_ident(input));
        TARVO_TRY(PathArguments args, parse_arguments(input, style));
        path.segments.push_back(PathSegment{std::move(ident), std::move(args)});
        if (!input.peek_punct("::") || !peek_segment(input, 2)) break;
        path.separators.push_back(input.parse_punct("::").value());
    }
    return Unit{};
}

}  // namespace

Result<Path, Error> parse_path(ParseStream& input, PathStyle style) {
    Path path;
    if (input.peek_punct("::")) path.leading_colon = input.parse_punct("::").value();
    TARVO_TRY(Unit ok, parse_segments(input, style, path));
    (void)ok;
    return path;
}

Result<QPath, Error> parse_qpath(ParseStream& input, PathStyle style) {
    if (!input.peek_punct("<")) {
        TARVO_TRY(Path path, parse_path(input, style));
        return QPath{std::nullopt, std::move(path)};
    }
    TARVO_TRY(auto guard, input.enter());
    TARVO_TRY(Punct lt, parse_mark(input, "<"));
    TARVO_TRY(Type ty, Type::parse(input));
    QSelf qself{lt, Box<Type>(std::move(ty)), std::nullopt, std::nullopt, {}};
    if (auto as = input.eat_keyword("as")) {
        qself.as_token = std::move(*as);
        TARVO_TRY(Path trait_path, parse_path(input, PathStyle::Type));
        qself.trait_path = std::move(trait_path);
    }
    TARVO_TRY(qself.gt, parse_mark(input, ">"));
    Path rest;
    TARVO_TRY(rest.leading_colon, input.parse_punct("::"));
    TARVO_TRY(Unit ok, parse_segments(input, style, rest));
    (void)ok;
    return QPath{std::move(qself), std::move(rest)};
}

void QSelf::to_tokens(TokenStream& out) const {
    out.push(lt);
    syntax::to_tokens(ty, out);
    syntax::to_tokens(as_token, out);
    syntax::to_tokens(trait_path, out);
    out.push(gt);
}

Result<Macro, Error> Macro::parse_after_path(Path path, ParseStream& input) {
    TARVO_TRY(Punct bang, parse_mark(input, "!"));
    Delimiter d = Delimiter::Parenthesis;
    if (input.peek_group(Delimiter::Brace)) d = Delimiter::Brace;
    if (input.peek_group(Delimiter::Bracket)) d = Delimiter::Bracket;
    if (!input.peek_group(d)) return err(input.error("expected `(`, `[` or `{`"));
    auto g = input.cursor().group(d);
    input.set_cursor(g.rest);
    return Macro{std::move(path), bang, Delim::of(*g.group), g.group->stream};
}

void Macro::to_tokens(TokenStream& out) const {
    path.to_tokens(out);
    out.push(bang);
    delim.surround(out, tokens);
}

}  // namespace tarvo::syntax

/*
 * Parses paths such as `a::b<T>` from a ParseStream into Path values and turns them back into
 * tokens or text. The main loop reads an optional leading `::`, then one segment at a time: an
 * identifier, then whatever arguments the PathStyle admits. A second, simpler loop serves meta
 * paths, which take no arguments. Failures travel as a Check while the error itself stays in the
 * stream, until parse_style takes it out into a Result. Generic arguments are kept as plain
 * tokens, separators included, so that printing can replay them.
 */
#include "tarvo/syntax/path.hpp"

#include "grammar_internal.hpp"
#include "node_parse.hpp"
#include "opaque.hpp"
#include "tarvo/lexer/print.hpp"

namespace tarvo::syntax {

namespace {

// n counts tokens, and `::` is two of them, so n = 2 looks at what follows a `::`. Only a copy of
// the cursor moves; the stream stays where it is.
bool peek_segment(const ParseStream& input, std::size_t n) {
    auto i = input.cursor();
    for (std::size_t k = 0; k < n; ++k)
        i = i.skip_token();
    auto id = i.ident();
    return id && is_path_segment_ident(*id.value);
}

// A segment's identifier into `out`; anything else fails as check_ident.
Check path_segment_ident(ParseStream& input, Ident& out) {
    auto id = input.cursor().ident();
    if (!id || !is_path_segment_ident(*id.value)) return input.check_ident();
    input.take_ident(out);
    return Unit{};
}

// `-> Type` of `Fn(A) -> B`: the type ends where a bound list, a generic
// argument list or a signature would go on.
TokenStream take_output_type(ParseStream& input) {
    // The stop token is left in the stream: of `Fn(A) -> B + C` this takes `B`, and `+ C` remains
    // for the caller.
    return opaque::take_until(input, opaque::Angles::Track, [](const ParseStream& in) {
        return in.peek_punct(',') || in.peek_punct('>') || in.peek_punct('+') ||
               in.peek_punct('=') || in.peek_punct(';') || in.peek_group(Delimiter::Brace) ||
               in.peek_keyword("where");
    });
}

// The parenthesized inputs are stored as they stand, without being parsed as types. The arrow is
// optional, but once it is there an empty output is an error.
Check path_parenthesized(ParseStream& input, ParenthesizedArgs& args) {
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
    args.delim = g.delim;
    args.inputs = g.content.take_rest();
    if (input.peek_punct("->")) {
        args.arrow = input.eat_punct("->");
        args.output = take_output_type(input);
        if (args.output.is_empty()) return input.fail("expected type");
    }
    return Unit{};
}

}  // namespace

Check detail::angle_args_into(ParseStream& input, AngleBracketedArgs& args) {
    if (!input.peek_punct('<')) return input.fail("expected `<`");
    args.lt = input.eat_punct("<")->marks[0];
    for (;;) {
        // This test lets `<>` and a trailing comma, as in `<T,>`, end the list; the test after the
        // element ends a list without one.
        if (input.peek_punct('>')) break;
        TokenStream arg = opaque::take_list_element(input);
        if (arg.is_empty()) return input.fail("expected generic argument");
        args.args.append(std::move(arg));
        if (input.peek_punct('>')) break;
        auto comma = input.eat_punct(",");
        if (!comma) return input.fail("expected `,` or `>`");
        // Commas go into the same stream as the arguments, so `<A, B>` is kept as the tokens `A ,
        // B` and to_tokens needs only the two angle marks around them.
        args.args.push(comma->marks[0]);
    }
    // Both breaks leave the loop with `>` next in the stream, which is what makes the dereference
    // valid.
    args.gt = input.eat_punct(">")->marks[0];
    return Unit{};
}

namespace {

// A segment's generic arguments, when there are any, into `seg`: filled in
// place, so that the arguments' variant is moved once, here, and not on each
// path of the segment loop.
Check path_arguments(ParseStream& input, PathStyle style, PathSegment& seg) {
    if (style == PathStyle::Mod) return Unit{};
    // With a turbofish, `::<`, arguments are read in each style but Mod. A bare `<` opens them
    // only in Type style; elsewhere it stays in the stream, since in `a < b` it is a comparison.
    bool turbofish = input.peek_punct("::") && input.peek_punct('<', 2);
    bool angle = turbofish || (style == PathStyle::Type && grammar::peek_single(input, "<", "<="));
    if (!angle && (style != PathStyle::Type || !input.peek_group(Delimiter::Parenthesis)))
        return Unit{};
    // The variant must hold the chosen alternative before ref<> below can reach into it. It moves
    // into `seg` only on success, so a failed parse leaves seg.arguments untouched.
    PathArguments args =
        angle ? PathArguments(AngleBracketedArgs()) : PathArguments(ParenthesizedArgs());
    if (angle) {
        auto& angled = args.ref<AngleBracketedArgs>();
        if (turbofish) angled.colon2 = input.eat_punct("::");
        TARVO_TRY_UNIT(detail::angle_args_into(input, angled));
    } else {
        TARVO_TRY_UNIT(path_parenthesized(input, args.ref<ParenthesizedArgs>()));
    }
    seg.arguments = std::move(args);
    return Unit{};
}

}  // namespace

namespace {

// The keywords that may be a path segment.
constexpr std::string_view kPathSegmentKeywords[] = {"self", "Self", "super", "crate"};

}  // namespace

bool is_path_segment_ident(const Ident& ident) {
    // A raw identifier passes whatever its text: `r#match` may be a segment, `match` may not.
    if (ident.raw || !is_keyword(ident.text)) return true;
    return grammar::word_in(ident.text, kPathSegmentKeywords);
}

void AngleBracketedArgs::to_tokens(TokenStream& out) const {
    syntax::to_tokens(colon2, out);
    out.push(lt);
    out.append(args);
    out.push(gt);
}

void ParenthesizedArgs::to_tokens(TokenStream& out) const {
    delim.surround(out, inputs);
    syntax::to_tokens(arrow, out);
    out.append(output);
}

void PathSegment::to_tokens(TokenStream& out) const {
    detail::push_ident(out, ident);
    tarvo::visit(
        [&out](const auto& a) {
            // Monostate stands for a segment without arguments and adds nothing.
            if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, Monostate>) a.to_tokens(out);
        },
        arguments);
}

// Tells only that a path may start here: a lone `::` passes, and the parse can still fail after
// it.
bool Path::peek(const ParseStream& input) {
    return input.peek_punct("::") || peek_segment(input, 0);
}

Check detail::path_into(ParseStream& input, PathStyle style, Path& path) {
    path.leading_colon = input.eat_punct("::");
    for (;;) {
        // The segment is added first and filled in place, so after a failure `path` holds an
        // unfinished last segment and is to be discarded, as parse_style does. The reference holds
        // only until the next emplace_back.
        PathSegment& seg = path.segments.emplace_back();
        TARVO_TRY_UNIT(path_segment_ident(input, seg.ident));
        TARVO_TRY_UNIT(path_arguments(input, style, seg));
        // `::` goes on only before another segment; `a::{b}` and `a::*` of
        // `use` stop before it.
        if (!input.peek_punct("::") || !peek_segment(input, 2)) break;
        // A separator belongs to the segment before it: in `a::b` it is stored with `a`, and the
        // last segment has none.
        path.segments.back().sep = input.eat_punct("::");
    }
    return Unit{};
}

Result<Path, Error> Path::parse_style(ParseStream& input, PathStyle style) {
    Path path;
    if (!detail::path_into(input, style, path)) return err(input.take_error());
    return path;
}

Check detail::meta_path_into(ParseStream& input, Path& path) {
    path.leading_colon = input.eat_punct("::");
    for (;;) {
        // No is_path_segment_ident test is made, so keywords are accepted as segments too.
        // Checking before the emplace_back keeps a failure from adding an empty segment.
        if (!input.peek_ident_any()) return input.fail("expected identifier");
        PathSegment& seg = path.segments.emplace_back();
        input.take_ident(seg.ident);
        if (!input.peek_punct("::") || !input.peek_ident_any(2)) break;
        path.segments.back().sep = input.eat_punct("::");
    }
    return Unit{};
}

// Null for `::a`, `a::b` and `a<T>`. Otherwise the pointer leads into `segments` and lasts only as
// long as that vector is unchanged.
const Ident* Path::get_ident() const {
    if (leading_colon || segments.size() != 1 || segments[0].has_arguments()) return nullptr;
    return &segments[0].ident;
}

bool Path::is_ident(std::string_view text) const {
    // A raw identifier never matches, even when its text is equal.
    const Ident* id = get_ident();
    return id && !id->raw && id->text == text;
}

std::string Path::to_string() const {
    std::string s = leading_colon ? "::" : "";
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // The separators are written by position, not from `sep`, so a path assembled by hand
        // without them still reads correctly.
        if (i > 0) s += "::";
        const PathSegment& seg = segments[i];
        if (seg.ident.raw) s += "r#";
        s += seg.ident.text;
        if (seg.has_arguments()) {
            TokenStream args;
            tarvo::visit(
                [&args](const auto& a) {
                    if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, Monostate>)
                        a.to_tokens(args);
                },
                seg.arguments);
            s += to_compact_source(args);
        }
    }
    return s;
}

// Points at the start of the path, not its whole extent; an empty path gives a default Span.
Span Path::span() const {
    if (leading_colon) return leading_colon->span();
    return segments.empty() ? Span{} : segments[0].ident.span;
}

void Path::to_tokens(TokenStream& out) const {
    syntax::to_tokens(leading_colon, out);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        segments[i].to_tokens(out);
        syntax::to_tokens(segments[i].sep, out);
    }
}

Path::Path(const Path& other) = default;
Path::Path(Path&& other) noexcept = default;
Path& Path::operator=(const Path& other) {
    // The full copy is made before anything is replaced, so if copying throws, this path keeps its
    // old value.
    if (this != &other) *this = Path(other);
    return *this;
}
Path& Path::operator=(Path&& other) noexcept = default;
Path::~Path() = default;

PathSegment::PathSegment(Ident i, PathArguments a) : ident(std::move(i)), arguments(std::move(a)) {}
PathSegment::PathSegment(const PathSegment& other) = default;
PathSegment::PathSegment(PathSegment&& other) noexcept = default;
PathSegment::~PathSegment() = default;

AngleBracketedArgs::AngleBracketedArgs(const AngleBracketedArgs& other) = default;
AngleBracketedArgs::AngleBracketedArgs(AngleBracketedArgs&& other) noexcept = default;
AngleBracketedArgs& AngleBracketedArgs::operator=(AngleBracketedArgs&& other) noexcept = default;
AngleBracketedArgs::~AngleBracketedArgs() = default;

ParenthesizedArgs::ParenthesizedArgs(const ParenthesizedArgs& other) = default;
ParenthesizedArgs::ParenthesizedArgs(ParenthesizedArgs&& other) noexcept = default;
ParenthesizedArgs& ParenthesizedArgs::operator=(ParenthesizedArgs&& other) noexcept = default;
ParenthesizedArgs::~ParenthesizedArgs() = default;

}  // namespace tarvo::syntax

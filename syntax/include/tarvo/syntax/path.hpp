// Paths: `a::b`, `::std::vec::Vec<T>`, `Vec::<u8>::new`, `Fn(A) -> B`,
// `self::x`, `super::y`, `crate::z`, `Self`.
//
// Generic arguments (lifetimes, types, consts and bindings) are delimited
// one by one at the commas between them and kept as one token run, commas
// included, inside the angle brackets as parsed: nothing looks into them,
// and a list of runs would be one more list type in every build of the core.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/support/variant.hpp"
#include "tarvo/syntax/grammar.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

// `<A, B>` or, with the path separator before it, `::<A, B>`.
struct AngleBracketedArgs {
    AngleBracketedArgs() = default;
    AngleBracketedArgs(const AngleBracketedArgs& other);
    AngleBracketedArgs(AngleBracketedArgs&& other) noexcept;
    AngleBracketedArgs& operator=(const AngleBracketedArgs& other) = delete;
    AngleBracketedArgs& operator=(AngleBracketedArgs&& other) noexcept;
    ~AngleBracketedArgs();

    std::optional<PunctSeq> colon2;
    Punct lt;
    TokenStream args;  // the arguments and the commas between them, as written
    Punct gt;

    // Parses from `<` (the caller has taken any `::` before it).
    static Result<AngleBracketedArgs, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
    friend bool operator==(const AngleBracketedArgs&, const AngleBracketedArgs&) = default;
};

// `(A, B) -> C` of the `Fn` traits; the inputs and the output type as tokens.
struct ParenthesizedArgs {
    ParenthesizedArgs() = default;
    ParenthesizedArgs(const ParenthesizedArgs& other);
    ParenthesizedArgs(ParenthesizedArgs&& other) noexcept;
    ParenthesizedArgs& operator=(const ParenthesizedArgs& other) = delete;
    ParenthesizedArgs& operator=(ParenthesizedArgs&& other) noexcept;
    ~ParenthesizedArgs();

    Delim delim;
    TokenStream inputs;
    std::optional<PunctSeq> arrow;
    TokenStream output;

    void to_tokens(TokenStream& out) const;
    friend bool operator==(const ParenthesizedArgs&, const ParenthesizedArgs&) = default;
};

using PathArguments = Variant<Monostate, AngleBracketedArgs, ParenthesizedArgs>;

struct PathSegment {
    PathSegment() = default;
    explicit PathSegment(Ident ident, PathArguments arguments = {});
    PathSegment(const PathSegment& other);
    PathSegment(PathSegment&& other) noexcept;
    PathSegment& operator=(const PathSegment& other) = delete;
    PathSegment& operator=(PathSegment&& other) noexcept = delete;
    ~PathSegment();

    Ident ident;
    PathArguments arguments;
    // The `::` after this segment, when another segment follows. Kept with
    // the segment rather than in a list of its own beside the segments: one
    // list type less in every build of the core.
    std::optional<PunctSeq> sep;

    bool has_arguments() const { return arguments.index() != 0; }
    void to_tokens(TokenStream& out) const;
    friend bool operator==(const PathSegment&, const PathSegment&) = default;
};

struct Path {
    Path() = default;
    Path(const Path& other);
    Path(Path&& other) noexcept;
    Path& operator=(const Path& other);
    Path& operator=(Path&& other) noexcept;
    ~Path();

    std::optional<PunctSeq> leading_colon;
    std::vector<PathSegment> segments;

    // A path in type style; "expected identifier" when no segment starts here.
    static Result<Path, Error> parse(ParseStream& input) {
        return parse_style(input, PathStyle::Type);
    }
    static Result<Path, Error> parse_style(ParseStream& input, PathStyle style);
    // The path of an attribute or meta item: any identifier, keywords
    // included, in every segment; no generic arguments.
    static Result<Path, Error> parse_meta(ParseStream& input);
    // Whether a path starts here (`::` or a segment identifier).
    static bool peek(const ParseStream& input);

    // The identifier when the path is exactly one, without a leading `::`
    // and without generic arguments.
    const Ident* get_ident() const;
    // get_ident() is a non-raw identifier with this text.
    bool is_ident(std::string_view text) const;
    // `a::b<T>`-style text, for messages: cold, as only failures print one.
    [[gnu::cold]] std::string to_string() const;
    // The span of the first token.
    Span span() const;

    void to_tokens(TokenStream& out) const;
    friend bool operator==(const Path&, const Path&) = default;
};

// Segment identifiers: any identifier that is not a keyword, and the path
// keywords `self`, `Self`, `super` and `crate`.
bool is_path_segment_ident(const Ident& ident);

}  // namespace tarvo::syntax

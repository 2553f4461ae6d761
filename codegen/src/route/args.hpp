// The argument list of one route attribute: `("/path", name = "...",
// guard = "...", wrap = "...", method = "...")`, first as parsed
// (RouteArgs), then validated into what the emission reads (Args).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "route/method.hpp"
#include "tarvo/codegen/lib.hpp"
#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/grammar.hpp"
#include "tarvo/syntax/lit.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/path.hpp"

namespace tarvo::codegen::route {

inline constexpr std::string_view kInvalidDefinition =
    "invalid service definition, expected #[<method>(\"<path>\")]";

// Both move but do not copy, and their moves and drops are out of line:
// they travel through Results and lists, and inline those would be compiled
// at every step.
struct RouteArgs {
    RouteArgs();
    RouteArgs(RouteArgs&& other) noexcept;
    RouteArgs(const RouteArgs& other) = delete;
    RouteArgs& operator=(const RouteArgs& other) = delete;
    RouteArgs& operator=(RouteArgs&& other) = delete;
    ~RouteArgs();

    syntax::LitStr path;
    // The comma after the path, when there is one; kept so that the list
    // prints back as written.
    std::optional<syntax::Punct> comma;
    syntax::NameValueList options;
    // What the routing package warned about the path.
    Warnings path_warnings;

    // The path literal, validated as a route pattern as soon as it is read
    // (a refused pattern panics with the pattern parser's message), then the
    // options. Stops before any token that does not continue the list.
    static Result<RouteArgs, syntax::Error> parse(syntax::ParseStream& input);
    // The same over the whole of `tokens`, the end of input at `end_span`
    // (parse_all_with): one instance of the whole-stream parse for the
    // route attributes, the stacked ones and the scope's rewriting.
    static Result<RouteArgs, syntax::Error> parse_all(const TokenStream& tokens, Span call_site,
                                                      Span end_span);

    void to_tokens(TokenStream& out) const;
};

struct Args {
    Args();
    Args(Args&& other) noexcept;
    Args(const Args& other) = delete;
    Args& operator=(const Args& other) = delete;
    Args& operator=(Args&& other) = delete;
    ~Args();

    syntax::LitStr path;
    std::optional<syntax::LitStr> resource_name;
    // The tokens of each guard's path and of each wrapper's expression, as
    // parsed from their literals, every token at its literal's span. Kept as
    // tokens: they are only printed, and lists of tokens need no list type
    // of their own in every build of the core.
    std::vector<TokenStream> guards;
    std::vector<TokenStream> wrappers;
    MethodSet methods;
    // The attribute the set comes from, from its "#" to its "]" for a
    // stacked method attribute; otherwise the call site at both ends.
    Span start;
    Span end;

    // Validates the options in source order and stops at the first that
    // fails. `method` is the macro's own method (none for `route`).
    static Result<Args, syntax::Error> make(RouteArgs&& args, std::optional<MethodType> method,
                                            Span call_site);
};

}  // namespace tarvo::codegen::route

// The argument list of one route attribute: `("/path", name = "...",
// guard = "...", wrap = "...", method = "...")`, first as parsed
// (RouteArgs), then validated into what the emission reads (Args).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "tarvo/codegen/route/method.hpp"
#include "tarvo/syntax/attr.hpp"
#if __has_include("tarvo/syntax/expr.hpp")
#include "tarvo/syntax/expr.hpp"
#define TARVO_ROUTE_HAVE_EXPR 1
#endif
#include "tarvo/syntax/lit.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/path.hpp"

namespace tarvo::codegen::route {

inline constexpr std::string_view kInvalidDefinition =
    "invalid service definition, expected #[<method>(\"<path>\")]";

#ifdef TARVO_ROUTE_HAVE_EXPR
using WrapperExpr = syntax::Expr;
#else
// Temporary until expressions land: the tokens of the wrapper as written.
struct WrapperExpr {
    TokenStream tokens;
    static Result<WrapperExpr, syntax::Error> parse(syntax::ParseStream& input) {
        if (input.is_empty()) return err(input.error("expected an expression"));
        return WrapperExpr{input.take_rest()};
    }
    void to_tokens(TokenStream& out) const { out.append(tokens); }
};
#endif

struct RouteArgs {
    syntax::LitStr path;
    // The comma after the path, when there is one; kept so that the list
    // prints back as written.
    std::optional<syntax::Punct> comma;
    syntax::NameValueList options;

    // The path literal, validated as a route pattern as soon as it is read
    // (a refused pattern panics with the pattern parser's message), then the
    // options. Stops before any token that does not continue the list.
    static Result<RouteArgs, syntax::Error> parse(syntax::ParseStream& input);

    void to_tokens(TokenStream& out) const;
};

struct Args {
    syntax::LitStr path;
    std::optional<syntax::LitStr> resource_name;
    std::vector<syntax::Path> guards;     // every token at its literal's span
    std::vector<WrapperExpr> wrappers;   // every token at its literal's span
    MethodSet methods;

    // Validates the options in source order and stops at the first that
    // fails. `method` is the macro's own method (none for `route`).
    static Result<Args, syntax::Error> make(RouteArgs args, std::optional<MethodType> method,
                                           Span call_site);
};

}  // namespace tarvo::codegen::route

// The route argument grammar and the validation of its options.
#include "route/args.hpp"

#include "tarvo/router/check.hpp"
#include "tarvo/support/log.hpp"
#include "tarvo/support/panic.hpp"
#include "tarvo/tokens/to_tokens.hpp"

namespace tarvo::codegen::route {
namespace {

using syntax::Error;
using syntax::LitStr;
using syntax::MetaNameValue;

// The path as the routing package's constructor takes it: its warnings go
// to the logging facade, and a refused pattern panics, which ends the macro
// call at the path that caused it. The warnings are also kept as values.
std::vector<Warning> validate_pattern(const LitStr& path) {
    router::PatternWarnings found;
    const std::string pattern = path.value();
    auto def = router::check_pattern(pattern, false, found);
    std::vector<Warning> warnings;
    for (const auto warning : found) {
        const std::string_view message = router::warning_message(warning);
        log::warn(router::kLogTarget, message);
        warnings.push_back(Warning{router::kLogTarget, message, path.span()});
    }
    if (!def) panic(std::move(def).error());
    return warnings;
}

Error value_error(const MetaNameValue& option, Span call_site, std::string message) {
    return Error::spanned(option.value.tokens, call_site, std::move(message));
}

Result<Unit, Error> add_name(Args& args, const MetaNameValue& option, Span call_site) {
    auto lit = option.value.lit_str();
    if (!lit) return err(value_error(option, call_site, "Attribute name expects literal string"));
    args.resource_name = std::move(*lit);
    return Unit{};
}

Result<Unit, Error> add_guard(Args& args, const MetaNameValue& option, Span call_site) {
    auto lit = option.value.lit_str();
    if (!lit) return err(value_error(option, call_site, "Attribute guard expects literal string"));
    TARVO_TRY(auto path, lit->parse_value<syntax::Path>(call_site));
    args.guards.push_back(syntax::tokens_of(path));
    return Unit{};
}

Result<Unit, Error> add_wrapper(Args& args, const MetaNameValue& option, Span call_site) {
    auto lit = option.value.lit_str();
    if (!lit) return err(value_error(option, call_site, "Attribute wrap expects type"));
    TARVO_TRY(auto expr, lit->parse_value<syntax::Expr>(call_site));
    args.wrappers.push_back(std::move(expr.tokens));
    return Unit{};
}

Result<Unit, Error> add_method(Args& args, const MetaNameValue& option, bool has_own_method,
                               Span call_site) {
    if (has_own_method)
        return err(Error::spanned(
            syntax::tokens_of(option), call_site,
            "HTTP method forbidden here; to handle multiple methods, use `route` instead"));
    auto lit = option.value.lit_str();
    if (!lit) return err(value_error(option, call_site, "Attribute method expects literal string"));
    TARVO_TRY(auto method, MethodTypeExt::from_literal(*lit));
    if (!args.methods.insert(std::move(method)))
        return err(Error::at(lit->span(), syntax::join({"HTTP method defined more than once: `",
                                                        lit->value(), "`"})));
    return Unit{};
}

Result<Unit, Error> add_option(Args& args, const MetaNameValue& option, bool has_own_method,
                               Span call_site) {
    const syntax::Path& key = option.path;
    if (key.is_ident("name")) return add_name(args, option, call_site);
    if (key.is_ident("guard")) return add_guard(args, option, call_site);
    if (key.is_ident("wrap")) return add_wrapper(args, option, call_site);
    if (key.is_ident("method")) return add_method(args, option, has_own_method, call_site);
    return err(
        Error::spanned(syntax::tokens_of(key), call_site,
                       "Unknown attribute key is specified; allowed: guard, method and wrap"));
}

}  // namespace

Result<RouteArgs, Error> RouteArgs::parse(syntax::ParseStream& input) {
    auto path = LitStr::parse(input);
    if (!path) {
        Error error = std::move(path).error();
        error.combine(Error::at(error.span(), std::string(kInvalidDefinition)));
        return err(std::move(error));
    }
    auto warnings = validate_pattern(path.value());

    RouteArgs args{std::move(path).value(), std::nullopt, {}, std::move(warnings)};
    if (!input.peek_punct(",")) return args;
    TARVO_TRY(auto comma, input.parse_punct(","));
    args.comma = comma.marks[0];
    if (syntax::Lit::peek(input))
        return err(
            Error::at(input.call_site(), "Multiple paths specified! There should be only one."));
    TARVO_TRY(args.options, syntax::NameValueList::parse_terminated(input));
    return args;
}

void RouteArgs::to_tokens(TokenStream& out) const {
    syntax::to_tokens(path, out);
    syntax::to_tokens(comma, out);
    syntax::to_tokens(options, out);
}

Result<Args, Error> Args::make(RouteArgs route_args, std::optional<MethodType> method,
                               Span call_site) {
    Args args{std::move(route_args.path), std::nullopt, {}, {}, {}};
    if (method) args.methods.insert(MethodTypeExt::standard(*method));
    for (const auto& pair : route_args.options.pairs())
        if (auto added = add_option(args, pair.value, method.has_value(), call_site); !added)
            return std::move(added).take_err();
    return args;
}

}  // namespace tarvo::codegen::route

// The route argument grammar and the validation of its options.
#include "route/args.hpp"

#include "call.hpp"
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
Warnings validate_pattern(const LitStr& path) {
    router::PatternWarnings found;
    const std::string pattern = path.value();
    auto def = router::check_pattern(pattern, false, found);
    Warnings warnings;
    for (const auto warning : found) {
        const std::string_view message = router::warning_message(warning);
        log::warn(router::kLogTarget, message);
        warnings.push_back(Warning{router::kLogTarget, message, path.span()});
    }
    if (!def) panic(std::move(def).error());
    return warnings;
}

// The tokens of a `guard` or `wrap` literal's value when `check` accepts
// them whole (as parse_str does: every token at the literal's span, errors
// at the literal). A path or an expression that takes every token prints
// back as exactly those tokens, so they are kept as lexed; one instance of
// the whole-stream parse serves both options.
using ValueCheck = Result<Unit, Error> (*)(syntax::ParseStream&);

Result<Unit, Error> check_path(syntax::ParseStream& input) {
    auto path = syntax::Path::parse(input);
    if (!path) return std::move(path).take_err();
    return Unit{};
}

Result<Unit, Error> check_expr(syntax::ParseStream& input) {
    auto expr = syntax::Expr::parse(input);
    if (!expr) return std::move(expr).take_err();
    return Unit{};
}

Result<TokenStream, Error> value_tokens(const LitStr& lit, Span call_site, ValueCheck check) {
    auto tokens = syntax::string_tokens(lit.token, call_site);
    if (!tokens) return tokens;
    auto checked = syntax::parse_all_with(tokens.value(), call_site, check, lit.span());
    if (!checked) return std::move(checked).take_err();
    return tokens;
}

Result<Unit, Error> add_method(Args& args, const LitStr& lit) {
    TARVO_TRY(auto method, MethodTypeExt::from_literal(lit));
    if (!args.methods.insert(std::move(method)))
        return error_at(lit.span(),
                        syntax::join({"HTTP method defined more than once: `", lit.value(), "`"}));
    return Unit{};
}

enum class OptionKey : std::uint8_t { Name, Guard, Wrap, Method, Unknown };

OptionKey option_key(const syntax::Path& key) {
    if (key.is_ident("name")) return OptionKey::Name;
    if (key.is_ident("guard")) return OptionKey::Guard;
    if (key.is_ident("wrap")) return OptionKey::Wrap;
    if (key.is_ident("method")) return OptionKey::Method;
    return OptionKey::Unknown;
}

// What a value that is no string literal is told, by key.
constexpr std::string_view kValueExpected[] = {
    "Attribute name expects literal string",
    "Attribute guard expects literal string",
    "Attribute wrap expects type",
    "Attribute method expects literal string",
};

// One option: the key, then the value's literal, then what the key does with
// it. One function for the four keys, so that the literal and the error
// paths are compiled once.
Result<Unit, Error> add_option(Args& args, const MetaNameValue& option, bool has_own_method,
                               Span call_site) {
    const OptionKey key = option_key(option.path);
    if (key == OptionKey::Unknown)
        return error_spanned(syntax::tokens_of(option.path), call_site,
                             "Unknown attribute key is specified; allowed: guard, method and wrap");
    if (key == OptionKey::Method && has_own_method)
        return error_spanned(
            syntax::tokens_of(option), call_site,
            "HTTP method forbidden here; to handle multiple methods, use `route` instead");
    auto lit = option.value.lit_str();
    if (!lit)
        return error_spanned(option.value.tokens, call_site,
                             kValueExpected[static_cast<std::size_t>(key)]);
    switch (key) {
        case OptionKey::Name:
            args.resource_name = std::move(lit);
            return Unit{};
        case OptionKey::Method:
            return add_method(args, *lit);
        default:
            break;
    }
    const bool guard = key == OptionKey::Guard;
    auto tokens = value_tokens(*lit, call_site, guard ? check_path : check_expr);
    if (!tokens) return std::move(tokens).take_err();
    (guard ? args.guards : args.wrappers).push_back(std::move(tokens).value());
    return Unit{};
}

// The arguments into `args`, which stays where it is: one route argument
// list is moved once, out of the whole-stream parse.
Result<Unit, Error> parse_route_args(syntax::ParseStream& input, RouteArgs& args) {
    auto path = LitStr::parse(input);
    if (!path) {
        Error error = std::move(path).error();
        error.combine(Error::at(error.span(), copy_text(kInvalidDefinition)));
        return err(std::move(error));
    }
    args.path_warnings = validate_pattern(path.value());
    args.path = std::move(path).value();
    if (!input.peek_punct(",")) return Unit{};
    TARVO_TRY(auto comma, input.parse_punct(","));
    args.comma = comma.marks[0];
    if (syntax::Lit::peek(input))
        return error_at(input.call_site(), "Multiple paths specified! There should be only one.");
    TARVO_TRY(args.options, syntax::NameValueList::parse_terminated(input));
    return Unit{};
}

}  // namespace

RouteArgs::RouteArgs() = default;
RouteArgs::RouteArgs(RouteArgs&& other) noexcept = default;
RouteArgs::~RouteArgs() = default;

Args::Args() = default;
Args::Args(Args&& other) noexcept = default;
Args::~Args() = default;

Result<RouteArgs, Error> RouteArgs::parse(syntax::ParseStream& input) {
    RouteArgs args;
    if (auto parsed = parse_route_args(input, args); !parsed) return std::move(parsed).take_err();
    return args;
}

Result<RouteArgs, Error> RouteArgs::parse_all(const TokenStream& tokens, Span call_site,
                                              Span end_span) {
    RouteArgs args;
    auto parsed = syntax::parse_all_with(
        tokens, call_site, [&args](syntax::ParseStream& in) { return parse_route_args(in, args); },
        end_span);
    if (!parsed) return std::move(parsed).take_err();
    return args;
}

void RouteArgs::to_tokens(TokenStream& out) const {
    syntax::to_tokens(path, out);
    syntax::to_tokens(comma, out);
    syntax::to_tokens(options, out);
}

Result<Args, Error> Args::make(RouteArgs&& route_args, std::optional<MethodType> method,
                               Span call_site) {
    Args args;
    args.path = std::move(route_args.path);
    args.start = call_site;
    args.end = call_site;
    if (method) args.methods.insert(MethodTypeExt::standard(*method));
    for (const auto& pair : route_args.options.pairs())
        if (auto added = add_option(args, pair.value, method.has_value(), call_site); !added)
            return std::move(added).take_err();
    return args;
}

}  // namespace tarvo::codegen::route

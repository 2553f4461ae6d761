// with_scope and with_scope_inner: the prefix argument, the module, and the
// walk over the functions directly inside it.
#include "scope/scope.hpp"

#include <string>
#include <vector>

#include "call.hpp"
#include "tarvo/codegen/lib.hpp"
#include "tarvo/syntax/item.hpp"
#include "tarvo/syntax/lit.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::codegen::scope {
namespace {

using syntax::Error;

// Where the framework's documentation explains why scopes have no trailing slash.
constexpr std::string_view kTrailingSlashDocs =
    "https://tarvo.rs/docs/scopes#avoid-trailing-slashes";

constexpr std::string_view kMissingArguments =
    "missing arguments for scope macro, expected: #[scope(\"/prefix\")]";
constexpr std::string_view kNotStringLiteral =
    "argument to scope macro is not a string literal, expected: #[scope(\"/prefix\")]";
constexpr std::string_view kNotAModule = "#[scope] macro must be attached to a module";

std::string trailing_slash_message() {
    return syntax::join({"scopes should not have trailing slashes; see ", kTrailingSlashDocs});
}

// The prefix: the value of the one string literal of the arguments.
Result<std::string, Error> parse_prefix(const TokenStream& args, Span call_site) {
    if (args.is_empty()) return error_at(call_site, kMissingArguments);
    auto lit = syntax::parse_all<syntax::LitStr>(args, call_site);
    if (!lit) return error_reported_as(lit.error(), kNotStringLiteral);
    std::string prefix = lit->value();
    // The joined path must not get "//" at the seam; "" alone is fine.
    if (prefix.ends_with('/')) return error_at(lit->span(), trailing_slash_message());
    return prefix;
}

// Only functions directly in the module; nested modules and impl blocks
// are not searched.
void rewrite_functions(syntax::ItemMod& module, std::string_view prefix, Span call_site,
                       Warnings* warnings) {
    for (auto& item : module.items) {
        syntax::ItemFn* fn = item.fn();
        if (!fn) continue;
        // In place: a panic abandons the whole module anyway, and no second
        // vector of attributes is grown.
        for (auto& attr : fn->attrs)
            attr = modify_attribute_with_scope(attr, prefix, call_site, warnings);
    }
}

}  // namespace

Result<TokenStream, Error> with_scope_inner(const TokenStream& args, const TokenStream& item,
                                            Span call_site, Warnings* warnings) {
    TARVO_TRY(std::string prefix, parse_prefix(args, call_site));
    auto module = syntax::parse_all<syntax::ItemMod>(item, call_site);
    if (!module) return error_reported_as(module.error(), kNotAModule);
    rewrite_functions(module.value(), prefix, call_site, warnings);
    return syntax::tokens_of(module.value());
}

TokenStream with_scope(const CallContext& cx, TokenStream args, TokenStream item) {
    auto out = with_scope_inner(args, item, cx.call_site, &cx.answer.warnings);
    if (!out) {
        fail(cx, out.error());
        return item;
    }
    return std::move(out).value();
}

}  // namespace tarvo::codegen::scope

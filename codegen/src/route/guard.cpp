// Method guards: the ".guard(...)" call that makes a registered resource
// answer only to its route's methods. Every token is made at the call site
// except a custom method's literal, which is the user's own token, so that a
// compiler error about it points at the `method` option. The emission writes
// the guard of one standard method as text; the tokens here serve the others
// (several methods, custom ones), rare enough to be built without room
// reserved ahead.
#include "route/method.hpp"
#include "tarvo/lexer/build.hpp"
#include "tarvo/support/panic.hpp"

namespace tarvo::codegen::route {
namespace {

using syntax::Delimiter;
using syntax::TokenBuilder;

// ::tarvo_web::guard::Method(::tarvo_web::http::Method::from_bytes(L.as_bytes()).unwrap())
[[gnu::cold]] TokenStream custom_guard_expr(const syntax::LitStr& lit, Span call_site) {
    TokenStream bytes;
    lit.to_tokens(bytes);
    TokenBuilder(bytes, call_site).punct('.').ident("as_bytes").group(Delimiter::Parenthesis, {});

    TokenStream method;
    TokenBuilder(method, call_site)
        .path("::tarvo_web::http::Method::from_bytes")
        .group(Delimiter::Parenthesis, std::move(bytes))
        .punct('.')
        .ident("unwrap")
        .group(Delimiter::Parenthesis, {});

    TokenStream out;
    TokenBuilder(out, call_site)
        .path("::tarvo_web::guard::Method")
        .group(Delimiter::Parenthesis, std::move(method));
    return out;
}

// The expression that makes the guard for one method.
[[gnu::cold]] TokenStream guard_expr(const MethodTypeExt& m, Span call_site) {
    if (const auto* lit = m.as_custom()) return custom_guard_expr(*lit, call_site);
    TokenStream out;
    TokenBuilder(out, call_site).path("::tarvo_web::guard::");
    m.as_standard()->to_tokens(out, call_site);
    TokenBuilder(out, call_site).group(Delimiter::Parenthesis, {});
    return out;
}

// ".NAME(INNER)".
[[gnu::cold]] TokenStream method_call(std::string_view name, TokenStream inner, Span call_site) {
    TokenStream out;
    TokenBuilder(out, call_site)
        .punct('.')
        .ident(name)
        .group(Delimiter::Parenthesis, std::move(inner));
    return out;
}

}  // namespace

TokenStream MethodTypeExt::to_tokens_single_guard(Span call_site) const {
    return method_call("guard", guard_expr(*this, call_site), call_site);
}

TokenStream MethodTypeExt::to_tokens_multi_guard(const std::vector<TokenStream>& or_chain,
                                                 Span call_site) const {
    if (or_chain.empty()) panic("empty or_chain passed to multi-guard constructor");
    TokenStream any;
    TokenBuilder(any, call_site)
        .path("::tarvo_web::guard::Any")
        .group(Delimiter::Parenthesis, guard_expr(*this, call_site));
    for (const auto& link : or_chain)
        any.append(link);
    return method_call("guard", std::move(any), call_site);
}

TokenStream MethodTypeExt::to_tokens_multi_guard_or_chain(Span call_site) const {
    return method_call("or", guard_expr(*this, call_site), call_site);
}

}  // namespace tarvo::codegen::route

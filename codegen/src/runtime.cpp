// `main` and `test`: put the framework runtime's own entry attribute on the
// item and leave the rest to it; the item is neither parsed nor examined.
#include "tarvo/codegen/lib.hpp"
#include "tarvo/lexer/build.hpp"

namespace tarvo::codegen {
namespace {

using syntax::Delimiter;
using syntax::TokenBuilder;

// #[::tarvo_web::rt::NAME(system = "::tarvo_web::rt::System")] ITEM
TokenStream runtime_attribute(const CallContext& cx, std::string_view name, TokenStream item) {
    TokenStream option;
    TokenBuilder(option, cx.call_site).ident("system").punct('=').string("::tarvo_web::rt::System");

    TokenStream path;
    TokenBuilder(path, cx.call_site)
        .path("::tarvo_web::rt::")
        .ident(name)
        .group(Delimiter::Parenthesis, std::move(option));

    TokenStream out;
    TokenBuilder(out, cx.call_site).punct('#').group(Delimiter::Bracket, std::move(path));
    out.append(std::move(item));
    return out;
}

}  // namespace

TokenStream runtime_main(const CallContext& cx, TokenStream /*args*/, TokenStream item) {
    return runtime_attribute(cx, "main", std::move(item));
}

TokenStream runtime_test(const CallContext& cx, TokenStream /*args*/, TokenStream item) {
    return runtime_attribute(cx, "test", std::move(item));
}

}  // namespace tarvo::codegen

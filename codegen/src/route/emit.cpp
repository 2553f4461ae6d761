// The emission of a Route. Every token made here is at the call site; the
// handler's name keeps the span of the function's name, and everything
// copied from the input (doc attributes, the function, the path literal,
// guard paths and wrappers) keeps its own spans.
#include "route/route.hpp"
#include "tarvo/lexer/build.hpp"
#include "tarvo/support/panic.hpp"
#include "tarvo/tokens/to_tokens.hpp"

namespace tarvo::codegen::route {
namespace {

using syntax::Delimiter;
using syntax::TokenBuilder;

// An empty stream with room for `n` trees: the streams made here are built
// tree by tree, and each growth would move every tree again.
TokenStream with_room(std::size_t n) {
    TokenStream out;
    out.trees().reserve(n);
    return out;
}

// ".NAME(INNER)".
void method_call(TokenStream& out, std::string_view name, TokenStream inner, Span call_site) {
    TokenBuilder(out, call_site)
        .punct('.')
        .ident(name)
        .group(Delimiter::Parenthesis, std::move(inner));
}

// #[allow(non_camel_case_types, missing_docs)]
void allow_attribute(TokenStream& out, Span call_site) {
    TokenStream lints = with_room(3);
    TokenBuilder(lints, call_site).ident("non_camel_case_types").punct(',').ident("missing_docs");
    TokenStream inner = with_room(2);
    TokenBuilder(inner, call_site).ident("allow").group(Delimiter::Parenthesis, std::move(lints));
    TokenBuilder(out, call_site).punct('#').group(Delimiter::Bracket, std::move(inner));
}

// self, __config: &mut tarvo_web::dev::AppService
TokenStream register_params(Span call_site) {
    TokenStream params = with_room(12);
    TokenBuilder(params, call_site)
        .ident("self")
        .punct(',')
        .ident("__config")
        .punct(':')
        .punct('&')
        .ident("mut")
        .path("tarvo_web::dev::AppService");
    return params;
}

}  // namespace

// The resource is named after the handler unless a `name` option says
// otherwise; either way the literal is a new one built from the value.
std::string resource_name(const Args& args, const syntax::Ident& handler) {
    return args.resource_name ? args.resource_name->value() : handler.text;
}

TokenStream method_guard_tokens(const MethodSet& methods, Span call_site) {
    if (methods.empty()) panic("Args::methods should not be empty");
    const MethodTypeExt& first = methods[0];
    if (methods.size() == 1) return first.to_tokens_single_guard(call_site);
    std::vector<TokenStream> or_chain;
    or_chain.reserve(methods.size() - 1);
    for (std::size_t i = 1; i < methods.size(); ++i)
        or_chain.push_back(methods[i].to_tokens_multi_guard_or_chain(call_site));
    return first.to_tokens_multi_guard(or_chain, call_site);
}

void append_registration(TokenStream& out, const Args& args, const syntax::Ident& handler,
                         Span call_site) {
    // Room for the chain of a route without options, so that it is built
    // without moving what it holds again and again.
    out.trees().reserve(out.size() + 32 + 8 * (args.guards.size() + args.wrappers.size()));
    TokenStream path = with_room(1);
    syntax::to_tokens(args.path, path);
    TokenBuilder(out, call_site)
        .ident("let")
        .ident("__resource")
        .punct('=')
        .path("::tarvo_web::Resource::new")
        .group(Delimiter::Parenthesis, std::move(path));

    TokenStream name = with_room(1);
    TokenBuilder(name, call_site).string(resource_name(args, handler));
    method_call(out, "name", std::move(name), call_site);

    out.append(method_guard_tokens(args.methods, call_site));

    for (const auto& guard : args.guards) {
        TokenStream guard_fn;
        TokenBuilder(guard_fn, call_site)
            .path("::tarvo_web::guard::fn_guard")
            .group(Delimiter::Parenthesis, guard);
        method_call(out, "guard", std::move(guard_fn), call_site);
    }
    for (const auto& wrapper : args.wrappers)
        method_call(out, "wrap", wrapper, call_site);

    TokenStream to = with_room(1);
    to.push(handler);
    method_call(out, "to", std::move(to), call_site);
    TokenBuilder(out, call_site).punct(';');

    TokenStream register_args = with_room(3);
    TokenBuilder(register_args, call_site).ident("__resource").punct(',').ident("__config");
    TokenBuilder(out, call_site)
        .path("::tarvo_web::dev::HttpServiceFactory::register")
        .group(Delimiter::Parenthesis, std::move(register_args))
        .punct(';');
}

void Route::to_tokens(TokenStream& out) const {
    TokenStream function;
    syntax::to_tokens(ast, function);
    to_tokens(out, std::move(function));
}

void Route::to_tokens(TokenStream& out, TokenStream function) const {
    out.trees().reserve(out.size() + 2 * doc_attributes.size() + 12);
    syntax::to_tokens(doc_attributes, out);
    allow_attribute(out, call_site);
    TokenBuilder(out, call_site).ident("pub").ident("struct").tree(name).punct(';');

    TokenStream body = std::move(function);
    for (const auto& set : args)
        append_registration(body, set, name, call_site);

    TokenStream impl_body = with_room(4);
    TokenBuilder(impl_body, call_site)
        .ident("fn")
        .ident("register")
        .group(Delimiter::Parenthesis, register_params(call_site))
        .group(Delimiter::Brace, std::move(body));

    TokenBuilder(out, call_site)
        .ident("impl")
        .path("::tarvo_web::dev::HttpServiceFactory")
        .ident("for")
        .tree(name)
        .group(Delimiter::Brace, std::move(impl_body));
}

}  // namespace tarvo::codegen::route

// The emission of a Route. Every token made here is at the call site; the
// handler's name keeps the span of the function's name, and everything
// copied from the input (doc attributes, the function, the path literal,
// guard paths and wrappers) keeps its own spans.
//
// The fixed code around the handler is written as source text (Output):
// the compiler bridge hands it to the compiler to lex, the other hosts lex
// it here. Only what differs from one handler to the next is built as trees.
#include <array>

#include "call.hpp"
#include "route/route.hpp"
#include "tarvo/codegen/output.hpp"
#include "tarvo/lexer/build.hpp"
#include "tarvo/support/panic.hpp"
#include "tarvo/tokens/to_tokens.hpp"

namespace tarvo::codegen::route {
namespace {

using syntax::Delimiter;
using syntax::TokenBuilder;

// The guard of a route with one standard method, in the order of
// MethodType::Value.
constexpr std::array<std::string_view, 9> kSingleGuards = {
    ".guard(::tarvo_web::guard::Get())",     ".guard(::tarvo_web::guard::Post())",
    ".guard(::tarvo_web::guard::Put())",     ".guard(::tarvo_web::guard::Delete())",
    ".guard(::tarvo_web::guard::Head())",    ".guard(::tarvo_web::guard::Connect())",
    ".guard(::tarvo_web::guard::Options())", ".guard(::tarvo_web::guard::Trace())",
    ".guard(::tarvo_web::guard::Patch())",
};

// ".NAME(" with the group left open.
void open_call(Output& out, std::string_view dot_name) {
    out.text(dot_name);
    out.open(Delimiter::Parenthesis);
}

// `handler` is the handler's name, `name` the same as a stream.
void append_registration(Output& out, const Args& args, const syntax::Ident& handler,
                         const TokenStream& name, Span call_site) {
    out.text("let __resource = ::tarvo_web::Resource::new");
    out.open(Delimiter::Parenthesis);
    syntax::to_tokens(args.path, out.trees());
    out.close();

    // Two tokens go as trees: a text of their own would cost the compiler
    // more than it saves.
    TokenBuilder(out.trees(), call_site).punct('.').ident("name");
    out.open(Delimiter::Parenthesis);
    TokenBuilder(out.trees(), call_site).string(resource_name(args, handler));
    out.close();

    const MethodType* single = args.methods.size() == 1 ? args.methods[0].as_standard() : nullptr;
    if (single)
        out.text(kSingleGuards[single->value]);
    else
        out.trees().append(method_guard_tokens(args.methods, call_site));

    for (const auto& guard : args.guards) {
        open_call(out, ".guard");
        out.text("::tarvo_web::guard::fn_guard");
        out.open(Delimiter::Parenthesis);
        out.trees().append(guard);
        out.close();
        out.close();
    }
    for (const auto& wrapper : args.wrappers) {
        open_call(out, ".wrap");
        out.trees().append(wrapper);
        out.close();
    }

    open_call(out, ".to");
    out.trees().append(name);
    out.close();
    out.text("; ::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);");
}

// The route's answer, with `function` standing for the printed function.
TokenStream answer_with(const Route& route, Output* pieces, TokenStream function,
                        bool as_received) {
    if (pieces) {
        route.to_output(*pieces, std::move(function), as_received);
        return {};
    }
    Output own;
    route.to_output(own, std::move(function), as_received);
    return std::move(own).to_stream(route.call_site);
}

}  // namespace

// The resource is named after the handler unless a `name` option says
// otherwise; either way the literal is a new one built from the value.
std::string resource_name(const Args& args, const syntax::Ident& handler) {
    return args.resource_name ? args.resource_name->value() : copy_text(handler.text);
}

TokenStream method_guard_tokens(const MethodSet& methods, Span call_site) {
    if (methods.empty()) panic("Args::methods should not be empty");
    const MethodTypeExt& first = methods[0];
    if (methods.size() == 1) return first.to_tokens_single_guard(call_site);
    std::vector<TokenStream> or_chain;
    for (std::size_t i = 1; i < methods.size(); ++i)
        or_chain.push_back(methods[i].to_tokens_multi_guard_or_chain(call_site));
    return first.to_tokens_multi_guard(or_chain, call_site);
}

void Route::to_tokens(TokenStream& out) const {
    out.append(answer(nullptr));
}

TokenStream Route::answer(Output* pieces) const {
    TokenStream function;
    syntax::to_tokens(ast, function);
    return answer_with(*this, pieces, std::move(function), false);
}

TokenStream Route::answer(Output* pieces, TokenStream item) const {
    return answer_with(*this, pieces, std::move(item), true);
}

void Route::to_output(Output& out, TokenStream function, bool as_received) const {
    // The pieces of a handler with one route without options.
    out.reserve(12 + 15 * args.size());
    // The name copied once, and appended as a stream where it stands.
    TokenStream name_tokens;
    name_tokens.push(name);
    if (!doc_attributes.empty()) syntax::to_tokens(doc_attributes, out.trees());
    out.text("#[allow(non_camel_case_types, missing_docs)] pub struct");
    out.trees().append(name_tokens);
    out.text("; impl ::tarvo_web::dev::HttpServiceFactory for");
    out.trees().append(name_tokens);
    out.open(Delimiter::Brace);
    out.text("fn register(self, __config: &mut tarvo_web::dev::AppService)");
    out.open(Delimiter::Brace);
    if (as_received)
        out.item(std::move(function));
    else
        out.trees().append(std::move(function));
    for (const auto& set : args)
        append_registration(out, set, name, name_tokens, call_site);
    out.close();
    out.close();
}

}  // namespace tarvo::codegen::route

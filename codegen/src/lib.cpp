#include "tarvo/codegen/lib.hpp"

#include <array>
#include <exception>

#include "call.hpp"
#include "route/drivers.hpp"
#include "scope/scope.hpp"
#include "tarvo/support/panic.hpp"

namespace tarvo::codegen {
namespace {

using route::MethodType;

// `get` ... `patch`: a route with the macro's own method.
template <MethodType::Value M>
TokenStream method_route(const CallContext& cx, TokenStream args, TokenStream item) {
    return route::with_method(cx, MethodType(M), args, item);
}

// `route`: the methods come from its `method` options.
TokenStream any_route(const CallContext& cx, TokenStream args, TokenStream item) {
    return route::with_method(cx, std::nullopt, args, item);
}

// `routes`: its own arguments are never looked at.
TokenStream stacked_routes(const CallContext& cx, TokenStream /*args*/, TokenStream item) {
    return route::with_methods(cx, item);
}

// `scope`: the module with its routing attributes rewritten.
TokenStream scoped_module(const CallContext& cx, TokenStream args, TokenStream item) {
    return scope::with_scope(cx, std::move(args), std::move(item));
}

// A method attribute's entry, under the method's own name.
template <MethodType::Value M>
constexpr MacroEntry method_entry() {
    return {kMethodAttributeNames[M], method_route<M>};
}

constexpr std::array<MacroEntry, 14> kTable = {{
    {"route", any_route},
    {"routes", stacked_routes},
    method_entry<MethodType::Get>(),
    method_entry<MethodType::Post>(),
    method_entry<MethodType::Put>(),
    method_entry<MethodType::Delete>(),
    method_entry<MethodType::Head>(),
    method_entry<MethodType::Connect>(),
    method_entry<MethodType::Options>(),
    method_entry<MethodType::Trace>(),
    method_entry<MethodType::Patch>(),
    {"scope", scoped_module},
    {"main", runtime_main},
    {"test", runtime_test},
}};

// The panic message of a call that ended without tokens, in up to three
// parts: made out of the way of the call, once for every failure.
[[gnu::cold, gnu::noinline]] void set_panic_message(Expansion& out, std::string_view a,
                                                    std::string_view b = {},
                                                    std::string_view c = {}) {
    out.panic_message = syntax::join({a, b, c});
}

// One compile-error invocation per recorded message, after the tokens.
[[gnu::cold, gnu::noinline]] void append_compile_errors(
    TokenStream& tokens, const std::vector<syntax::ErrorMessage>& errors) {
    for (const auto& m : errors)
        tokens.append(syntax::Error::between(m.start, m.end, m.text).to_compile_error());
}

}  // namespace

std::span<const MacroEntry> macro_table() {
    return kTable;
}

const MacroEntry* find_entry(std::string_view name) {
    for (const auto& e : kTable)
        if (e.name == name) return &e;
    return nullptr;
}

Registration::Registration() = default;
Registration::Registration(Registration&& other) noexcept = default;
Registration::~Registration() = default;

Expansion::Expansion() = default;
Expansion::Expansion(Expansion&& other) noexcept = default;
Expansion::~Expansion() = default;

Expansion expand(std::string_view entry, TokenStream args, TokenStream item, Span call_site,
                 Answering answering, Output* pieces) {
    Expansion out;
    const MacroEntry* e = find_entry(entry);
    if (!e) {
        set_panic_message(out, "unknown attribute `", entry, "`");
        return out;
    }
    try {
        TokenStream tokens =
            e->run(CallContext{call_site, out.answer, answering == Answering::Everything, pieces},
                   std::move(args), std::move(item));
        if (!out.answer.errors.empty()) append_compile_errors(tokens, out.answer.errors);
        out.tokens = std::move(tokens);
    } catch (const Panic& p) {
        out.panic_message = p.message();
    } catch (const std::exception& ex) {
        set_panic_message(out, "internal error: ", ex.what());
    } catch (...) {
        set_panic_message(out, "internal error");
    }
    return out;
}

std::string copy_text(std::string_view text) {
    return std::string(text);
}

Err<syntax::Error> error_at(Span span, std::string_view message) {
    return Err<syntax::Error>{syntax::Error::at(span, copy_text(message))};
}

Err<syntax::Error> error_spanned(const TokenStream& tokens, Span call_site,
                                 std::string_view message) {
    return Err<syntax::Error>{syntax::Error::spanned(tokens, call_site, copy_text(message))};
}

Err<syntax::Error> error_reported_as(const syntax::Error& error, std::string_view message) {
    return Err<syntax::Error>{error.reported_as(copy_text(message))};
}

// Each message copied, then moved into the list: the growth that moves a
// message in is the one the error values compile already.
void fail(const CallContext& cx, const syntax::Error& error) {
    for (const auto& m : error.messages()) {
        syntax::ErrorMessage copy = m;
        cx.answer.errors.push_back(std::move(copy));
    }
}

TokenStream input_and_compile_error(TokenStream item, const syntax::Error& error) {
    item.append(error.to_compile_error());
    return item;
}

}  // namespace tarvo::codegen

#include "tarvo/codegen/lib.hpp"

#include <array>
#include <exception>

#include "tarvo/codegen/route/drivers.hpp"
#include "tarvo/codegen/scope.hpp"
#include "tarvo/support/panic.hpp"

namespace tarvo::codegen {
namespace {

using route::MethodType;

// `get` ... `patch`: a route with the macro's own method.
template <MethodType::Value M>
TokenStream method_route(const CallContext& cx, TokenStream args, TokenStream item) {
    return route::with_method(MethodType(M), std::move(args), std::move(item), cx.call_site);
}

// `route`: the methods come from its `method` options.
TokenStream any_route(const CallContext& cx, TokenStream args, TokenStream item) {
    return route::with_method(std::nullopt, std::move(args), std::move(item), cx.call_site);
}

// `routes`: its own arguments are never looked at.
TokenStream stacked_routes(const CallContext& cx, TokenStream /*args*/, TokenStream item) {
    return route::with_methods(std::move(item), cx.call_site);
}

// `scope`: the module with its routing attributes rewritten.
TokenStream scoped_module(const CallContext& cx, TokenStream args, TokenStream item) {
    return scope::with_scope(std::move(args), std::move(item), cx.call_site);
}

constexpr std::array<MacroEntry, 14> kTable = {{
    {"route", any_route},
    {"routes", stacked_routes},
    {"get", method_route<MethodType::Get>},
    {"post", method_route<MethodType::Post>},
    {"put", method_route<MethodType::Put>},
    {"delete", method_route<MethodType::Delete>},
    {"head", method_route<MethodType::Head>},
    {"connect", method_route<MethodType::Connect>},
    {"options", method_route<MethodType::Options>},
    {"trace", method_route<MethodType::Trace>},
    {"patch", method_route<MethodType::Patch>},
    {"scope", scoped_module},
    {"main", runtime_main},
    {"test", runtime_test},
}};

}  // namespace

std::span<const MacroEntry> macro_table() { return kTable; }

const MacroEntry* find_entry(std::string_view name) {
    for (const auto& e : kTable)
        if (e.name == name) return &e;
    return nullptr;
}

Expansion expand(std::string_view entry, TokenStream args, TokenStream item, Span call_site) {
    const MacroEntry* e = find_entry(entry);
    if (!e) return Expansion{std::nullopt, "unknown attribute `" + std::string(entry) + "`"};
    try {
        return Expansion{e->run(CallContext{call_site}, std::move(args), std::move(item)), {}};
    } catch (const Panic& p) {
        return Expansion{std::nullopt, p.message()};
    } catch (const std::exception& ex) {
        return Expansion{std::nullopt, std::string("internal error: ") + ex.what()};
    } catch (...) {
        return Expansion{std::nullopt, "internal error"};
    }
}

TokenStream input_and_compile_error(TokenStream item, const syntax::Error& error) {
    item.append(error.to_compile_error());
    return item;
}

}  // namespace tarvo::codegen

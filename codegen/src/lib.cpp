#include "tarvo/codegen/lib.hpp"

#include <array>
#include <exception>

#include "tarvo/support/panic.hpp"

namespace tarvo::codegen {
namespace {

// Entries whose worker has not been wired yet answer with an internal panic,
// so nothing pretends to expand them.
TokenStream not_wired(const CallContext&, TokenStream, TokenStream) {
    panic("this attribute is not supported by this build of the code generator");
}

constexpr std::array<MacroEntry, 14> kTable = {{
    {"route", not_wired},
    {"routes", not_wired},
    {"get", not_wired},
    {"post", not_wired},
    {"put", not_wired},
    {"delete", not_wired},
    {"head", not_wired},
    {"connect", not_wired},
    {"options", not_wired},
    {"trace", not_wired},
    {"patch", not_wired},
    {"scope", not_wired},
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

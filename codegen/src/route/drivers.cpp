// with_method and with_methods. The item stream is kept untouched for the
// error output; parsing works on it without changing it.
#include "route/drivers.hpp"

#include <utility>
#include <vector>

#include "call.hpp"
#include "route/route.hpp"
#include "tarvo/codegen/lib.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::codegen::route {
namespace {

using syntax::Error;

// Whether a group without delimiters stands anywhere in `stream`. The
// parser looks through such groups (the compiler's interpolated fragments),
// so printing what it parsed leaves them out. Recursive: the hosts hand over
// trees nested at most a thousand levels deep (the bridge refuses deeper
// ones, the lexer stops sooner), a few dozen bytes of stack a level, and a
// list of pending streams would compile a vector's growth for this one
// walk. Not inlined into itself, which would only copy the loop.
[[gnu::noinline]] bool has_none_group(const TokenStream& stream) {
    for (const auto& t : stream) {
        if (const auto* g = t.group()) {
            if (g->delimiter == syntax::Delimiter::None || has_none_group(g->stream)) return true;
        }
    }
    return false;
}

TokenStream emit(const CallContext& cx, const Route& route) {
    return route.answer(cx.output);
}

// A single route leaves the function as it was: without groups that the
// parser looks through, the item it was parsed from is what printing it
// would give, so it goes back as received.
TokenStream emit(const CallContext& cx, const Route& route, TokenStream& item) {
    if (has_none_group(item)) return emit(cx, route);
    return route.answer(cx.output, std::move(item));
}

// The argument set of each method attribute, in order, each with the "#"
// and the "]" of its attribute. The method attributes come off the function
// as they are read, and the others close up in place: each one's method is
// its path's (MethodType::from_path), and nothing but its set is kept of it.
Result<std::vector<Args>, Error> take_argument_sets(const CallContext& cx, syntax::ItemFn& ast) {
    const Span call_site = cx.call_site;
    std::vector<Args> sets;
    std::vector<syntax::Attribute>& attrs = ast.attrs;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        const syntax::Attribute& attr = attrs[i];
        const std::optional<MethodType> method = MethodType::from_path(attr.path());
        if (!method) {
            if (kept++ != i) attrs[kept - 1] = std::move(attrs[i]);
            continue;
        }
        TARVO_TRY(const syntax::MetaList* list, attr.require_list());
        auto route_args = RouteArgs::parse_all(list->tokens, call_site, list->delim.span_close);
        if (!route_args) return std::move(route_args).take_err();
        record_warnings(cx, route_args->path_warnings);
        auto args = Args::make(std::move(route_args).value(), method, call_site);
        if (!args) return std::move(args).take_err();
        Args& set = sets.emplace_back(std::move(args).value());
        set.start = attr.pound.span;
        set.end = attr.bracket.span_close;
    }
    while (attrs.size() > kept)
        attrs.pop_back();
    return sets;
}

// The tokens are parsed where they are; a parsed function is moved once, into
// the route.
Result<Route, Error> single_route(const CallContext& cx, std::optional<MethodType> method,
                                  const TokenStream& args, const TokenStream& item) {
    const Span call_site = cx.call_site;
    auto route_args = RouteArgs::parse_all(args, call_site, call_site);
    if (!route_args) return std::move(route_args).take_err();
    record_warnings(cx, route_args->path_warnings);
    auto ast = syntax::parse_all<syntax::ItemFn>(item, call_site);
    if (!ast) return std::move(ast).take_err();
    return Route::make(std::move(route_args).value(), std::move(ast).value(), method, call_site);
}

Result<Route, Error> stacked_routes(const CallContext& cx, const TokenStream& item) {
    const Span call_site = cx.call_site;
    auto ast = syntax::parse_all<syntax::ItemFn>(item, call_site);
    if (!ast) return std::move(ast).take_err();
    auto sets = take_argument_sets(cx, ast.value());
    if (!sets) return std::move(sets).take_err();
    if (sets->empty())
        return error_at(call_site,
                        "The #[routes] macro requires at least one `#[<method>(..)]` attribute.");
    return Route::multiple(std::move(sets).value(), std::move(ast).value(), call_site);
}

}  // namespace

TokenStream with_method(const CallContext& cx, std::optional<MethodType> method, TokenStream& args,
                        TokenStream& item) {
    auto route = single_route(cx, method, args, item);
    if (!route) {
        fail(cx, route.error());
        return std::move(item);
    }
    if (cx.registrations) add_registrations(cx.answer, route.value());
    return emit(cx, route.value(), item);
}

TokenStream with_methods(const CallContext& cx, TokenStream& item) {
    auto route = stacked_routes(cx, item);
    if (!route) {
        fail(cx, route.error());
        return std::move(item);
    }
    if (cx.registrations) add_registrations(cx.answer, route.value());
    return emit(cx, route.value());
}

}  // namespace tarvo::codegen::route

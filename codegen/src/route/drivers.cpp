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
// so printing what it parsed leaves them out. Recursive: the hosts nest
// groups no deeper than the parser goes anyway, and a list of pending
// streams would compile a vector's growth for this one walk. Not inlined
// into itself, which would only copy the loop.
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

std::string missing_method_attribute() {
    return "The #[routes] macro requires at least one `#[<method>(..)]` attribute.";
}

// Takes the method attributes off the function, in order, and leaves the
// others where they were. Each one's method is its path's
// (MethodType::from_path), read again where it is needed: a list of
// attributes is compiled anyway, a list of attribute-and-method pairs would
// be one more. The others close up in place rather than going to a second
// list.
std::vector<syntax::Attribute> take_method_attributes(syntax::ItemFn& ast) {
    std::vector<syntax::Attribute> methods;
    std::vector<syntax::Attribute>& attrs = ast.attrs;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        if (MethodType::from_path(attrs[i].path()))
            methods.push_back(std::move(attrs[i]));
        else if (kept++ != i)
            attrs[kept - 1] = std::move(attrs[i]);
    }
    while (attrs.size() > kept)
        attrs.pop_back();
    return methods;
}

Result<std::vector<Args>, Error> build_argument_sets(
    const CallContext& cx, const std::vector<syntax::Attribute>& methods) {
    const Span call_site = cx.call_site;
    std::vector<Args> sets;
    for (const auto& attr : methods) {
        TARVO_TRY(const syntax::MetaList* list, attr.require_list());
        auto route_args = RouteArgs::parse_all(list->tokens, call_site, list->delim.span_close);
        if (!route_args) return std::move(route_args).take_err();
        record_warnings(cx, route_args->path_warnings);
        auto args = Args::make(std::move(route_args).value(), MethodType::from_path(attr.path()),
                               call_site);
        if (!args) return std::move(args).take_err();
        sets.push_back(std::move(args).value());
    }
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

Result<Route, Error> stacked_routes(const CallContext& cx, const TokenStream& item,
                                    std::vector<syntax::Attribute>& methods) {
    const Span call_site = cx.call_site;
    auto ast = syntax::parse_all<syntax::ItemFn>(item, call_site);
    if (!ast) return std::move(ast).take_err();
    methods = take_method_attributes(ast.value());
    auto sets = build_argument_sets(cx, methods);
    if (!sets) return std::move(sets).take_err();
    if (sets->empty()) return err(Error::at(call_site, missing_method_attribute()));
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
    if (cx.registrations) add_registrations(cx.answer, route.value(), nullptr);
    return emit(cx, route.value(), item);
}

TokenStream with_methods(const CallContext& cx, TokenStream& item) {
    std::vector<syntax::Attribute> methods;
    auto route = stacked_routes(cx, item, methods);
    if (!route) {
        fail(cx, route.error());
        return std::move(item);
    }
    if (cx.registrations) add_registrations(cx.answer, route.value(), &methods);
    return emit(cx, route.value());
}

}  // namespace tarvo::codegen::route

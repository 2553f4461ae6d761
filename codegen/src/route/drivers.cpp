// with_method and with_methods. The item stream is kept untouched for the
// error output; parsing works on it without changing it.
#include "route/drivers.hpp"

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
// so printing what it parsed leaves them out.
bool has_none_group(const TokenStream& stream) {
    std::vector<const TokenStream*> pending;
    pending.push_back(&stream);
    while (!pending.empty()) {
        const TokenStream* s = pending.back();
        pending.pop_back();
        for (const auto& t : *s) {
            if (const auto* g = t.group()) {
                if (g->delimiter == syntax::Delimiter::None) return true;
                pending.push_back(&g->stream);
            }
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
TokenStream emit(const CallContext& cx, const Route& route, TokenStream item) {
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
// be one more.
std::vector<syntax::Attribute> take_method_attributes(syntax::ItemFn& ast) {
    std::vector<syntax::Attribute> methods;
    std::vector<syntax::Attribute> others;
    for (auto& attr : ast.attrs) {
        if (MethodType::from_path(attr.path()))
            methods.push_back(std::move(attr));
        else
            others.push_back(std::move(attr));
    }
    ast.attrs = std::move(others);
    return methods;
}

Result<std::vector<Args>, Error> build_argument_sets(
    const CallContext& cx, const std::vector<syntax::Attribute>& methods) {
    const Span call_site = cx.call_site;
    std::vector<Args> sets;
    for (const auto& attr : methods) {
        TARVO_TRY(auto route_args, attr.parse_args_with(call_site, [](syntax::ParseStream& in) {
            return RouteArgs::parse(in);
        }));
        record_warnings(cx, route_args.path_warnings);
        TARVO_TRY(auto args,
                  Args::make(std::move(route_args), MethodType::from_path(attr.path()), call_site));
        sets.push_back(std::move(args));
    }
    return sets;
}

Result<Route, Error> single_route(const CallContext& cx, std::optional<MethodType> method,
                                  const TokenStream& args, const TokenStream& item) {
    const Span call_site = cx.call_site;
    TARVO_TRY(auto route_args, syntax::parse_all<RouteArgs>(args, call_site));
    record_warnings(cx, route_args.path_warnings);
    TARVO_TRY(auto ast, syntax::parse_all<syntax::ItemFn>(item, call_site));
    return Route::make(std::move(route_args), std::move(ast), method, call_site);
}

Result<Route, Error> stacked_routes(const CallContext& cx, const TokenStream& item,
                                    std::vector<syntax::Attribute>& methods) {
    const Span call_site = cx.call_site;
    TARVO_TRY(auto ast, syntax::parse_all<syntax::ItemFn>(item, call_site));
    methods = take_method_attributes(ast);
    TARVO_TRY(auto sets, build_argument_sets(cx, methods));
    if (sets.empty()) return err(Error::at(call_site, missing_method_attribute()));
    return Route::multiple(std::move(sets), std::move(ast), call_site);
}

// One registration per argument set; `sources` are the attributes of the
// sets in order (none for a single route attribute: the call site).
void record_registrations(const CallContext& cx, const Route& route,
                          const std::vector<syntax::Attribute>& sources) {
    if (!cx.registrations) return;
    for (std::size_t i = 0; i < route.args.size(); ++i) {
        Span start = cx.call_site, end = cx.call_site;
        if (i < sources.size()) {
            start = sources[i].pound.span;
            end = sources[i].bracket.span_close;
        }
        cx.answer.registrations.push_back(registration_of(route.args[i], route.name, start, end));
    }
}

}  // namespace

TokenStream with_method(const CallContext& cx, std::optional<MethodType> method, TokenStream args,
                        TokenStream item) {
    auto route = single_route(cx, method, args, item);
    if (!route) {
        fail(cx, route.error());
        return item;
    }
    record_registrations(cx, route.value(), {});
    return emit(cx, route.value(), std::move(item));
}

TokenStream with_methods(const CallContext& cx, TokenStream item) {
    std::vector<syntax::Attribute> methods;
    auto route = stacked_routes(cx, item, methods);
    if (!route) {
        fail(cx, route.error());
        return item;
    }
    record_registrations(cx, route.value(), methods);
    return emit(cx, route.value());
}

}  // namespace tarvo::codegen::route

// with_method and with_methods. The item stream is kept untouched for the
// error output; parsing works on it without changing it.
#include "tarvo/codegen/route/drivers.hpp"

#include "tarvo/codegen/lib.hpp"
#include "tarvo/codegen/route/route.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::codegen::route {
namespace {

using syntax::Error;

TokenStream emit(const Route& route) {
    TokenStream out;
    route.to_tokens(out);
    return out;
}

std::string missing_method_attribute() {
    return "The #[routes] macro requires at least one `#[<method>(..)]` attribute.";
}

struct MethodAttribute {
    syntax::Attribute attr;
    MethodType method;
};

// Takes the method attributes off the function, in order, and leaves the
// others where they were.
std::vector<MethodAttribute> take_method_attributes(syntax::ItemFn& ast) {
    std::vector<MethodAttribute> methods;
    std::vector<syntax::Attribute> others;
    for (auto& attr : ast.attrs) {
        if (auto method = MethodType::from_path(attr.path()))
            methods.push_back({std::move(attr), *method});
        else
            others.push_back(std::move(attr));
    }
    ast.attrs = std::move(others);
    return methods;
}

Result<std::vector<Args>, Error> build_argument_sets(const std::vector<MethodAttribute>& methods,
                                                     Span call_site) {
    std::vector<Args> sets;
    for (const auto& m : methods) {
        TARVO_TRY(auto route_args, m.attr.parse_args_with(call_site, [](syntax::ParseStream& in) {
            return RouteArgs::parse(in);
        }));
        TARVO_TRY(auto args, Args::make(std::move(route_args), m.method, call_site));
        sets.push_back(std::move(args));
    }
    return sets;
}

Result<Route, Error> single_route(std::optional<MethodType> method, const TokenStream& args,
                                  const TokenStream& item, Span call_site) {
    TARVO_TRY(auto route_args, syntax::parse_all<RouteArgs>(args, call_site));
    TARVO_TRY(auto ast, syntax::parse_all<syntax::ItemFn>(item, call_site));
    return Route::make(std::move(route_args), std::move(ast), method, call_site);
}

Result<Route, Error> stacked_routes(const TokenStream& item, Span call_site) {
    TARVO_TRY(auto ast, syntax::parse_all<syntax::ItemFn>(item, call_site));
    auto methods = take_method_attributes(ast);
    TARVO_TRY(auto sets, build_argument_sets(methods, call_site));
    if (sets.empty()) return err(Error::at(call_site, missing_method_attribute()));
    return Route::multiple(std::move(sets), std::move(ast), call_site);
}

}  // namespace

TokenStream with_method(std::optional<MethodType> method, TokenStream args, TokenStream item,
                        Span call_site) {
    auto route = single_route(method, args, item, call_site);
    if (!route) return input_and_compile_error(std::move(item), route.error());
    return emit(route.value());
}

TokenStream with_methods(TokenStream item, Span call_site) {
    auto route = stacked_routes(item, call_site);
    if (!route) return input_and_compile_error(std::move(item), route.error());
    return emit(route.value());
}

}  // namespace tarvo::codegen::route

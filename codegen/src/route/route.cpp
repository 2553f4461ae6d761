// The Route constructors: they validate the argument sets and the one thing
// that matters about the handler, that it declares a return type.
#include "route/route.hpp"

#include "call.hpp"
#include "tarvo/tokens/to_tokens.hpp"

namespace tarvo::codegen::route {
namespace {

using syntax::Error;

// Doc comments and `doc` attributes, outer or inner, in list order. An
// inner one (`//!` at the top of the body) goes onto the struct as an outer
// attribute: Rust refuses an inner attribute in front of an item, so copying
// it as written would make every such handler fail to compile.
std::vector<syntax::Attribute> doc_attributes_of(const syntax::ItemFn& ast) {
    std::vector<syntax::Attribute> docs;
    for (const auto& attr : ast.attrs) {
        if (!attr.path().is_ident("doc")) continue;
        docs.push_back(attr.clone());
        docs.back().bang.reset();
    }
    return docs;
}

Result<Unit, Error> check_return_type(const syntax::ItemFn& ast, Span call_site) {
    if (ast.sig.has_return_type()) return Unit{};
    return error_spanned(syntax::tokens_of(ast), call_site,
                         "Function has no return type. Cannot be used as handler");
}

}  // namespace

Route::Route(syntax::Ident handler, std::vector<Args>&& sets, syntax::ItemFn&& function,
             std::vector<syntax::Attribute>&& docs, Span site)
    : name(std::move(handler)),
      args(std::move(sets)),
      ast(std::move(function)),
      doc_attributes(std::move(docs)),
      call_site(site) {}
Route::Route(Route&& other) noexcept = default;
Route::~Route() = default;

Result<Route, Error> Route::make(RouteArgs&& route_args, syntax::ItemFn&& ast,
                                 std::optional<MethodType> method, Span call_site) {
    auto args = Args::make(std::move(route_args), method, call_site);
    if (!args) return std::move(args).take_err();
    if (args->methods.empty())
        return error_at(call_site,
                        "The #[route(..)] macro requires at least one `method` attribute");
    std::vector<Args> sets;
    sets.push_back(std::move(args).value());
    return multiple(std::move(sets), std::move(ast), call_site);
}

Result<Route, Error> Route::multiple(std::vector<Args>&& args, syntax::ItemFn&& ast,
                                     Span call_site) {
    if (auto checked = check_return_type(ast, call_site); !checked)
        return std::move(checked).take_err();
    syntax::Ident name = ast.sig.ident;
    auto docs = doc_attributes_of(ast);
    return Route(std::move(name), std::move(args), std::move(ast), std::move(docs), call_site);
}

}  // namespace tarvo::codegen::route

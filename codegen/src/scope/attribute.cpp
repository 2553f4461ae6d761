// The rewrite of one attribute on a function inside a scope.
#include <string>

#include "route/args.hpp"
#include "route/method.hpp"
#include "scope/scope.hpp"
#include "tarvo/lexer/build.hpp"
#include "tarvo/syntax/lit.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::codegen::scope {
namespace {

// The new inside of a routing attribute: the joined path, then each option
// as parsed behind a comma of our own. The source's commas are not reused,
// so a trailing one disappears.
TokenStream scoped_arguments(const route::RouteArgs& args, std::string_view prefix,
                             Span call_site) {
    // No "/" added or collapsed at the seam.
    const std::string joined = syntax::join({prefix, args.path.value()});
    TokenStream out;
    syntax::LitStr::make(joined, call_site).to_tokens(out);
    for (const auto& pair : args.options.pairs()) {
        syntax::TokenBuilder(out, call_site).punct(',');
        pair.value.to_tokens(out);
    }
    return out;
}

}  // namespace

bool has_allowed_methods_in_scope(const syntax::Attribute& attr) {
    const syntax::Ident* ident = attr.path().get_ident();
    return ident && !ident->raw && is_scoped_route_name(ident->text);
}

syntax::Attribute modify_attribute_with_scope(const syntax::Attribute& attr,
                                              std::string_view scope_prefix, Span call_site,
                                              Warnings* warnings) {
    const syntax::MetaList* source = attr.meta.list();
    if (!source) return attr.clone();
    // Parsed before the name is looked at, so the grammar's pattern check
    // stops the expansion on a malformed path in any list that starts with
    // a string literal, whether or not the attribute is a routing one. The
    // same parse as the route macro's (one instantiation for both in a
    // unit); where an error would point does not matter, as it is dropped.
    auto args = route::RouteArgs::parse_all(source->tokens, call_site, call_site);
    if (args && warnings) warnings->append(args->path_warnings.begin(), args->path_warnings.end());
    syntax::Attribute out = attr.clone();
    auto* list = tarvo::get_if<syntax::MetaList>(&out.meta.value);
    // Arguments that the grammar refuses are left for the route macro to report.
    if (!args || !list || !has_allowed_methods_in_scope(attr)) return out;
    list->tokens = scoped_arguments(args.value(), scope_prefix, call_site);
    return out;
}

}  // namespace tarvo::codegen::scope

// What `routes` says about route attributes that sit inside a #[scope]
// module but that the scope leaves alone: the compiler registers them
// without the prefix, which is rarely what the author meant.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarvo/expand/diagnostic.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::cli {

// A module that a successful scope expansion returned.
struct ScopeSite {
    std::string module;          // "api", "a::b"
    std::optional<Place> place;  // the scope attribute
};

// A route attribute that the expander met, as written.
struct RouteAttribute {
    std::string written;         // its path as written: "get", "tarvo_web::get", "create"
    bool lone = false;           // one identifier, no leading "::"
    std::string entry;           // the library macro it names: "get", "post", "routes"
    std::string module;          // where it sits
    bool in_impl = false;        // on a method of an `impl` block
    std::optional<Place> place;  // the attribute
};

// The attributes of the methods of an `impl` item (trees [begin, end) of
// `stream`) that are in list form, with their paths; not resolved yet.
struct ImplAttribute {
    bool leading_colon = false;
    std::vector<std::string> segments;
    syntax::Span first;  // the "#"
    syntax::Span last;   // the closing "]"
};
std::vector<ImplAttribute> impl_attributes(const syntax::TokenStream& stream, std::size_t begin,
                                           std::size_t end);

// Whether the library macro `entry` registers routes.
bool is_route_entry(const std::string& entry);

// A warning for every route attribute inside a scope's module that the
// scope does not prefix, in the order of `attributes`.
std::vector<Diagnostic> unprefixed_routes(const syntax::SourceMap& map,
                                          const std::vector<ScopeSite>& scopes,
                                          const std::vector<RouteAttribute>& attributes);

}  // namespace tarvo::cli

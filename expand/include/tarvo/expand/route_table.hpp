// The route table of `tarvo-codegen routes`: one row per registration, as
// aligned text or as JSON lines, and the warnings about routes registered
// twice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tarvo/expand/diagnostic.hpp"
#include "tarvo/expand/expander.hpp"
#include "tarvo/expand/route_match.hpp"

namespace tarvo::cli {

// Header and one line per route, columns padded to their widest cell.
std::string format_route_table(const syntax::SourceMap& map, const std::vector<Route>& routes);

// One line per match: its position, methods and path, handler, extra
// guards as "if GUARD" and the captured parameters.
std::string format_matches(const syntax::SourceMap& map, const std::vector<Route>& routes,
                           const std::vector<RouteMatch>& matches);

// One JSON object (one line, no line break) for a route.
std::string route_json(const syntax::SourceMap& map, const Route& route);

// A pattern with the names of its dynamic segments dropped: "/a/{id}/{x:\d+}"
// and "/a/{key}/{y:\d+}" match the same requests and read "/a/{}/{:\d+}".
std::string pattern_shape(std::string_view pattern);

// A warning for every registration that answers a method on a path that an
// earlier one of the same application answers with the same extra guards,
// with a note at the earlier. `application` holds one number per route;
// without it, all routes are one application.
std::vector<Diagnostic> route_conflicts(const std::vector<Route>& routes,
                                        const std::vector<std::size_t>& application = {});

}  // namespace tarvo::cli

// `routes --match METHOD PATH`: the registrations that would answer a
// request, found with the routing package's own matcher.
#pragma once

#include <string>
#include <vector>

#include "tarvo/expand/expander.hpp"
#include "tarvo/expand/options.hpp"
#include "tarvo/router/resource.hpp"

namespace tarvo::cli {

struct RouteMatch {
    std::size_t route = 0;      // index into the routes
    router::PathParams params;  // what the path's dynamic segments captured
};

// The routes whose method guard admits `request.method` (a route with no
// method admits every one; a standard method is compared in capitals) and
// whose path pattern matches `request.path` as a whole, in source order.
// Extra guards are not evaluated: they are shown with each match.
std::vector<RouteMatch> routes_answering(const std::vector<Route>& routes,
                                         const RequestToMatch& request);

}  // namespace tarvo::cli

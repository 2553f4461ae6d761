/*
 * Finds the routes that would answer a request. Routes that do not admit its method are dropped,
 * the path patterns of the rest are matched against its path, and the matches are returned with
 * their parameters in source order. Guards are not evaluated here, so a match does not mean that
 * they hold.
 */
#include "tarvo/expand/route_match.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <tuple>

#include "tarvo/codegen/lib.hpp"

namespace tarvo::cli {
namespace {

// "get" asks for GET; a custom method is taken as written.
std::string requested_method(const std::string& given) {
    std::string upper = given;
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto& standard = codegen::kHttpMethodNames;
    return std::find(standard.begin(), standard.end(), upper) != standard.end() ? upper : given;
}

// An empty method list admits every method. Names are compared exactly, which is why the request's
// method goes through requested_method first.
bool admits(const Registration& r, const std::string& method) {
    return r.methods.empty() ||
           std::find(r.methods.begin(), r.methods.end(), method) != r.methods.end();
}

// Routes without a place (made by the library itself) sort last.
auto source_key(const Route& r) {
    return r.place ? std::make_tuple(0, r.place->file.index, r.place->begin)
                   : std::make_tuple(1, std::uint32_t{0}, std::uint32_t{0});
}

}  // namespace

std::vector<RouteMatch> routes_answering(const std::vector<Route>& routes,
                                         const RequestToMatch& request) {
    const std::string method = requested_method(request.method);
    std::vector<RouteMatch> out;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const Registration& g = routes[i].registration;
        if (!admits(g, method)) continue;
        std::vector<router::ResourceWarning> warnings;
        auto def = router::ResourceDef::try_construct(g.path, false, warnings);
        if (!def) continue;  // refused, and reported when it was expanded
        // A match holds the route's index, so it has meaning only together with this same `routes`
        // vector.
        if (auto params = def.value().match_path(request.path))
            out.push_back({i, std::move(*params)});
    }
    // Stable, so routes with equal keys, such as all those without a place, keep their order.
    std::stable_sort(out.begin(), out.end(), [&](const RouteMatch& a, const RouteMatch& b) {
        return source_key(routes[a.route]) < source_key(routes[b.route]);
    });
    return out;
}

}  // namespace tarvo::cli

// tarvo-codegen routes: the routes that Rust files register, read from the
// expansion of their route attributes.
#include <cstdio>

#include "commands.hpp"
#include "expand/options.hpp"
#include "expand/route_table.hpp"
#include "expand/session.hpp"

namespace tarvo::cli {
namespace {

constexpr const char* kHelp = R"(usage: tarvo-codegen routes [OPTIONS] PATH...

Lists every route that the Tarvo Web attributes in Rust files register, after
expansion (so a route inside a #[scope("/api")] module shows its full path):
its methods, path, resource name, handler, extra guards, middleware and the
position of its route attribute. A PATH that is a directory is searched
recursively for .rs files; "-" reads standard input.

Two registrations that answer the same method on the same path (with the
same extra guards) are reported as a warning naming both positions. Errors of
the expansion are reported as `tarvo-codegen expand` reports them.

options:
  --json                 one JSON object per route and line instead of a table
  --error-format FORMAT  human (default) or json, for diagnostics
  --color WHEN           auto (default), always or never
  -h, --help             show this help

exit status: 0 done (warnings included), 1 errors reported, 2 bad usage or
an unreadable file.

examples:
  tarvo-codegen routes src/
  tarvo-codegen routes --json src/main.rs | jq -r .path
)";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "tarvo-codegen routes: %s\n\nRun 'tarvo-codegen routes --help' for usage.\n",
                 message.c_str());
    return 2;
}

}  // namespace

int run_routes(Args args) {
    auto parsed = parse_routes_options(args);
    if (!parsed) return usage_error(parsed.error());
    const RoutesOptions& options = parsed.value();
    if (options.common.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    Session session(options.common);
    std::vector<Route> routes;
    session.expand_all(options.common.paths, [&](const SourceFile&, FileExpansion& result) {
        for (auto& r : result.routes) routes.push_back(std::move(r));
    });
    std::string out;
    if (options.json) {
        for (const auto& r : routes) out += route_json(session.map(), r) + "\n";
    } else {
        out = format_route_table(session.map(), routes);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    for (const auto& d : route_conflicts(routes)) session.report(d);
    return session.exit_status();
}

}  // namespace tarvo::cli

// tarvo-codegen routes: the routes that Rust files register, read from the
// expansion of their route attributes.
#include <cstdio>

#include "command_line.hpp"
#include "commands.hpp"
#include "tarvo/expand/applications.hpp"
#include "tarvo/expand/options.hpp"
#include "tarvo/expand/output.hpp"
#include "tarvo/expand/route_table.hpp"
#include "tarvo/expand/scope_notes.hpp"
#include "tarvo/expand/session.hpp"

namespace tarvo::cli {
namespace {

// usage_error prints this text only up to its first newline, so the usage line has to follow the
// opening R"( directly. As a raw string it keeps backslashes as typed, so \n in the text reaches
// the reader as two characters.
constexpr const char* kHelp = R"(usage: tarvo-codegen routes [OPTIONS] PATH...

Lists every route that the Tarvo Web attributes in Rust files register, after
expansion (so a route inside a #[scope("/api")] module shows its full path):
its methods, path, resource name, handler, extra guards, middleware and the
position of its route attribute. A PATH that is a directory is searched
recursively for .rs files; "-" reads standard input.

Two registrations of one application that answer the same method on the
same path (with the same extra guards) are reported as a warning naming both
positions. Each crate root or binary (src/main.rs, src/lib.rs, src/bin/*.rs,
src/bin/*/main.rs) and each file that no other input declares with `mod` is
an application of its own. A route attribute inside a #[scope] module that
the scope does not prefix (a qualified path such as #[tarvo_web::get], a
renamed import, a route in a nested module or an impl method) is listed as
the compiler registers it, unprefixed, with a warning. Errors of the
expansion are reported as `tarvo-codegen expand` reports them; a scope that
fails lists none of its routes.

options:
  --json                 one JSON object per route and line instead of a table
  --match METHOD PATH    only the routes that would answer this request, in
                         source order, one per line: position, methods and
                         path, handler, extra guards as "if GUARD" (not
                         evaluated) and the captured segments; exit status 1
                         when none would
  --error-format FORMAT  human (default) or json, for diagnostics
  --color WHEN           auto (default), always or never
  --edition YEAR         2015, 2018, 2021 (default) or 2024, as for expand
  -h, --help             show this help

Control characters in paths, names and other cells of the table are shown
escaped (\u{1b}, \n), so that no cell can forge a row or reach the terminal.

exit status: 0 done (warnings included), 1 errors reported, 2 bad usage, an
unreadable file or an output that cannot be written.

examples:
  tarvo-codegen routes src/
  tarvo-codegen routes --json src/main.rs | jq -r .path
  tarvo-codegen routes --match GET /users/42 src/
)";

}  // namespace

// Routes of all inputs are gathered first and printed afterwards, because matching, the table and
// the conflict check each take the whole list. Bad options return through usage_error and --help
// through print_help before a Session exists; from then on the session's exit_status decides the
// result.
int run_routes(Args args) {
    auto parsed = parse_routes_options(args);
    if (!parsed) return usage_error("routes", kHelp, parsed.error());
    const RoutesOptions& options = parsed.value();
    if (options.common.help) return print_help(kHelp);
    Session session(options.common);
    std::vector<Route> routes;
    // Runs parallel to routes: entry i is the index, in paths and modules, of the file that
    // registered route i.
    std::vector<std::size_t> file_of_route;
    std::vector<std::string> paths;
    std::vector<std::vector<std::string>> modules;
    session.expand_all(
        session.collect(options.common.paths), [&](const SourceFile& file, FileExpansion& result) {
            // Reported while this file's expansion result is at hand; only its routes, path and
            // declared modules are kept after the callback.
            for (const auto& d :
                 unprefixed_routes(session.map(), result.scopes, result.route_attributes))
                session.report(d);
            for (auto& r : result.routes) {
                routes.push_back(std::move(r));
                // The path is pushed after this loop, so paths.size() is still the index of the
                // current file. If the first file has two routes and the second has one, the
                // vector becomes 0, 0, 1.
                file_of_route.push_back(paths.size());
            }
            // Files without routes are recorded too, since their `mod` declarations can still tie
            // other files to an application.
            paths.push_back(file.path);
            modules.push_back(declared_modules(result.tokens));
        });
    // Has to wait until every file is expanded, as a file may be declared by one that comes later.
    const auto roots = application_roots(paths, modules);
    std::vector<std::size_t> application;
    // Turns file indexes into application ids, one per route. With file_of_route 0, 0, 1 the
    // result is roots[0], roots[0], roots[1].
    for (const auto f : file_of_route)
        application.push_back(roots[f]);
    Output out;
    if (options.match) {
        const auto matches = routes_answering(routes, *options.match);
        if (options.json) {
            for (const auto& m : matches)
                out.write(route_json(session.map(), routes[m.route]) + "\n");
        } else {
            out.write(format_matches(session.map(), routes, matches));
        }
        // No match is an error, so the exit status is 1; with --json, standard output then stays
        // empty.
        if (matches.empty())
            session.report(Diagnostic{
                Level::Error,
                "no route answers `" + options.match->method + " " + options.match->path + "`",
                std::nullopt,
                {}});
    } else if (options.json) {
        for (const auto& r : routes)
            out.write(route_json(session.map(), r) + "\n");
    } else {
        out.write(format_route_table(session.map(), routes));
    }
    // finish tells whether the output was really written, and a non-empty reason is reported as an
    // I/O failure. The conflict warnings still follow.
    if (const std::string reason = out.finish(); !reason.empty())
        session.report_io(write_failure(reason));
    // Checks the full list even under --match. The application ids keep the same route in two
    // separate binaries from counting as a clash.
    for (const auto& d : route_conflicts(routes, application))
        session.report(d);
    return session.exit_status();
}

}  // namespace tarvo::cli

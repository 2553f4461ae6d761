/*
 * Presents routes as an aligned table, as one line per match or as a JSON object, and finds routes
 * registered twice. The two text forms share the helpers for handler and position and pass what
 * they print through terminal_safe, while the JSON form quotes its strings. The search for
 * conflicts reduces each path to a shape without parameter names and compares every route with
 * those before it.
 */
#include "tarvo/expand/route_table.hpp"

#include <algorithm>
#include <array>

#include "json.hpp"
#include "snippet.hpp"
#include "tarvo/expand/terminal_text.hpp"

namespace tarvo::cli {
namespace {

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? std::string(sep) : "") + parts[i];
    return out;
}

std::string or_dash(std::string s) {
    return s.empty() ? "-" : s;
}

// An empty module adds no "::" in front of the handler.
std::string handler_path(const Route& r) {
    return r.module.empty() ? r.registration.handler : r.module + "::" + r.registration.handler;
}

std::string position(const syntax::SourceMap& map, const Route& r) {
    if (!r.place) return "?";
    const Extent x = extent_of(map, *r.place);
    return map.name(r.place->file) + ":" + std::to_string(x.line_start) + ":" +
           std::to_string(x.column_start);
}

// The shared methods of two registrations.
std::vector<std::string> shared_methods(const Registration& a, const Registration& b) {
    // The result follows the order of `a`, so the order of the arguments decides how a message
    // lists the methods.
    std::vector<std::string> out;
    for (const auto& m : a.methods)
        if (std::find(b.methods.begin(), b.methods.end(), m) != b.methods.end()) out.push_back(m);
    return out;
}

// Works on its own copy: guards can be compared in any order while the registration keeps them as
// written.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

std::string format_route_table(const syntax::SourceMap& map, const std::vector<Route>& routes) {
    constexpr std::size_t kColumns = 7;
    using Row = std::array<std::string, kColumns>;
    // The header is a row like the others, so its words count towards the column widths too.
    std::vector<Row> rows{{"METHOD", "PATH", "NAME", "HANDLER", "GUARDS", "WRAPPERS", "SOURCE"}};
    for (const auto& r : routes) {
        const Registration& g = r.registration;
        Row row{
            join(g.methods, ","), g.path.empty() ? "\"\"" : g.path, g.name,
            handler_path(r),      or_dash(join(g.guards, ", ")),    or_dash(join(g.wrappers, ", ")),
            position(map, r)};
        // A cell holds one line of plain text, whatever the source held.
        for (auto& cell : row)
            cell = terminal_safe(cell);
        rows.push_back(std::move(row));
    }
    // Measured once every cell has been through terminal_safe, which may change a cell's length;
    // the padding below relies on no cell being longer than its column's width.
    std::array<std::size_t, kColumns> width{};
    for (const auto& row : rows)
        for (std::size_t c = 0; c < kColumns; ++c)
            width[c] = std::max(width[c], row[c].size());
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < kColumns; ++c) {
            line += row[c];
            // Two blanks part the columns, and the last cell gets no padding. In a column 6 wide,
            // "GET" is followed by 6 - 3 + 2 = 5 blanks.
            if (c + 1 < kColumns) line += std::string(width[c] - row[c].size() + 2, ' ');
        }
        out += line + "\n";
    }
    return out;
}

// `routes` must be the vector that the matches were made from, as each match refers to its route
// by index.
std::string format_matches(const syntax::SourceMap& map, const std::vector<Route>& routes,
                           const std::vector<RouteMatch>& matches) {
    std::string out;
    for (const auto& m : matches) {
        const Route& r = routes[m.route];
        const Registration& g = r.registration;
        // "*" stands for an empty method list, which admits every method.
        std::string line = position(map, r) + "  " +
                           (g.methods.empty() ? "*" : join(g.methods, ",")) + " " +
                           (g.path.empty() ? "\"\"" : g.path) + "  " + handler_path(r);
        for (std::size_t i = 0; i < g.guards.size(); ++i)
            line += (i ? ", if " : "  if ") + g.guards[i];
        for (std::size_t i = 0; i < m.params.size(); ++i)
            line += (i ? " " : "  ") + m.params[i].first + "=" + m.params[i].second;
        // The line break is added after terminal_safe, which makes its text a single line.
        out += terminal_safe(line) + "\n";
    }
    return out;
}

std::string route_json(const syntax::SourceMap& map, const Route& r) {
    const Registration& g = r.registration;
    std::string out = "{\"methods\":" + json_quote_all(g.methods);
    out += ",\"path\":" + json_quote(g.path);
    out += ",\"name\":" + json_quote(g.name);
    out += ",\"handler\":" + json_quote(g.handler);
    out += ",\"module\":" + json_quote(r.module);
    out += ",\"guards\":" + json_quote_all(g.guards);
    out += ",\"wrappers\":" + json_quote_all(g.wrappers);
    if (r.place) {
        const Extent x = extent_of(map, *r.place);
        out += ",\"file\":" + json_quote(map.name(r.place->file));
        out += ",\"line\":" + std::to_string(x.line_start);
        out += ",\"column\":" + std::to_string(x.column_start);
    } else {
        // The keys are written even without a place, so every object has the same fields.
        out += ",\"file\":null,\"line\":null,\"column\":null";
    }
    return out + "}";
}

// Two patterns that differ only in parameter names get the same shape: "/users/{id}" and
// "/users/{name}" both become "/users/{}". A custom expression stays, so "/users/{id:\d+}" becomes
// "/users/{:\d+}" and differs from them.
std::string pattern_shape(std::string_view p) {
    std::string out;
    std::size_t i = 0;
    while (i < p.size()) {
        if (p[i] != '{') {
            out += p[i++];
            continue;
        }
        // A dynamic segment: drop the name, keep a custom expression, which
        // may itself hold braces.
        out += '{';
        ++i;
        while (i < p.size() && p[i] != ':' && p[i] != '}')
            ++i;
        if (i < p.size() && p[i] == ':') {
            // Counts the braces opened inside the expression. In "{id:\d{2}}" the inner "{" raises
            // it to 1, the first "}" lowers it to 0 and is kept, and the second, met at 0, ends
            // the segment.
            int depth = 0;
            for (; i < p.size(); ++i) {
                if (p[i] == '{') ++depth;
                if (p[i] == '}' && depth-- == 0) break;
                out += p[i];
            }
        }
        // If the pattern ends before the segment is closed, there is no brace to copy and the loop
        // ends.
        if (i < p.size()) out += p[i++];  // the closing brace
    }
    return out;
}

// A route is reported when an earlier one in `routes` has the same application, shape and guards
// and shares at least one method with it.
std::vector<Diagnostic> route_conflicts(const std::vector<Route>& routes,
                                        const std::vector<std::size_t>& application) {
    // A route beyond the end of `application` counts as application 0, so an empty vector puts all
    // routes into one application.
    const auto app = [&](std::size_t i) { return i < application.size() ? application[i] : 0; };
    std::vector<Diagnostic> out;
    std::vector<std::string> shapes;
    for (const auto& r : routes)
        shapes.push_back(pattern_shape(r.registration.path));
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const Registration& later = routes[i].registration;
        for (std::size_t k = 0; k < i; ++k) {
            const Registration& earlier = routes[k].registration;
            if (app(k) != app(i) || shapes[k] != shapes[i] ||
                sorted(earlier.guards) != sorted(later.guards))
                continue;
            const auto methods = shared_methods(later, earlier);
            if (methods.empty()) continue;
            Diagnostic d{Level::Warning,
                         "`" + join(methods, ", ") + " " + later.path + "` is registered twice",
                         routes[i].place,
                         {}};
            d.children.push_back({Level::Note, "first registered here", routes[k].place});
            // Paths such as "/{id}" and "/{name}" look different, so this note says why they
            // conflict.
            if (earlier.path != later.path)
                d.children.push_back(
                    {Level::Note,
                     "`" + earlier.path + "` and `" + later.path + "` match the same requests",
                     std::nullopt});
            out.push_back(std::move(d));
            // One warning for each later route is enough: of three equal routes, the second and
            // the third are each reported against the first.
            break;
        }
    }
    return out;
}

}  // namespace tarvo::cli

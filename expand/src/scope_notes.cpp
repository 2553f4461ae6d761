/*
 * Explains why a route attribute does not get the prefix of the scope around it. Attributes in
 * impl bodies are collected from the tokens; for each route attribute, the nearest enclosing scope
 * is then looked up by module name and the reason for leaving it alone is worked out. A nonempty
 * reason becomes a warning that points at the scope and says how to write the route instead.
 */
#include "tarvo/expand/scope_notes.hpp"

#include "tarvo/codegen/lib.hpp"

namespace tarvo::cli {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::TokenStream;

// Joint spacing means that the next punctuation follows directly, which tells `::` from two
// separate colons.
bool is_path_separator_at(const TokenStream& s, std::size_t i) {
    return i + 1 < s.size() && s[i].is_punct(':') && s[i].punct()->spacing == Spacing::Joint &&
           s[i + 1].is_punct(':');
}

// The attribute in the bracket group at `i + 1`, when it is a path followed
// by one delimited group.
std::optional<ImplAttribute> list_attribute(const TokenStream& s, std::size_t hash) {
    // The caller must have checked that the token after the hash is a group.
    const auto& group = *s[hash + 1].group();
    const TokenStream& inner = group.stream;
    ImplAttribute a;
    a.first = s[hash].span();
    a.last = group.span_close;
    std::size_t i = 0;
    if (is_path_separator_at(inner, i)) a.leading_colon = true, i += 2;
    while (i < inner.size() && inner[i].ident()) {
        a.segments.push_back(inner[i].ident()->text);
        ++i;
        if (!is_path_separator_at(inner, i)) break;
        i += 2;
    }
    // One group must follow the path and be the last token. `#[tarvo_web::get("/x")]` gives the
    // segments `tarvo_web` and `get`, while `#[inline]` and `#[doc = "x"]` give nothing.
    if (a.segments.empty() || i + 1 != inner.size() || !inner[i].group()) return std::nullopt;
    return a;
}

// The nearest scope at or around `module`.
const ScopeSite* enclosing_scope(const std::vector<ScopeSite>& scopes, const std::string& module) {
    // All scopes around a module have names that begin its path, so the longest name is the
    // nearest: with scopes on `a` and `a::b`, module `a::b::c` gets `a::b`.
    const ScopeSite* best = nullptr;
    for (const auto& s : scopes) {
        // The added "::" keeps module `ab` from counting as inside `a`.
        const bool inside = module == s.module || module.starts_with(s.module + "::");
        if (inside && (!best || s.module.size() > best->module.size())) best = &s;
    }
    return best;
}

std::string scope_text(const syntax::SourceMap& map, const ScopeSite& scope) {
    if (!scope.place) return "#[scope]";
    const std::string& text = map.text(scope.place->file);
    // One line, however the attribute was laid out.
    std::string out;
    // A run of blanks and line breaks becomes one space, and none is written at the start.
    for (std::size_t i = scope.place->begin; i < scope.place->end; ++i) {
        const char c = text[i];
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (!space)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

std::string route_names() {
    std::string out;
    // Each name brings its own comma, so the fixed ending can follow directly, even if there are
    // no names.
    for (const auto name : codegen::kMethodAttributeNames)
        out += "`" + std::string(name) + "`, ";
    return out + "`route` and `ROUTE`";
}

// Why the scope leaves `a` alone, as the help line says it; empty when the
// scope rewrote it.
std::string left_alone_because(const RouteAttribute& a, const ScopeSite& scope) {
    // The order of the tests matters, as only the first reason that holds is shown.
    if (a.in_impl)
        return "a scope does not look inside `impl` blocks: make the handler a function of module "
               "`" +
               scope.module + "`";
    // The nearest scope may belong to an outer module, and it does not reach into nested ones.
    if (a.module != scope.module)
        return "a scope prefixes only the functions directly inside module `" + scope.module +
               "`: give `" + a.module + "` a `#[scope]` of its own";
    // Returning here keeps `routes` from being reported for how it is written.
    if (a.entry == "routes") return "";
    if (!a.lone)
        return "a scope rewrites only route attributes written as one name: import it (`use "
               "tarvo_web::" +
               a.entry + ";`) and write `#[" + a.entry + "(...)]`";
    // An attribute for `get` written as `fetch`, for instance, gets the advice to write
    // `#[get(...)]`.
    if (!codegen::is_scoped_route_name(a.written))
        return "`" + a.written + "` is `" + a.entry +
               "` under another name, and a scope rewrites only " + route_names() + ": write `#[" +
               a.entry + "(...)]`";
    return "";
}

}  // namespace

// Tokens begin to end - 1 should be one item whose last token is its body. Anything but an impl
// item with a braced body gives an empty result.
std::vector<ImplAttribute> impl_attributes(const TokenStream& stream, std::size_t begin,
                                           std::size_t end) {
    std::vector<ImplAttribute> out;
    std::size_t i = begin;
    while (i < end && !stream[i].is_ident("impl")) {
        // Braces before any `impl` are the body of another kind of item, and an `impl` after them
        // would not be this item's.
        if (stream[i].is_group(Delimiter::Brace)) return out;  // not an impl item
        ++i;
    }
    if (i == end || end == 0 || !stream[end - 1].is_group(Delimiter::Brace)) return out;
    const TokenStream& body = stream[end - 1].group()->stream;
    // Looks only at the body's own tokens, so attributes inside a method's braces are not
    // collected. Stopping one short keeps k + 1 in range.
    for (std::size_t k = 0; k + 1 < body.size(); ++k) {
        if (!body[k].is_punct('#') || !body[k + 1].is_group(Delimiter::Bracket)) continue;
        if (auto a = list_attribute(body, k)) out.push_back(std::move(*a));
    }
    return out;
}

bool is_route_entry(const std::string& entry) {
    return codegen::is_scoped_route_name(entry) || entry == "routes";
}

std::vector<Diagnostic> unprefixed_routes(const syntax::SourceMap& map,
                                          const std::vector<ScopeSite>& scopes,
                                          const std::vector<RouteAttribute>& attributes) {
    std::vector<Diagnostic> out;
    for (const auto& a : attributes) {
        const ScopeSite* scope = enclosing_scope(scopes, a.module);
        // Without a scope around the module there is no prefix to miss.
        if (!scope) continue;
        const std::string help = left_alone_because(a, *scope);
        if (help.empty()) continue;
        Diagnostic d{Level::Warning,
                     "`#[" + a.written + "]` is not prefixed by `" + scope_text(map, *scope) +
                         "` of module `" + scope->module + "`",
                     a.place,
                     {}};
        d.children.push_back({Level::Note, "the scope is here", scope->place});
        d.children.push_back({Level::Help, help, std::nullopt});
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace tarvo::cli

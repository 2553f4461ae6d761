/*
 * Reads route records back out of generated code by matching fixed token shapes.
 * find_registrations tries each top-level `impl`, read_impl keeps those of the service trait and
 * finds `fn register`, and read_register_body hands each `let __resource =` to read_chain, which
 * turns the chained calls into one Registration. The readers pass a position along the stream, and
 * read_path moves it past what it read. No error is reported: an argument that does not have the
 * expected shape is kept as compact source text.
 */
#include "expand/registrations.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "tarvo/syntax/literal.hpp"
#include "tarvo/syntax/print.hpp"

namespace tarvo::cli {
namespace {

using syntax::Delimiter;
using syntax::Group;
using syntax::Spacing;
using syntax::TokenStream;

// The position in this array is the sort rank used by sort_methods, so reordering it changes the
// order of the methods in each record.
constexpr std::array<std::string_view, 9> kStandard = {"GET",     "POST",    "PUT",
                                                       "DELETE",  "HEAD",    "CONNECT",
                                                       "OPTIONS", "TRACE",   "PATCH"};

bool is_path_sep(const TokenStream& s, std::size_t i) {
    return i + 1 < s.size() && s[i].is_punct(':') && s[i].punct()->spacing == Spacing::Joint &&
           s[i + 1].is_punct(':');
}

// A path of identifiers and "::" from `i`, as text; advances `i` past it.
std::string read_path(const TokenStream& s, std::size_t& i) {
    // An identifier is taken only at the start or right after "::". So in `impl ::a::B for C` the
    // path read after `impl` is `::a::B` and stops before `for`.
    std::string out;
    while (i < s.size()) {
        if (is_path_sep(s, i)) {
            out += "::";
            i += 2;
        } else if (const auto* id = s[i].ident(); id && (out.empty() || out.ends_with("::"))) {
            out += id->raw ? "r#" + id->text : id->text;
            ++i;
        } else {
            break;
        }
    }
    return out;
}

// The null result covers both the end of the stream and a different tree, so callers need no
// bounds check of their own.
const Group* paren_at(const TokenStream& s, std::size_t i) {
    return i < s.size() && s[i].is_group(Delimiter::Parenthesis) ? s[i].group() : nullptr;
}

std::string compact(const TokenStream& s) { return syntax::to_compact_source(s); }

// Gives the decoded string when the argument is exactly one string literal; a longer expression is
// kept as source.
std::string literal_value(const TokenStream& s) {
    if (s.size() == 1 && s[0].literal())
        if (auto v = syntax::string_value(s[0].literal()->text)) return *v;
    return compact(s);
}

// One method's guard expression: a standard constructor or a custom method.
std::string method_of_guard(const TokenStream& s) {
    std::size_t i = 0;
    const std::string path = read_path(s, i);
    constexpr std::string_view kGuard = "::tarvo_web::guard::";
    // A custom method keeps the spelling of its string literal, with no change of case. The inner
    // read_path is called only to move `k` past the `from_bytes` path to its argument group.
    if (path == "::tarvo_web::guard::Method") {
        // Method(::tarvo_web::http::Method::from_bytes("NAME".as_bytes()).unwrap())
        if (const Group* g = paren_at(s, i)) {
            std::size_t k = 0;
            read_path(g->stream, k);
            if (const Group* bytes = paren_at(g->stream, k); bytes && !bytes->stream.is_empty())
                if (const auto* lit = bytes->stream[0].literal())
                    if (auto v = syntax::string_value(lit->text)) return *v;
        }
    } else if (path.starts_with(kGuard) && path.size() > kGuard.size()) {
        // `::tarvo_web::guard::Get` leaves "Get", which becomes "GET". The size test above makes
        // sure that the name is not empty.
        std::string name = path.substr(kGuard.size());
        // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
        // first.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }
    return compact(s);
}

// The method guard: one method's guard, or Any(first).or(second)...
std::vector<std::string> methods_of_guard(const TokenStream& s) {
    std::size_t i = 0;
    // read_path has to run first, as it moves `i` to the group that paren_at looks at; `||`
    // guarantees that order.
    if (read_path(s, i) != "::tarvo_web::guard::Any" || !paren_at(s, i))
        return {method_of_guard(s)};
    std::vector<std::string> methods{method_of_guard(paren_at(s, i)->stream)};
    // For `Any(Get()).or(Post())`, `++i` steps over the first group, then each turn takes three
    // trees: the dot, `or` and its arguments. The result is GET, POST.
    for (++i; i + 2 < s.size() && s[i].is_punct('.') && s[i + 1].is_ident("or"); i += 3)
        if (const Group* g = paren_at(s, i + 2)) methods.push_back(method_of_guard(g->stream));
    return methods;
}

std::string extra_guard(const TokenStream& s) {
    std::size_t i = 0;
    // The wrapper is dropped only when nothing follows its group; otherwise the whole expression
    // is kept, so no trailing part is lost.
    if (read_path(s, i) == "::tarvo_web::guard::fn_guard")
        if (const Group* g = paren_at(s, i); g && i + 1 == s.size()) return compact(g->stream);
    return compact(s);
}

// `::tarvo_web::Resource::new("...")` followed by `.method(...)` calls, from
// `i` to the ';'.
Registration read_chain(const TokenStream& s, std::size_t i) {
    Registration r;
    if (read_path(s, i) != "::tarvo_web::Resource::new") return r;
    // `i` moves past the arguments so that the loop below starts on the first dot.
    if (const Group* g = paren_at(s, i)) r.path = literal_value(g->stream), ++i;
    // Only position tells the two kinds of guard apart: the first `.guard(...)` holds the methods,
    // and later ones are extra guards. A chain with `.guard(Get()).guard(fn_guard(f))` gives the
    // method GET and the guard `f`.
    bool method_guard_seen = false;
    // Each turn takes a dot, a name and an argument group. The ';' at the end of the statement is
    // no dot and stops the loop; calls with other names are stepped over.
    for (; i + 2 < s.size() && s[i].is_punct('.') && s[i + 1].ident(); i += 3) {
        const Group* g = paren_at(s, i + 2);
        if (!g) break;
        const std::string& call = s[i + 1].ident()->text;
        if (call == "name") r.name = literal_value(g->stream);
        else if (call == "to") r.handler = compact(g->stream);
        else if (call == "wrap") r.wrappers.push_back(compact(g->stream));
        else if (call == "guard" && !method_guard_seen) r.methods = methods_of_guard(g->stream), method_guard_seen = true;
        else if (call == "guard") r.guards.push_back(extra_guard(g->stream));
    }
    sort_methods(r.methods);
    return r;
}

// The registrations in the body of `fn register`.
void read_register_body(const TokenStream& body, std::vector<Registration>& out) {
    // Looks at the statements of this body only and does not go down into nested groups.
    for (std::size_t i = 0; i + 3 < body.size(); ++i)
        if (body[i].is_ident("let") && body[i + 1].is_ident("__resource") && body[i + 2].is_punct('='))
            out.push_back(read_chain(body, i + 3));
}

// impl ::tarvo_web::dev::HttpServiceFactory for NAME { fn register(...) { ... } }
void read_impl(const TokenStream& s, std::size_t i, std::vector<Registration>& out) {
    ++i;  // `impl`
    if (read_path(s, i) != "::tarvo_web::dev::HttpServiceFactory") return;
    while (i < s.size() && !s[i].is_group(Delimiter::Brace)) ++i;
    if (i == s.size()) return;
    const TokenStream& items = s[i].group()->stream;
    // The four trees must be adjacent: `fn`, `register`, the parameters and the body.
    for (std::size_t k = 0; k + 3 < items.size(); ++k)
        if (items[k].is_ident("fn") && items[k + 1].is_ident("register") && paren_at(items, k + 2) &&
            items[k + 3].is_group(Delimiter::Brace))
            read_register_body(items[k + 3].group()->stream, out);
}

}  // namespace

std::vector<Registration> find_registrations(const TokenStream& output) {
    std::vector<Registration> out;
    // An `impl` in a return type is tried too, but read_impl drops it unless the service trait's
    // path follows.
    for (std::size_t i = 0; i < output.size(); ++i)
        if (output[i].is_ident("impl")) read_impl(output, i, out);
    return out;
}

// A method not in kStandard gets rank 9, one past the last standard one, and such methods are
// compared by text. PURGE, POST, LINK, GET have ranks 9, 1, 9, 0 and come out as GET, POST, LINK,
// PURGE.
void sort_methods(std::vector<std::string>& methods) {
    const auto rank = [](const std::string& m) {
        auto it = std::find(kStandard.begin(), kStandard.end(), m);
        return static_cast<std::size_t>(it - kStandard.begin());
    };
    std::stable_sort(methods.begin(), methods.end(), [&](const std::string& a, const std::string& b) {
        const auto ra = rank(a), rb = rank(b);
        return ra != rb ? ra < rb : (ra == kStandard.size() && a < b);
    });
}

}  // namespace tarvo::cli

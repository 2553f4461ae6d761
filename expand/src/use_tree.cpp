/*
 * Walks the tokens of import items and records the names and globs they bring in. collect_imports
 * handles `extern crate` itself and passes the tree of a `use` to parse_tree, which calls itself
 * for each part of a brace group with the path read so far. add_name settles the final name of
 * each leaf.
 */
#include "use_tree.hpp"

namespace tarvo::cli {
namespace {

using syntax::Delimiter;
using syntax::Spacing;

// `::` arrives as two ':' tokens, the first marked Joint; colons with a space between them don't
// count.
bool is_path_sep(const TokenStream& s, std::size_t i) {
    return i + 1 < s.size() && s[i].is_punct(':') && s[i].punct()->spacing == Spacing::Joint &&
           s[i + 1].is_punct(':');
}

// The trees of `s` between top-level commas.
std::vector<TokenStream> split_commas(const TokenStream& s) {
    // Commas inside nested braces belong to a single group token and so don't split here. The part
    // left empty by a trailing comma, or by an empty stream, is dropped.
    std::vector<TokenStream> parts(1);
    for (const auto& t : s) {
        if (t.is_punct(','))
            parts.emplace_back();
        else
            parts.back().push(t);
    }
    if (parts.back().is_empty()) parts.pop_back();
    return parts;
}

void add_name(UsePath target, const std::string& alias, Imports& out) {
    if (target.segments.empty()) return;
    std::string name = target.segments.back();
    if (name == "self") {  // `use a::{self}` names `a` itself
        target.segments.pop_back();
        // A lone `self` has no path before it to name.
        if (target.segments.empty()) return;
        name = target.segments.back();
    }
    if (!alias.empty()) name = alias;
    if (name == "_") return;
    out.names.push_back({std::move(name), std::move(target)});
}

// Takes prefix by value so that sibling branches can't change each other's path. For `a::{b,
// c::*}` the group is reached with prefix `a`; its parts then add the name `b` for `a::b` and the
// glob `a::c`.
void parse_tree(const TokenStream& s, UsePath prefix, Imports& out) {
    std::size_t i = 0;
    if (is_path_sep(s, i)) {
        // Leading colons count only where no path comes before them, as in `::a` or `{::a}`.
        if (prefix.segments.empty()) prefix.leading_colon = true;
        i += 2;
    }
    while (i < s.size()) {
        if (s[i].is_punct('*')) {
            out.globs.push_back(prefix);
            return;
        }
        if (const auto* g = s[i].group(); g && g->delimiter == Delimiter::Brace) {
            for (const auto& part : split_commas(g->stream))
                parse_tree(part, prefix, out);
            return;
        }
        const auto* id = s[i].ident();
        if (!id) return;
        prefix.segments.push_back(id->text);
        ++i;
        if (!is_path_sep(s, i)) break;
        i += 2;
    }
    std::string alias;
    // An `as` without an identifier after it is treated as `_`, which add_name drops.
    if (i < s.size() && s[i].is_ident("as"))
        alias = i + 1 < s.size() && s[i + 1].ident() ? s[i + 1].ident()->text : "_";
    add_name(std::move(prefix), alias, out);
}

}  // namespace

std::string UsePath::text() const {
    std::string out = leading_colon ? "::" : "";
    for (std::size_t i = 0; i < segments.size(); ++i)
        out += (i ? "::" : "") + segments[i];
    return out;
}

UsePath use_path(const syntax::Path& path) {
    UsePath out;
    out.leading_colon = path.leading_colon.has_value();
    out.segments.reserve(path.segments.size());
    for (const auto& segment : path.segments)
        out.segments.push_back(segment.ident.text);
    return out;
}

void collect_use_tree(const TokenStream& tree, Imports& out) {
    parse_tree(tree, UsePath{}, out);
}

void collect_imports(const syntax::Item& item, Imports& out) {
    const syntax::ItemOther* other = item.other();
    if (!other) return;
    // The tokens after the visibility: `extern crate name [as alias];`, `use tree;`.
    const TokenStream& s = other->tokens;
    if (other->kind == syntax::ItemKind::ExternCrate) {
        // Tokens 0 and 1 are `extern` and `crate`, so the name is token 2 and an alias token 4.
        const auto* name = s.size() > 2 ? s[2].ident() : nullptr;
        if (!name || name->text == "self") return;
        const auto* alias = s.size() > 4 && s[3].is_ident("as") ? s[4].ident() : nullptr;
        // The target gets leading colons because it names a crate: `extern crate core as c;` adds
        // `c` for `::core`.
        out.names.push_back({alias ? alias->text : name->text, UsePath{true, {name->text}}});
        return;
    }
    if (other->kind != syntax::ItemKind::Use) return;
    std::size_t to = s.size();
    if (to > 1 && s[to - 1].is_punct(';')) --to;
    TokenStream tree;
    // Starts at 1 to leave out `use` itself.
    for (std::size_t i = 1; i < to; ++i)
        tree.push(s[i]);
    collect_use_tree(tree, out);
}

}  // namespace tarvo::cli

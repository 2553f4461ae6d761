/*
 * Works out which names and globs an import item adds to a module. collect_imports handles `extern
 * crate` itself and cuts the tree out of a `use` item for collect_use_tree. parse_tree then walks
 * the tree, calling itself for each part of a brace group with the path read so far, and add_name
 * settles the final name.
 */
#include "expand/use_tree.hpp"

namespace tarvo::cli {
namespace {

using syntax::Delimiter;
using syntax::Spacing;

// `::` arrives as two ':' tokens; the first must be Joint, so two colons with a space between them
// are no separator.
bool is_path_sep(const TokenStream& s, std::size_t i) {
    return i + 1 < s.size() && s[i].is_punct(':') && s[i].punct()->spacing == Spacing::Joint &&
           s[i + 1].is_punct(':');
}

// The trees of `s` between top-level commas.
std::vector<TokenStream> split_commas(const TokenStream& s) {
    // Starting with one empty part and dropping an empty last one means that `{}` gives no trees
    // and a trailing comma adds none. Commas in nested groups stay inside their group token.
    std::vector<TokenStream> parts(1);
    for (const auto& t : s) {
        if (t.is_punct(',')) parts.emplace_back();
        else parts.back().push(t);
    }
    if (parts.back().is_empty()) parts.pop_back();
    return parts;
}

// The alias is applied after `self` is resolved, so `a::{self as b}` gives the name `b` for the
// target `a`. A lone `self` leaves no segments and adds nothing.
void add_name(UsePath target, const std::string& alias, Imports& out) {
    if (target.segments.empty()) return;
    std::string name = target.segments.back();
    if (name == "self") {  // `use a::{self}` names `a` itself
        target.segments.pop_back();
        if (target.segments.empty()) return;
        name = target.segments.back();
    }
    if (!alias.empty()) name = alias;
    if (name == "_") return;
    out.names.push_back({std::move(name), std::move(target)});
}

// The prefix is passed by value so that sibling branches cannot extend each other's path. `a::{b,
// c::d as e}` gives `b` for `a::b` and `e` for `a::c::d`.
void parse_tree(const TokenStream& s, UsePath prefix, Imports& out) {
    std::size_t i = 0;
    if (is_path_sep(s, i)) {
        if (prefix.segments.empty()) prefix.leading_colon = true;
        i += 2;
    }
    while (i < s.size()) {
        if (s[i].is_punct('*')) {
            out.globs.push_back(prefix);
            return;
        }
        if (const auto* g = s[i].group(); g && g->delimiter == Delimiter::Brace) {
            for (const auto& part : split_commas(g->stream)) parse_tree(part, prefix, out);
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
    // An `as` with no identifier after it is treated like `as _`, so add_name adds no name.
    if (i < s.size() && s[i].is_ident("as"))
        alias = i + 1 < s.size() && s[i + 1].ident() ? s[i + 1].ident()->text : "_";
    add_name(std::move(prefix), alias, out);
}

}  // namespace

void collect_use_tree(const TokenStream& tree, Imports& out) { parse_tree(tree, UsePath{}, out); }

void collect_imports(const TokenStream& stream, const Item& item, Imports& out) {
    if (item.kind == ItemKind::ExternCrate) {
        if (item.name.empty() || item.name == "self") return;
        // The path is marked with a leading `::`, so `extern crate a as b` maps `b` to `::a`.
        UsePath crate{true, {item.name}};
        out.names.push_back({item.alias.empty() ? item.name : item.alias, crate});
        return;
    }
    if (item.kind != ItemKind::Use) return;
    // The tree runs from after `use` to before the ';'.
    TokenStream tree;
    std::size_t from = item.head + 1;
    std::size_t to = item.end;
    if (to > from && stream[to - 1].is_punct(';')) --to;
    for (std::size_t i = from; i < to; ++i) tree.push(stream[i]);
    collect_use_tree(tree, out);
}

}  // namespace tarvo::cli

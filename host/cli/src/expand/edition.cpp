/*
 * Fits lexing and tokens to the Rust edition: the rules are chosen before lexing, and the marking
 * runs on the lexed tokens in place.
 */
#include "expand/edition.hpp"

#include <algorithm>
#include <string_view>

namespace tarvo::cli {
namespace {

// Keywords since 2018 that are names in 2015.
constexpr std::string_view kNamesIn2015[] = {"async", "await", "try"};

void mark_names(syntax::TokenStream& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (syntax::Group* g = tokens[i].group()) {
            // Names inside brackets, at any depth, are reached only through this recursion.
            mark_names(g->stream);
        } else if (syntax::Ident* id = tokens[i].ident(); id && !id->raw) {
            if (std::find(std::begin(kNamesIn2015), std::end(kNamesIn2015), id->text) !=
                std::end(kNamesIn2015))
                id->raw = true;
        }
    }
}

}  // namespace

syntax::LexRules lex_rules(Edition edition) {
    // Editions compare by age: 2021 and 2024 reserve prefixes, 2015 and 2018 do not.
    return syntax::LexRules{.reserved_prefixes = edition >= Edition::E2021};
}

void mark_edition_names(syntax::TokenStream& tokens, Edition edition) {
    if (edition == Edition::E2015) mark_names(tokens);
}

}  // namespace tarvo::cli

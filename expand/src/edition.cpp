/*
 * Adapts lexing and lexed tokens to the Rust edition. lex_rules is needed before lexing;
 * mark_edition_names then edits the tokens in place, before they are parsed, and returns the spans
 * of `async fn` for the caller to report.
 */
#include "tarvo/expand/edition.hpp"

#include <algorithm>
#include <string_view>

namespace tarvo::cli {
namespace {

// Keywords since 2018 that are names in 2015.
constexpr std::string_view kNamesIn2015[] = {"async", "await", "try"};

void mark_names(syntax::TokenStream& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (syntax::Group* g = tokens[i].group()) {
            mark_names(g->stream);
        } else if (syntax::Ident* id = tokens[i].ident(); id && !id->raw) {
            // A raw identifier is a name and no keyword, so a 2015 `try` goes on as if written
            // `r#try`.
            if (std::find(std::begin(kNamesIn2015), std::end(kNamesIn2015), id->text) !=
                std::end(kNamesIn2015))
                id->raw = true;
        }
    }
}

}  // namespace

syntax::LexRules lex_rules(Edition edition) {
    return syntax::LexRules{.reserved_prefixes = edition >= Edition::E2021};
}

std::vector<syntax::Span> mark_edition_names(syntax::TokenStream& tokens, Edition edition) {
    std::vector<syntax::Span> async_fns;
    if (edition != Edition::E2015) return async_fns;
    mark_names(tokens);
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const syntax::Ident* first = tokens[i].ident();
        const syntax::Ident* second = tokens[i + 1].ident();
        // Marking changed only the raw flag, so the text still compares equal to "async".
        if (first && first->text == "async" && second && second->text == "fn" && !second->raw)
            async_fns.push_back(first->span);
    }
    return async_fns;
}

}  // namespace tarvo::cli

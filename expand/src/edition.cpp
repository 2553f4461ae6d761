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
    EditionNames names(edition);
    names.mark(tokens, 0);
    return std::move(names.async_fns);
}

void EditionNames::mark(syntax::TokenStream& tokens, std::size_t from) {
    if (edition != Edition::E2015) return;
    for (std::size_t i = from; i < tokens.size(); ++i) {
        if (syntax::Group* g = tokens[i].group()) {
            mark_names(g->stream);
        } else if (syntax::Ident* id = tokens[i].ident(); id && !id->raw) {
            if (std::find(std::begin(kNamesIn2015), std::end(kNamesIn2015), id->text) !=
                std::end(kNamesIn2015))
                id->raw = true;
        }
    }
    // `async` right before `fn` at the top level, also across two calls.
    for (std::size_t i = from; i < tokens.size(); ++i) {
        const syntax::Ident* second = tokens[i].ident();
        if (second && second->text == "fn" && !second->raw && last_async_)
            async_fns.push_back(*last_async_);
        last_async_.reset();
        if (second && second->text == "async") last_async_ = second->span;
    }
}

}  // namespace tarvo::cli

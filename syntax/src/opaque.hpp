// Opaque token runs: parts of the grammar that the item layer delimits but
// does not look into (generic arguments of a Path, impl headers, the items
// kept as tokens). A run ends before a stop token at nesting depth 0; groups are
// single trees, so only angle brackets need counting.
#pragma once

#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax::opaque {

enum class Angles {
    // Every `<` opens and every `>` closes (types, generics, bounds):
    // `->` and `=>` are not brackets.
    Track,
    // Only `::<` opens (expressions, where `<` is also a comparison).
    Turbofish,
};

// Takes trees until `stop(input)` holds at angle depth 0, or the end.
TokenStream take_until(ParseStream& input, Angles angles, bool (*stop)(const ParseStream&));

// A brace body or `;` here: where an item's header ends. One stop for the
// headers of every kind of item, compiled once.
bool at_body_or_semi(const ParseStream& input);

// A type (or pattern, or bound list) in a comma-separated list: up to a `,`
// or `>` outside angle brackets, or the end.
TokenStream take_list_element(ParseStream& input);

}  // namespace tarvo::syntax::opaque

// Opaque token runs: parts of the grammar that the item layer delimits but
// does not look into (types, patterns and expressions while they are kept as
// tokens). A run ends before a stop token at nesting depth 0; groups are
// single trees, so only angle brackets need counting.
#pragma once

#include <functional>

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
TokenStream take_until(ParseStream& input, Angles angles,
                       const std::function<bool(const ParseStream&)>& stop);

// A type (or pattern, or bound list) in a comma-separated list: up to a `,`
// or `>` outside angle brackets, or the end.
TokenStream take_list_element(ParseStream& input);

// An expression in a comma-separated list: up to a `,` outside turbofish
// angle brackets, or the end.
TokenStream take_expr_in_list(ParseStream& input);

}  // namespace tarvo::syntax::opaque

namespace tarvo::syntax::opaque {

// `<...>` with its brackets when `<` comes next, else nothing.
Result<TokenStream, Error> take_generics(ParseStream& input);

// A type in a signature: up to a `,` (or the end) in a parameter list, up to
// the body, `where` or `;` after `->`.
TokenStream take_param_type(ParseStream& input);
TokenStream take_return_type(ParseStream& input);

// A pattern before the `:` of a parameter.
TokenStream take_param_pattern(ParseStream& input);

// From `where` up to the body (a brace group) or a `;`.
TokenStream take_where_clause(ParseStream& input);

}  // namespace tarvo::syntax::opaque

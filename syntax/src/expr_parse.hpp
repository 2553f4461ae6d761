// Expression entry points that the type, pattern and generics grammars use.
#pragma once

#include "tarvo/syntax/expr.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

// A const generic argument or default: a literal, `-` and a literal, a
// `{ block }` or a path (`N`).
Result<Expr, Error> parse_const_argument(ParseStream& input);

// An expression that starts with `-`, a literal or a path, as a pattern's
// range bound or literal is: `-1`, `'a'`, `b"x"`, `A::MAX`.
Result<Expr, Error> parse_pattern_bound(ParseStream& input);

// Generic arguments from `<` to the single `>` that closes them, each
// checked by the type grammar.
Result<AngleBracketedArgs, Error> parse_generic_args(ParseStream& input);

// Expr::parse, boxed for a list.
Result<Box<Expr>, Error> parse_boxed_expr(ParseStream& input);

// Whether a generic argument or parameter default here is a const argument.
bool peek_const_argument(const ParseStream& input);

}  // namespace tarvo::syntax

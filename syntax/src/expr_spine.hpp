// The left spine of an operator chain: the operand that a binary, cast or
// postfix node holds first, through which a long chain nests.
#pragma once

#include "tarvo/syntax/expr.hpp"

namespace tarvo::syntax::expr_detail {

// The box of the spine child, or null for a node that is no chain link (or
// whose child was moved out).
Box<Expr>* spine_box(Expr& e);
const Expr* spine_child(const Expr& e);

}  // namespace tarvo::syntax::expr_detail

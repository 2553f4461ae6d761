// The pieces of the expression parser that its files share.
#pragma once

#include <optional>

#include "tarvo/syntax/expr.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/stmt.hpp"

namespace tarvo::syntax::expr_detail {

// Binding strength, weakest first.
enum class Prec : int {
    Any = 0,
    Assign,
    Range,
    Or,
    And,
    Compare,
    BitOr,
    BitXor,
    BitAnd,
    Shift,
    Sum,
    Product,
    Cast,
};

struct Ctx {
    // False in a condition, a scrutinee or a `for` iterator: a path followed
    // by `{` is not a struct literal there, the brace opens the block.
    bool allow_struct = true;
};

inline Punct first_mark(const PunctSeq& seq) {
    return seq.marks[0];
}
Result<Punct, Error> parse_mark(ParseStream& input, std::string_view mark);

// An expression of at least `min` binding strength.
Result<Expr, Error> parse_prec(ParseStream& input, Ctx ctx, Prec min);
// Binary operators after an already parsed left operand.
Result<Expr, Error> parse_binary_rest(ParseStream& input, Ctx ctx, Expr lhs, Prec min);
// A unary expression: prefix operators, an operand and its postfix operators.
Result<Expr, Error> parse_unary(ParseStream& input, Ctx ctx);
// Calls, indexing, fields, method calls, `.await` and `?` after `base`.
Result<Expr, Error> parse_postfix(ParseStream& input, Ctx ctx, Expr base);
// A primary expression (literal, path, group, block, control flow ...).
Result<Expr, Error> parse_atom(ParseStream& input, Ctx ctx);

// Whether an expression can start here (an optional operand of `return`,
// `break` or a range).
bool can_begin_expr(const ParseStream& input, Ctx ctx);

// An expression in statement position (a match arm body too): a block-like
// expression ends there unless `.` or `?` continues it.
Result<Expr, Error> parse_stmt_expr(ParseStream& input, std::vector<Attribute> attrs);

Expr make(Expr::Variant node);

}  // namespace tarvo::syntax::expr_detail

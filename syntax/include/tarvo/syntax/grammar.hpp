// The grammar below the item level: types, paths with generic arguments,
// generics and where clauses, patterns, expressions, statements and blocks.
//
// These are recognizers: each reads one construct from the front of the
// stream, leaves the stream after it, and either succeeds or fails with the
// error of the first thing that does not fit ("expected ..." at the exact
// token, as parse.hpp describes). They give a Check; the error of a failure
// is ParseStream::take_error(), and recognize_all runs one over a whole
// stream with the error as a Result. They build no nodes; a caller that needs a
// piece keeps its tokens (ParseStream::tokens_since), and one that wants
// its shape attaches a tree (tree.hpp). This keeps the grammar complete (a
// syntax error anywhere in a function body is found) and cheap to compile
// and to run.
#pragma once

#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

enum class PathStyle {
    Mod,   // no generic arguments: `a::b` (visibilities, `use`, macro names)
    Expr,  // generic arguments only after `::`: `Vec::<u8>::new`
    Type,  // `Vec<u8>`, `Vec::<u8>`, `Fn(A) -> B`
};

namespace grammar {

using syntax::Check;

// A left-associative chain of binary or postfix operators (`a + b + ...`,
// `x.f().g()...`) is read in a loop, without stack in proportion to its
// length; past this many operators it fails with kChainMessage.
inline constexpr std::size_t kMaxChainLength = 65536;
inline constexpr std::string_view kChainMessage =
    "expression too long: more than 65536 chained operators";

// Types: `Type` where bounds may follow (`dyn A + B`), type_no_bounds where
// a `+` ends the type (after `&`, `as`, `->` of a closure).
Check type(ParseStream& input);
Check type_no_bounds(ParseStream& input);
// `-> Type` when there, else nothing; *present says which.
Check return_type(ParseStream& input, bool* present = nullptr);

// A path with checked generic arguments, or a qualified path `<T as Tr>::x`.
Check path(ParseStream& input, PathStyle style);
Check qpath(ParseStream& input, PathStyle style);

// `<T: Bound, 'a, const N: usize>` when there, and `where ...` when there.
Check generics(ParseStream& input);
Check where_clause(ParseStream& input);
// `Bound + 'a + ?Sized`.
Check bounds(ParseStream& input);

// A pattern with alternatives and a leading `|` (`match` arms, `let` in a
// condition); pat_single without top-level alternatives (`let`, parameters).
Check pat(ParseStream& input);
Check pat_single(ParseStream& input);

// An expression; expr_no_struct where a `{` after a path opens a block
// (conditions, scrutinees).
Check expr(ParseStream& input);
Check expr_no_struct(ParseStream& input);

// One statement; a block `{ ... }`; statements to the end of the stream.
Check stmt(ParseStream& input);
Check block(ParseStream& input);
Check stmts(ParseStream& input);

}  // namespace grammar

// An expression, kept as the tokens that the grammar accepted.
struct Expr {
    TokenStream tokens;

    static Result<Expr, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const { out.append(tokens); }
};

}  // namespace tarvo::syntax

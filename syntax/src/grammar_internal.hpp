// What the grammar's files share: the pieces that recognize part of a
// construct and report what they saw to the construct around them.
#pragma once

#include <string_view>

#include "tarvo/syntax/grammar.hpp"

// Evaluates a Result and returns its error from the enclosing function.
#define TARVO_TRY_UNIT(expr)                                                     \
    do {                                                                         \
        auto tarvo_try_unit_ = (expr);                                           \
        if (!tarvo_try_unit_.ok()) return std::move(tarvo_try_unit_).take_err(); \
    } while (0)

namespace tarvo::syntax {
// Declared with Path (path.hpp), which the grammar does not need otherwise.
bool is_path_segment_ident(const Ident& ident);
}  // namespace tarvo::syntax

namespace tarvo::syntax::grammar {

// Whether `word` is one of `words`: one loop, compiled once, where a loop
// over a braced list would be unrolled into a comparison per word at each
// use.
bool word_in(std::string_view word, const std::string_view* words, std::size_t count);
template <std::size_t N>
bool word_in(std::string_view word, const std::string_view (&words)[N]) {
    return word_in(word, words, N);
}

// Attributes, checked as attr.hpp parses them: the outer ones here (none is
// fine), the inner ones here.
Check outer_attrs(ParseStream& input);
Check inner_attrs(ParseStream& input);
// An item inside a block (item.hpp).
Check block_item(ParseStream& input);

// One mark of a punctuation sequence ("expected `mark`" when absent).
Check mark(ParseStream& input, std::string_view mark);
// `mark` where it is not the start of `longer` (`:` but not `::`).
bool peek_single(const ParseStream& input, std::string_view mark, std::string_view longer);
// What `each` recognizes, separated by commas, to the end of `content`; a
// trailing comma allowed.
Check comma_list(ParseStream& content, Recognizer each);
// What `each` recognizes, separated by commas, to the end of `content`; a
// trailing comma allowed.
Check comma_list(ParseStream& content, Recognizer each);

// What a path was, for the constructs that treat some paths specially.
struct PathInfo {
    bool qself = false;  // `<T as Tr>::...`
    // Exactly one segment, no leading `::`, no generic arguments.
    const Ident* single = nullptr;
};
Check path_info(ParseStream& input, PathStyle style, PathInfo& info);
Check qpath_info(ParseStream& input, PathStyle style, PathInfo& info);
// After a path: `! (...)`, `! [...]` or `! {...}` ("expected `(`, `[` or `{`").
Check macro_after_path(ParseStream& input);
// Whether a path starts here (`::` or a segment identifier).
bool peek_path(const ParseStream& input);

// Generic arguments from `<` to the single `>` that closes them.
Check generic_args(ParseStream& input);
// `for<'a, 'b>`.
bool peek_bound_lifetimes(const ParseStream& input);
Check bound_lifetimes(ParseStream& input);
// `-> Type` where a `+` ends the type (closures, bare fn types).
Check return_type_no_plus(ParseStream& input, bool* present = nullptr);
// A bound list where `allow_plus` says whether `+` may join more bounds.
Check bounds_with(ParseStream& input, bool allow_plus);
// A lifetime ("expected lifetime").
Check lifetime(ParseStream& input);

// A const generic argument or default: a literal, `-` and a literal, a
// `{ block }` or a path (`N`).
bool peek_const_argument(const ParseStream& input);
Check const_argument(ParseStream& input);
// A pattern's range bound or literal: `-1`, `'a'`, `b"x"`, `A::MAX`.
Check pattern_bound(ParseStream& input);

// A field name or a tuple index (an unsuffixed integer) of a struct
// expression, a struct pattern or a field access; *named says which.
Check field_member(ParseStream& input, bool* named);

// A literal, `true` or `false`; skip_lit steps over one.
bool peek_lit(const ParseStream& input);
void skip_lit(ParseStream& input);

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

// An expression of at least `min` binding strength.
Check prec(ParseStream& input, Ctx ctx, Prec min);
// Binary operators after an already parsed left operand that began at `lhs`.
Check binary_rest(ParseStream& input, Ctx ctx, TreeMark lhs, Prec min);
// Prefix operators, an operand and its postfix operators.
Check unary(ParseStream& input, Ctx ctx);
// Calls, indexing, fields, method calls, `.await` and `?` after the operand
// that began at `base`.
Check postfix(ParseStream& input, TreeMark base);
// A primary expression (literal, path, group, block, control flow ...).
Check atom(ParseStream& input, Ctx ctx);
// Whether an expression can start here (an optional operand of `return`,
// `break` or a range).
bool can_begin_expr(const ParseStream& input, Ctx ctx);

// `if`, `match`, `loop`, `while`, `for`, after an optional label.
bool peek_control(const ParseStream& input);
Check control(ParseStream& input, TreeMark start);

// An expression in statement position (a match arm body too): a block-like
// expression ends there unless `.` or `?` continues it. *block_like says
// whether the expression needs no `;` or `,` after it (when it matters:
// only when something other than those follows).
Check stmt_expr(ParseStream& input, bool* block_like);

}  // namespace tarvo::syntax::grammar

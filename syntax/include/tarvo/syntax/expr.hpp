// Expressions: the whole Rust expression grammar, with its precedence and
// associativity, as syntax nodes that print back exactly the tokens they
// were parsed from.
//
// Depth: every nested expression (an operand, a group, a block, a prefix
// operator) is one more level of ParseStream depth; past kMaxDepth levels
// parsing fails with kDepthMessage instead of exhausting the stack.
//
// Chains: a run of binary operators of one strength (`a + b + c`) or of
// postfix operators (`x.f().g()?`) builds a tree as deep as the chain is
// long, down its left operands. Such chains are parsed in a loop, and an
// Expr is destroyed, copied and printed along that left spine in a loop
// too, so a long chain costs no stack; a chain longer than kMaxChainLength
// operators fails with kChainMessage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/box.hpp"
#include "tarvo/syntax/generics.hpp"
#include "tarvo/syntax/lifetime.hpp"
#include "tarvo/syntax/lit.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/pat.hpp"
#include "tarvo/syntax/path.hpp"
#include "tarvo/syntax/punctuated.hpp"
#include "tarvo/syntax/ty.hpp"

namespace tarvo::syntax {

struct Expr;
struct Pat;
struct Block;

inline constexpr std::size_t kMaxChainLength = 65536;
inline constexpr std::string_view kChainMessage =
    "expression too long: more than 65536 chained operators";

// `'label:` in front of a loop or block.
struct Label {
    Lifetime name;
    Punct colon;
    void to_tokens(TokenStream& out) const;
    friend bool operator==(const Label&, const Label&) = default;
};

enum class BinOp {
    Add,
    Sub,
    Mul,
    Div,
    Rem,
    And,
    Or,
    BitXor,
    BitAnd,
    BitOr,
    Shl,
    Shr,
    Eq,
    Lt,
    Le,
    Ne,
    Ge,
    Gt,
    Assign,
    AddAssign,
    SubAssign,
    MulAssign,
    DivAssign,
    RemAssign,
    BitXorAssign,
    BitAndAssign,
    BitOrAssign,
    ShlAssign,
    ShrAssign,
};
enum class UnOp { Deref, Not, Neg };

// The text of an operator, as written ("+", "<<=", "*").
std::string_view binop_text(BinOp op);

struct ExprArray {
    Delim bracket;
    Punctuated<Box<Expr>> elems;
};
struct ExprRepeat {  // [expr; len]
    Delim bracket;
    Box<Expr> expr;
    Punct semi;
    Box<Expr> len;
};
struct ExprAsync {  // async move { ... }
    Ident async_token;
    std::optional<Ident> move_token;
    Box<Block> block;
};
struct ExprAwait {
    Box<Expr> base;
    Punct dot;
    Ident await_token;
};
struct ExprBinary {  // also plain and compound assignment
    Box<Expr> left;
    BinOp op;
    PunctSeq op_token;
    Box<Expr> right;
};
struct ExprBlock {  // { ... } and 'a: { ... }
    std::optional<Label> label;
    Box<Block> block;
};
struct ExprBreak {
    Ident break_token;
    std::optional<Lifetime> label;
    std::optional<Box<Expr>> expr;
};
struct ExprCall {
    Box<Expr> func;
    Delim paren;
    Punctuated<Box<Expr>> args;
};
struct ExprCast {
    Box<Expr> expr;
    Ident as_token;
    Box<Type> ty;
};
struct ExprClosure {
    std::optional<BoundLifetimes> lifetimes;  // for<'a> |x: &'a T| ...
    std::optional<Ident> const_token;
    std::optional<Ident> static_token;
    std::optional<Ident> async_token;
    std::optional<Ident> move_token;
    PunctSeq open;  // `|`, or `||` for a closure without parameters
    Punctuated<Box<Pat>> inputs;
    std::optional<Punct> close;
    ReturnType output;  // with a return type the body is a block
    Box<Expr> body;
};
struct ExprConst {  // const { ... }
    Ident const_token;
    Box<Block> block;
};
struct ExprContinue {
    Ident continue_token;
    std::optional<Lifetime> label;
};
struct ExprField {
    Box<Expr> base;
    std::optional<Punct> dot;  // absent on the second half of a split `.0.1`
    Member member;
};
struct ExprForLoop {
    std::optional<Label> label;
    Ident for_token;
    Box<Pat> pat;
    Ident in_token;
    Box<Expr> expr;
    Box<Block> body;
};
struct ExprGroup {  // an invisible group, as a macro's fragment gives
    Delim group;
    Box<Expr> expr;
};
struct ExprIf {
    Ident if_token;
    Box<Expr> cond;
    Box<Block> then_branch;
    std::optional<Ident> else_token;
    std::optional<Box<Expr>> else_branch;  // an ExprIf or an ExprBlock
};
struct ExprIndex {
    Box<Expr> expr;
    Delim bracket;
    Box<Expr> index;
};
struct ExprInfer {  // `_`
    Ident underscore;
};
struct ExprLet {  // `let PAT = EXPR` in a condition
    Ident let_token;
    Box<Pat> pat;
    PunctSeq eq;
    Box<Expr> expr;
};
struct ExprLit {
    Lit lit;
};
struct ExprLoop {
    std::optional<Label> label;
    Ident loop_token;
    Box<Block> body;
};
struct ExprMacro {
    Macro mac;
};
struct Arm {
    std::vector<Attribute> attrs;
    Box<Pat> pat;
    std::optional<Ident> if_token;
    std::optional<Box<Expr>> guard;
    PunctSeq fat_arrow;
    Box<Expr> body;
    std::optional<Punct> comma;
    void to_tokens(TokenStream& out) const;
};
struct ExprMatch {
    Ident match_token;
    Box<Expr> expr;
    Delim brace;
    std::vector<Attribute> inner_attrs;
    std::vector<Arm> arms;
};
struct ExprMethodCall {
    Box<Expr> receiver;
    Punct dot;
    Ident method;
    std::optional<AngleBracketedArgs> turbofish;
    Delim paren;
    Punctuated<Box<Expr>> args;
};
struct ExprParen {
    Delim paren;
    Box<Expr> expr;
};
struct ExprPath {
    std::optional<QSelf> qself;
    Path path;
};
struct ExprRange {
    std::optional<Box<Expr>> start;
    PunctSeq limits;  // `..`, `..=` (or `...` in patterns)
    std::optional<Box<Expr>> end;
};
struct ExprRawAddr {  // &raw const x, &raw mut x
    Punct and_token;
    Ident raw_token;
    Ident mutability;  // `const` or `mut`
    Box<Expr> expr;
};
struct ExprReference {
    Punct and_token;
    std::optional<Ident> mut_token;
    Box<Expr> expr;
};
struct ExprReturn {
    Ident return_token;
    std::optional<Box<Expr>> expr;
};
struct FieldValue {
    std::vector<Attribute> attrs;
    Member member;
    std::optional<Punct> colon;  // absent for the shorthand `S { x }`
    std::optional<Box<Expr>> expr;
    void to_tokens(TokenStream& out) const;
};
struct ExprStruct {
    std::optional<QSelf> qself;
    Path path;
    Delim brace;
    Punctuated<FieldValue> fields;
    std::optional<PunctSeq> dot2;
    std::optional<Box<Expr>> rest;
};
struct ExprTry {
    Box<Expr> expr;
    Punct question;
};
struct ExprTuple {  // also `()`
    Delim paren;
    Punctuated<Box<Expr>> elems;
};
struct ExprUnary {
    UnOp op;
    Punct op_token;
    Box<Expr> expr;
};
struct ExprUnsafe {
    Ident unsafe_token;
    Box<Block> block;
};
struct ExprWhile {
    std::optional<Label> label;
    Ident while_token;
    Box<Expr> cond;
    Box<Block> body;
};

struct Expr {
    using Variant =
        std::variant<ExprArray, ExprAsync, ExprAwait, ExprBinary, ExprBlock, ExprBreak, ExprCall,
                     ExprCast, ExprClosure, ExprConst, ExprContinue, ExprField, ExprForLoop,
                     ExprGroup, ExprIf, ExprIndex, ExprInfer, ExprLet, ExprLit, ExprLoop, ExprMacro,
                     ExprMatch, ExprMethodCall, ExprParen, ExprPath, ExprRange, ExprRawAddr,
                     ExprReference, ExprRepeat, ExprReturn, ExprStruct, ExprTry, ExprTuple,
                     ExprUnary, ExprUnsafe, ExprWhile>;

    // Outer attributes written in front of the expression (`#[cfg(x)] e`).
    std::vector<Attribute> attrs;
    Variant node;

    Expr() = default;
    Expr(std::vector<Attribute> attributes, Variant n)
        : attrs(std::move(attributes)), node(std::move(n)) {}
    // Copying and destruction walk a chain's left spine in a loop.
    Expr(const Expr& other);
    Expr(Expr&&) = default;
    Expr& operator=(const Expr& other);
    Expr& operator=(Expr&&) = default;
    ~Expr();

    template <typename T>
    const T* as() const {
        return std::get_if<T>(&node);
    }

    // A whole expression: assignment, ranges, closures and all.
    static Result<Expr, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

// A whole expression in a position where a struct literal may not stand,
// because its braces would be taken for a block: the condition of `if` and
// `while`, the scrutinee of `match`, the iterator of `for`.
Result<Expr, Error> parse_expr_no_struct(ParseStream& input);

// True for an expression that ends in a block and so, standing as a
// statement, needs no `;` (`if`, `match`, loops, blocks, `unsafe {}` ...).
bool is_block_like(const Expr& expr);

// The tree's structure with every operation in parentheses, for tests:
// `a + b * c` gives "(a + (b * c))", `-x?` gives "(-(x?))".
std::string debug_structure(const Expr& expr);

}  // namespace tarvo::syntax

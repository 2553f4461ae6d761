// Blocks and statements: `let` (with a type, an initialiser and `else`),
// items, expression statements, macro statements and empty `;`.
//
// An expression statement that ends in a block (`if`, `match`, a loop, a
// block, `unsafe {}`) needs no `;` and ends there: `{ a } - 1` is two
// statements, `{ a }` and `-1`. Only a method call, field access, `.await`
// or `?` continues it (`match x { .. }.unwrap();`), and from then on it is
// an ordinary expression.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/box.hpp"
#include "tarvo/syntax/expr.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/pat.hpp"
#include "tarvo/syntax/ty.hpp"

namespace tarvo::syntax {

struct Item;

struct LocalInit {
    Punct eq;
    Box<Expr> expr;
    std::optional<Ident> else_token;  // let-else
    std::optional<Box<Block>> diverge;
};

struct Local {
    std::vector<Attribute> attrs;
    Ident let_token;
    Box<Pat> pat;
    std::optional<Punct> colon;
    std::optional<Box<Type>> ty;
    std::optional<LocalInit> init;
    Punct semi;

    void to_tokens(TokenStream& out) const;
};

struct StmtItem {
    Box<Item> item;
};

struct StmtExpr {
    Expr expr;
    std::optional<Punct> semi;  // absent for a block-like statement or the tail
};

struct StmtMacro {  // m! { ... }, m!(...);
    std::vector<Attribute> attrs;
    Macro mac;
    std::optional<Punct> semi;
};

struct StmtEmpty {  // a lone `;`
    Punct semi;
};

struct Stmt {
    std::variant<Local, StmtItem, StmtExpr, StmtMacro, StmtEmpty> v;

    static Result<Stmt, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

struct Block {
    Delim brace;
    std::vector<Attribute> inner_attrs;
    std::vector<Stmt> stmts;

    // `{ ... }`: inner attributes, then statements to the closing brace.
    static Result<Block, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

// The statements of a block's inside up to the end of `input`.
Result<std::vector<Stmt>, Error> parse_stmts(ParseStream& input);

}  // namespace tarvo::syntax

// Patterns: the whole Rust pattern grammar, as syntax nodes that print back
// exactly the tokens they were parsed from.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/box.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/path.hpp"
#include "tarvo/syntax/punctuated.hpp"
#include "tarvo/syntax/ty.hpp"

namespace tarvo::syntax {

struct Expr;
struct Pat;

// A named field or a tuple index (`s.x`, `t.0`, `S { 0: a }`). The lexer
// gives `x.0.1` as `x`, `.` and the float literal `0.1`; such a literal is
// split into two indices, and the second keeps the literal so that printing
// gives the one token again.
struct Member {
    struct Index {
        std::uint32_t value = 0;
        Span span;
        std::optional<Literal> token;  // absent on the first half of a split literal
        friend bool operator==(const Index&, const Index&) = default;
    };
    std::variant<Ident, Index> v;

    void to_tokens(TokenStream& out) const;
    friend bool operator==(const Member&, const Member&) = default;
};

struct PatIdent {  // ref mut x @ sub
    std::optional<Ident> ref_token;
    std::optional<Ident> mut_token;
    Ident ident;
    std::optional<Punct> at;
    std::optional<Box<Pat>> subpat;
};
struct PatWild {
    Ident underscore;
};
struct PatRest {  // `..` in a tuple, slice or struct pattern
    PunctSeq dot2;
};
struct PatLit {  // 1, -1, "s", b'x', true
    Box<Expr> expr;
};
struct PatRange {  // a..=b, a.., ..=b, a...b
    std::optional<Box<Expr>> start;
    PunctSeq limits;
    std::optional<Box<Expr>> end;
};
struct PatReference {
    Punct and_token;
    std::optional<Ident> mut_token;
    Box<Pat> pat;
};
struct PatTuple {
    Delim paren;
    Punctuated<Box<Pat>> elems;
};
struct PatSlice {
    Delim bracket;
    Punctuated<Box<Pat>> elems;
};
struct FieldPat {
    std::vector<Attribute> attrs;
    std::optional<Member> member;  // absent for the shorthand `S { ref x }`
    std::optional<Punct> colon;
    Box<Pat> pat;
    void to_tokens(TokenStream& out) const;
};
struct PatStruct {
    std::optional<QSelf> qself;
    Path path;
    Delim brace;
    Punctuated<FieldPat> fields;
    std::vector<Attribute> rest_attrs;
    std::optional<PunctSeq> rest;  // a final `..`
};
struct PatTupleStruct {
    std::optional<QSelf> qself;
    Path path;
    Delim paren;
    Punctuated<Box<Pat>> elems;
};
struct PatPath {
    std::optional<QSelf> qself;
    Path path;
};
struct PatOr {
    std::optional<Punct> leading_vert;
    Punctuated<Box<Pat>, '|'> cases;
};
struct PatMacro {
    Macro mac;
};
struct PatParen {
    Delim paren;
    Box<Pat> pat;
};
struct PatTyped {  // pat: Type, in closure parameters
    Box<Pat> pat;
    Punct colon;
    Box<Type> ty;
};

struct Pat {
    using Variant =
        std::variant<PatIdent, PatWild, PatRest, PatLit, PatRange, PatReference, PatTuple, PatSlice,
                     PatStruct, PatTupleStruct, PatPath, PatOr, PatMacro, PatParen, PatTyped>;
    std::vector<Attribute> attrs;  // only where the grammar allows them (closure parameters)
    Variant node;

    template <typename T>
    const T* as() const {
        return std::get_if<T>(&node);
    }

    // A pattern with alternatives and an optional leading `|`, as in match
    // arms and `if let`.
    static Result<Pat, Error> parse(ParseStream& input);
    // One pattern without top-level alternatives (`let`, parameters).
    static Result<Pat, Error> parse_single(ParseStream& input);
    // Alternatives without a leading `|`.
    static Result<Pat, Error> parse_multi(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

}  // namespace tarvo::syntax

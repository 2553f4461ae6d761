// Generics: parameter lists `<'a: 'b, T: Bound + ?Sized = D, const N: usize = 3>`,
// bounds and where clauses.
//
// A generic list closes at a single `>`. The lexer gives `>>`, `>=` and
// `>>=` as separate marks with joint spacing, so the closing mark is taken
// alone and whatever follows it stays in the stream (`Vec<Vec<u8>>`,
// `let x: Vec<u8>= v;`).
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/box.hpp"
#include "tarvo/syntax/lifetime.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/path.hpp"
#include "tarvo/syntax/punctuated.hpp"

namespace tarvo::syntax {

struct Type;
struct Expr;
struct GenericParam;

struct LifetimeParam {
    std::vector<Attribute> attrs;
    Lifetime lifetime;
    std::optional<Punct> colon;
    Punctuated<Lifetime, '+'> bounds;

    void to_tokens(TokenStream& out) const;
};

// `for<'a, 'b>` in front of a bound, a where predicate or a fn pointer.
struct BoundLifetimes {
    Ident for_token;
    Punct lt;
    Punctuated<LifetimeParam> lifetimes;
    Punct gt;

    static Result<BoundLifetimes, Error> parse(ParseStream& input);
    static bool peek(const ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

// `Trait`, `?Sized`, `for<'a> Fn(&'a T)`, `(Trait)`.
struct TraitBound {
    std::optional<Delim> paren;  // the bound was written in parentheses
    std::optional<Punct> question;
    std::optional<BoundLifetimes> lifetimes;
    Path path;

    void to_tokens(TokenStream& out) const;
};

// `use<'a, T>`: the generic parameters that an `impl Trait` captures.
struct PreciseCapture {
    Ident use_token;
    Punct lt;
    Punctuated<std::variant<Lifetime, Ident>> params;
    Punct gt;

    void to_tokens(TokenStream& out) const;
};

struct TypeParamBound {
    std::variant<TraitBound, Lifetime, PreciseCapture> v;

    static Result<TypeParamBound, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

// Bounds joined by `+`. A trailing `+` is allowed, as the language does.
// With `allow_plus` false only one bound is read (`&dyn A + B` is not a type).
Result<Punctuated<TypeParamBound, '+'>, Error> parse_bounds(ParseStream& input,
                                                            bool allow_plus = true);

struct TypeParam {
    std::vector<Attribute> attrs;
    Ident ident;
    std::optional<Punct> colon;
    Punctuated<TypeParamBound, '+'> bounds;
    std::optional<Punct> eq;
    std::optional<Box<Type>> default_type;

    void to_tokens(TokenStream& out) const;
};

struct ConstParam {
    std::vector<Attribute> attrs;
    Ident const_token;
    Ident ident;
    Punct colon;
    Box<Type> ty;
    std::optional<Punct> eq;
    std::optional<Box<Expr>> default_value;

    void to_tokens(TokenStream& out) const;
};

struct GenericParam {
    std::variant<LifetimeParam, TypeParam, ConstParam> v;

    static Result<GenericParam, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

struct PredicateLifetime {  // 'a: 'b + 'c
    Lifetime lifetime;
    Punct colon;
    Punctuated<Lifetime, '+'> bounds;
};

struct PredicateType {  // for<'a> T: Bound + 'a
    std::optional<BoundLifetimes> lifetimes;
    Box<Type> bounded_ty;
    Punct colon;
    Punctuated<TypeParamBound, '+'> bounds;
};

struct WherePredicate {
    std::variant<PredicateLifetime, PredicateType> v;

    static Result<WherePredicate, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

struct WhereClause {
    Ident where_token;
    Punctuated<WherePredicate> predicates;

    // Predicates up to a `{`, a `;` or `=` (a type alias) or the end.
    static Result<WhereClause, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

// The generics of an item: the parameter list after its name and the where
// clause that comes later (after the signature, before the body). Printing
// gives only the parameter list; print the where clause where it stood.
struct Generics {
    std::optional<Punct> lt;
    Punctuated<GenericParam> params;
    std::optional<Punct> gt;
    std::optional<WhereClause> where_clause;

    // The parameter list if `<` comes next, otherwise empty generics.
    static Result<Generics, Error> parse(ParseStream& input);
    // Fills where_clause if `where` comes next.
    Result<Unit, Error> parse_where_clause(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

}  // namespace tarvo::syntax

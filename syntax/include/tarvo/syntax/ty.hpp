// Types: the whole Rust type grammar, as syntax nodes that print back
// exactly the tokens they were parsed from. Also the pieces that types share
// with expressions and patterns: qualified paths `<T as Trait>::X`, macro
// invocations `m!(...)`, return types `-> T`, and paths whose generic
// arguments are checked by this grammar.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/box.hpp"
#include "tarvo/syntax/generics.hpp"
#include "tarvo/syntax/lifetime.hpp"
#include "tarvo/syntax/lit.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/path.hpp"
#include "tarvo/syntax/punctuated.hpp"

namespace tarvo::syntax {

struct Type;
struct Expr;

// A path like Path::parse_style, but every generic argument must be a
// lifetime, a type, a const argument (a literal, `-1`, a `{ block }`), an
// associated type or const binding `Item = T` or a constraint `Item: Bound`,
// and `Fn(A, B) -> C` arguments must be types. The arguments are kept as
// their tokens in the Path, as Path does.
Result<Path, Error> parse_path(ParseStream& input, PathStyle style);

// `<T>` or `<T as Trait>` in front of `::rest` of a qualified path.
struct QSelf {
    Punct lt;
    Box<Type> ty;
    std::optional<Ident> as_token;
    std::optional<Path> trait_path;
    Punct gt;

    void to_tokens(TokenStream& out) const;
};

// A qualified path `<T as Trait>::A::B` (the path part starts with `::`) or a
// plain path. Used by types, expressions and patterns alike.
struct QPath {
    std::optional<QSelf> qself;
    Path path;
};
Result<QPath, Error> parse_qpath(ParseStream& input, PathStyle style);

// `path!(...)`, `path![...]`, `path!{...}`: the inside kept as tokens.
struct Macro {
    Path path;
    Punct bang;
    Delim delim;
    TokenStream tokens;

    // Parses `!` and the group after a path already parsed.
    static Result<Macro, Error> parse_after_path(Path path, ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

// `-> Type`, or nothing.
struct ReturnType {
    std::optional<PunctSeq> arrow;
    std::optional<Box<Type>> ty;

    // Nothing unless `->` comes next.
    static Result<ReturnType, Error> parse(ParseStream& input);
    // The type after `->` of a fn pointer or closure, where `+` would be ambiguous.
    static Result<ReturnType, Error> parse_no_plus(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

struct TypeArray {  // [T; N]
    Delim bracket;
    Box<Type> elem;
    Punct semi;
    Box<Expr> len;
};
struct BareFnArg {
    std::vector<Attribute> attrs;
    std::optional<Ident> name;  // `x` or `_` of `x: T`
    std::optional<Punct> colon;
    Box<Type> ty;
    void to_tokens(TokenStream& out) const;
};
struct BareVariadic {  // `...` or `args: ...`, last in an extern fn pointer
    std::vector<Attribute> attrs;
    std::optional<Ident> name;
    std::optional<Punct> colon;
    PunctSeq dots;
    std::optional<Punct> comma;
    void to_tokens(TokenStream& out) const;
};
struct Abi {  // extern "C"
    Ident extern_token;
    std::optional<Literal> name;
    void to_tokens(TokenStream& out) const;
};
struct TypeBareFn {  // for<'a> unsafe extern "C" fn(A, ...) -> B
    std::optional<BoundLifetimes> lifetimes;
    std::optional<Ident> unsafe_token;
    std::optional<Abi> abi;
    Ident fn_token;
    Delim paren;
    Punctuated<BareFnArg> inputs;
    std::optional<BareVariadic> variadic;
    ReturnType output;
};
struct TypeGroup {  // an invisible group
    Delim group;
    Box<Type> elem;
};
struct TypeImplTrait {
    Ident impl_token;
    Punctuated<TypeParamBound, '+'> bounds;
};
struct TypeInfer {  // _
    Ident underscore;
};
struct TypeMacro {
    Macro mac;
};
struct TypeNever {  // !
    Punct bang;
};
struct TypeParen {
    Delim paren;
    Box<Type> elem;
};
struct TypePath {
    std::optional<QSelf> qself;
    Path path;
};
struct TypePtr {  // *const T, *mut T
    Punct star;
    Ident mutability;
    Box<Type> elem;
};
struct TypeReference {  // &'a mut T
    Punct and_token;
    std::optional<Lifetime> lifetime;
    std::optional<Ident> mut_token;
    Box<Type> elem;
};
struct TypeSlice {
    Delim bracket;
    Box<Type> elem;
};
struct TypeTraitObject {  // dyn A + B, or a bare `A + 'a` where bounds may stand
    std::optional<Ident> dyn_token;
    Punctuated<TypeParamBound, '+'> bounds;
};
struct TypeTuple {  // (), (A,), (A, B)
    Delim paren;
    Punctuated<Box<Type>> elems;
};

struct Type {
    using Variant = std::variant<TypeArray, TypeBareFn, TypeGroup, TypeImplTrait, TypeInfer,
                                 TypeMacro, TypeNever, TypeParen, TypePath, TypePtr, TypeReference,
                                 TypeSlice, TypeTraitObject, TypeTuple>;
    Variant node;

    template <typename T>
    const T* as() const {
        return std::get_if<T>(&node);
    }

    // A type where `+` may join bounds (`impl A + B`, `dyn A + 'a`).
    static Result<Type, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

// A type where a `+` would be ambiguous: after `as`, behind `&` and `*`,
// after `->` of a fn pointer or closure. `impl A + B` stops before the `+`.
Result<Type, Error> parse_type_no_bounds(ParseStream& input);

}  // namespace tarvo::syntax

// Items: functions, modules and impl blocks as nodes of their own; every
// other item (use, extern crate, struct, enum, union, type, const, static,
// trait, extern blocks, macro_rules! and macro invocations, bodiless fn
// declarations) delimited exactly and kept as its tokens.
//
// Attribute lists: a function, a module and an impl block keep their outer
// attributes and the inner attributes written at the top of their braces in
// one list, in source order (outer ones first). Printing puts each attribute
// back by its style: the outer ones before the visibility, the inner ones
// first inside the braces. The list may be replaced; the printout follows
// the new list.
//
// Function signatures and bodies are parsed down to their types, patterns,
// generics and statements (ty.hpp, pat.hpp, generics.hpp, stmt.hpp). The
// items kept as tokens and impl headers are delimited by the rules of the
// grammar around them and print back unchanged.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/box.hpp"
#include "tarvo/syntax/generics.hpp"
#include "tarvo/syntax/lifetime.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/pat.hpp"
#include "tarvo/syntax/punctuated.hpp"
#include "tarvo/syntax/stmt.hpp"
#include "tarvo/syntax/ty.hpp"
#include "tarvo/syntax/vis.hpp"

namespace tarvo::syntax {

// `self`, `mut self`, `&self`, `&'a mut self`, `self: Box<Self>`.
struct Receiver {
    std::vector<Attribute> attrs;
    std::optional<Punct> and_token;
    std::optional<Lifetime> lifetime;
    std::optional<Ident> mut_token;
    Ident self_token;
    std::optional<Punct> colon;
    std::optional<Box<Type>> ty;  // after the colon

    void to_tokens(TokenStream& out) const;
};

// `pattern: Type`.
struct PatType {
    std::vector<Attribute> attrs;
    Box<Pat> pat;
    Punct colon;
    Box<Type> ty;

    void to_tokens(TokenStream& out) const;
};

struct FnArg {
    std::variant<Receiver, PatType> v;

    const Receiver* receiver() const { return std::get_if<Receiver>(&v); }
    void to_tokens(TokenStream& out) const;
};

// `...` or `args: ...`, last among the parameters of a foreign function.
struct FnVariadic {
    std::vector<Attribute> attrs;
    std::optional<Box<Pat>> pat;
    std::optional<Punct> colon;
    PunctSeq dots;
    std::optional<Punct> comma;

    void to_tokens(TokenStream& out) const;
};

struct Signature {
    std::optional<Ident> constness;
    std::optional<Ident> asyncness;
    std::optional<Ident> unsafety;  // `unsafe`, or `safe` in an extern block
    std::optional<Abi> abi;         // `extern`, `extern "C"`
    Ident fn_token;
    Ident ident;
    Generics generics;  // the parameter list here, the where clause after the output
    Delim paren;
    Punctuated<FnArg> inputs;
    std::optional<FnVariadic> variadic;
    ReturnType output;

    // From the qualifiers through the where clause.
    static Result<Signature, Error> parse(ParseStream& input);
    static bool peek(const ParseStream& input);
    bool has_return_type() const { return output.arrow.has_value(); }
    const Receiver* receiver() const;

    void to_tokens(TokenStream& out) const;
};

// A function with a body.
struct ItemFn {
    std::vector<Attribute> attrs;
    Visibility vis;
    std::optional<Ident> defaultness;  // `default fn` in an impl
    Signature sig;
    Delim brace;
    std::vector<Stmt> stmts;  // the body after its inner attributes

    // "expected `fn`" where something else stands.
    static Result<ItemFn, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

struct Item;

struct ItemMod {
    std::vector<Attribute> attrs;
    Visibility vis;
    std::optional<Ident> unsafety;
    Ident mod_token;
    Ident ident;
    std::optional<Delim> brace;  // with `items`; absent for `mod name;`
    std::vector<Item> items;
    std::optional<Punct> semi;

    static Result<ItemMod, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

struct ItemImpl {
    std::vector<Attribute> attrs;
    Visibility vis;
    // `default`, `unsafe`, `impl`, generics, `!`Trait `for`, the self type
    // and the where clause, as written.
    TokenStream header;
    Delim brace;
    std::vector<Item> items;

    static Result<ItemImpl, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

enum class ItemKind {
    Use,
    ExternCrate,
    Struct,
    Enum,
    Union,
    Type,
    Const,
    Static,
    Trait,
    ExternBlock,
    MacroRules,
    Macro,
    FnDecl,  // a function without a body: `fn f();`
    Macro2,  // `macro name(...) { ... }`
};

struct ItemOther {
    ItemKind kind = ItemKind::Use;
    std::vector<Attribute> attrs;
    Visibility vis;
    TokenStream tokens;  // everything after the visibility

    void to_tokens(TokenStream& out) const;
};

struct Item {
    std::variant<ItemFn, ItemMod, ItemImpl, ItemOther> v;

    // "expected item" when no item starts here.
    static Result<Item, Error> parse(ParseStream& input);

    const ItemFn* fn() const { return std::get_if<ItemFn>(&v); }
    const ItemMod* mod() const { return std::get_if<ItemMod>(&v); }
    const ItemImpl* impl() const { return std::get_if<ItemImpl>(&v); }
    const ItemOther* other() const { return std::get_if<ItemOther>(&v); }
    ItemFn* fn() { return std::get_if<ItemFn>(&v); }
    ItemMod* mod() { return std::get_if<ItemMod>(&v); }
    const std::vector<Attribute>& attrs() const;

    void to_tokens(TokenStream& out) const;
};

// Items up to the end of the stream.
Result<std::vector<Item>, Error> parse_items(ParseStream& input);

// Prints `attrs` of the given style, in list order.
void print_attrs(const std::vector<Attribute>& attrs, AttrStyle style, TokenStream& out);

}  // namespace tarvo::syntax

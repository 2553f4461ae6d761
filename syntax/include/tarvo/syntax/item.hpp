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
// Function signatures and bodies are checked by the whole grammar down to
// their types, patterns, generics and statements (grammar.hpp) and kept as
// their tokens. The items kept as tokens and impl headers are delimited by
// the rules of the grammar around them and print back unchanged.
//
// Items and their parts move but do not copy: a parsed item is handed on,
// never duplicated, and copies of every item kind would be compiled into
// each build of the core for nobody.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tarvo/support/variant.hpp"
#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/vis.hpp"

namespace tarvo::syntax {

// A function's signature, from its qualifiers through its where clause,
// checked by the grammar (grammar.hpp) and kept as its tokens.
struct Signature {
    Signature() = default;
    Signature(const Signature& other) = delete;
    Signature(Signature&& other) noexcept;
    Signature& operator=(const Signature& other) = delete;
    Signature& operator=(Signature&& other) noexcept = delete;
    ~Signature();

    TokenStream tokens;
    Ident ident;
    bool output = false;  // `-> Type` written

    static Result<Signature, Error> parse(ParseStream& input);
    static bool peek(const ParseStream& input);
    bool has_return_type() const { return output; }

    void to_tokens(TokenStream& out) const { out.append(tokens); }
};

// A function with a body.
struct ItemFn {
    ItemFn() = default;
    ItemFn(std::vector<Attribute> attrs, Visibility vis, std::optional<Ident> defaultness,
           Signature sig);
    ItemFn(const ItemFn& other) = delete;
    ItemFn(ItemFn&& other) noexcept;
    ItemFn& operator=(const ItemFn& other) = delete;
    ItemFn& operator=(ItemFn&& other) noexcept = delete;
    ~ItemFn();

    std::vector<Attribute> attrs;
    Visibility vis;
    std::optional<Ident> defaultness;  // `default fn` in an impl
    Signature sig;
    Delim brace;
    // The body after its inner attributes, checked statements (empty when
    // read with ParseStream::skip_bodies).
    TokenStream stmts;

    // "expected `fn`" where something else stands.
    static Result<ItemFn, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

struct Item;

struct ItemMod {
    ItemMod() = default;
    ItemMod(std::vector<Attribute> attrs, Visibility vis);
    ItemMod(const ItemMod& other) = delete;
    ItemMod(ItemMod&& other) noexcept;
    ItemMod& operator=(const ItemMod& other) = delete;
    ItemMod& operator=(ItemMod&& other) noexcept = delete;
    ~ItemMod();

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
    ItemImpl() = default;
    ItemImpl(std::vector<Attribute> attrs, Visibility vis);
    ItemImpl(const ItemImpl& other) = delete;
    ItemImpl(ItemImpl&& other) noexcept;
    ItemImpl& operator=(const ItemImpl& other) = delete;
    ItemImpl& operator=(ItemImpl&& other) noexcept = delete;
    ~ItemImpl();

    std::vector<Attribute> attrs;
    Visibility vis;
    // `default`, `unsafe`, `impl`, generics, `!`Trait `for`, the self type
    // and the where clause, as written.
    TokenStream header;
    Delim brace;
    std::vector<Item> items;  // none when read with ParseStream::skip_bodies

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
    ItemOther() = default;
    ItemOther(ItemKind kind, std::vector<Attribute> attrs, Visibility vis, TokenStream tokens);
    ItemOther(const ItemOther& other) = delete;
    ItemOther(ItemOther&& other) noexcept;
    ItemOther& operator=(const ItemOther& other) = delete;
    ItemOther& operator=(ItemOther&& other) noexcept = delete;
    ~ItemOther();

    ItemKind kind = ItemKind::Use;
    std::vector<Attribute> attrs;
    Visibility vis;
    TokenStream tokens;  // everything after the visibility

    void to_tokens(TokenStream& out) const;
};

// Where an item was read from: the trees [begin, end) of the stream or
// group whose items it is one of, its outer attributes included.
struct TokenRange {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

struct Item {
    // From one of the kinds: a template, so that a unit compiles only the
    // ones it makes (each a call of that kind's move). The move and the
    // destructor are out of line, like those of the item kinds: an item is
    // moved through every Result of the parser, and an inline variant would
    // compile the moves and destructors of all four kinds into each of them.
    template <typename Kind>
    requires(Variant<ItemFn, ItemMod, ItemImpl, ItemOther>::holds_type<Kind>) Item(Kind kind)
        : v(std::move(kind)) {}
    Item(const Item& other) = delete;
    Item(Item&& other) noexcept;
    Item& operator=(const Item& other) = delete;
    Item& operator=(Item&& other) noexcept = delete;
    ~Item();

    Variant<ItemFn, ItemMod, ItemImpl, ItemOther> v;
    TokenRange range;  // set where items are read as a list (parse_items)

    // "expected item" when no item starts here.
    static Result<Item, Error> parse(ParseStream& input);

    const ItemFn* fn() const { return tarvo::get_if<ItemFn>(&v); }
    const ItemMod* mod() const { return tarvo::get_if<ItemMod>(&v); }
    const ItemImpl* impl() const { return tarvo::get_if<ItemImpl>(&v); }
    const ItemOther* other() const { return tarvo::get_if<ItemOther>(&v); }
    ItemFn* fn() { return tarvo::get_if<ItemFn>(&v); }
    ItemMod* mod() { return tarvo::get_if<ItemMod>(&v); }
    const std::vector<Attribute>& attrs() const;

    void to_tokens(TokenStream& out) const;
};

// Items up to the end of the stream, each with its range; or appended to `items`.
Result<std::vector<Item>, Error> parse_items(ParseStream& input);
Result<Unit, Error> parse_items_into(ParseStream& input, std::vector<Item>& items);

// Prints `attrs` of the given style, in list order.
void print_attrs(const std::vector<Attribute>& attrs, AttrStyle style, TokenStream& out);

}  // namespace tarvo::syntax

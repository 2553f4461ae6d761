// Items: the dispatch on the leading keywords, modules, impl blocks and the
// exact delimiting of the items kept as tokens.
#include "tarvo/syntax/item.hpp"

#include "grammar_internal.hpp"
#include "item_parse.hpp"
#include "opaque.hpp"

namespace tarvo::syntax {

namespace {

enum class Start { Fn, Mod, Impl, Other, None };

struct Classified {
    Start start = Start::None;
    ItemKind kind = ItemKind::Use;
};

// Past the qualifiers that several items share: default, const (unless a
// const item), async, unsafe, safe, auto, extern "abi".
std::size_t skip_qualifiers(const ParseStream& in) {
    std::size_t n = 0;
    for (;;) {
        if (in.peek_keyword("default", n) || in.peek_keyword("async", n) ||
            in.peek_keyword("unsafe", n) || in.peek_keyword("safe", n) ||
            in.peek_keyword("auto", n)) {
            ++n;
        } else if (in.peek_keyword("const", n) && !in.peek_ident(n + 1) &&
                   !in.peek_keyword("_", n + 1)) {
            ++n;
        } else if (in.peek_keyword("extern", n) && !in.peek_keyword("crate", n + 1)) {
            ++n;
            if (in.peek_lit(n)) ++n;
            if (in.peek_group(Delimiter::Brace, n)) return n;
        } else {
            return n;
        }
    }
}

// A macro invocation: a path, `!`, and a group (or a name and a group for
// macro_rules!).
bool peek_macro(const ParseStream& in) {
    if (!Path::peek(in)) return false;
    ParseStream ahead = in.fork();
    if (!Path::parse_style(ahead, PathStyle::Mod)) return false;
    return ahead.peek_punct("!") && !ahead.peek_punct("!=");
}

Classified classify(const ParseStream& in) {
    if (peek_macro(in)) {
        bool rules = in.peek_keyword("macro_rules");
        return {Start::Other, rules ? ItemKind::MacroRules : ItemKind::Macro};
    }
    std::size_t n = skip_qualifiers(in);
    auto word = [&](const char* kw) { return in.peek_keyword(kw, n); };
    if (word("fn")) {
        // With a body, or a bare declaration; decided after the signature.
        return {Start::Fn, ItemKind::FnDecl};
    }
    if (word("mod")) return {Start::Mod, ItemKind::Use};
    if (word("impl")) return {Start::Impl, ItemKind::Use};
    if (n > 0 && in.peek_group(Delimiter::Brace, n)) return {Start::Other, ItemKind::ExternBlock};
    if (word("trait")) return {Start::Other, ItemKind::Trait};
    if (n == 0) {
        if (word("use")) return {Start::Other, ItemKind::Use};
        if (word("extern") && in.peek_keyword("crate", 1))
            return {Start::Other, ItemKind::ExternCrate};
        if (word("struct")) return {Start::Other, ItemKind::Struct};
        if (word("enum")) return {Start::Other, ItemKind::Enum};
        if (word("union") && in.peek_ident(1)) return {Start::Other, ItemKind::Union};
        if (word("macro") && in.peek_ident(1)) return {Start::Other, ItemKind::Macro2};
    }
    if (word("type")) return {Start::Other, ItemKind::Type};
    if (word("static")) return {Start::Other, ItemKind::Static};
    if (word("const")) return {Start::Other, ItemKind::Const};
    return {};
}

void item_take_tree(ParseStream& in, TokenStream& out) {
    auto t = in.cursor().token_tree();
    out.push(*t.value);
    in.set_cursor(t.rest);
}

// Items that end at the first `;` of their own level.
Result<TokenStream, Error> take_to_semi(ParseStream& in) {
    TokenStream out;
    while (!in.is_empty() && !in.peek_punct(";"))
        item_take_tree(in, out);
    TARVO_TRY(PunctSeq semi, in.parse_punct(";"));
    semi.to_tokens(out);
    return out;
}

// Items that end with a brace body, or with `;` (`struct S(T);`, a trait
// alias): angle brackets of the header are counted, so a const argument's
// braces inside them are not taken for the body.
Result<TokenStream, Error> take_to_body(ParseStream& in) {
    TokenStream out = opaque::take_until(in, opaque::Angles::Track, [](const ParseStream& s) {
        return s.peek_group(Delimiter::Brace) || s.peek_punct(";");
    });
    if (in.is_empty()) return err(in.error("expected `{` or `;`"));
    item_take_tree(in, out);
    return out;
}

// `path! (...);`, `path! {...}`, `macro_rules! name {...}`.
Result<TokenStream, Error> take_macro(ParseStream& in, bool rules) {
    ParseStream start = in;
    TARVO_TRY(Path path, Path::parse_style(in, PathStyle::Mod));
    (void)path;
    TARVO_TRY(PunctSeq bang, in.parse_punct("!"));
    (void)bang;
    if (rules) {
        TARVO_TRY(Ident name, in.parse_ident_any());
        (void)name;
    }
    bool brace = in.peek_group(Delimiter::Brace);
    if (!brace && !in.peek_group(Delimiter::Parenthesis) && !in.peek_group(Delimiter::Bracket))
        return err(in.error("expected `(`, `[` or `{`"));
    TokenStream out = in.tokens_since(start.cursor());
    item_take_tree(in, out);
    if (brace) {
        if (auto semi = in.eat_punct(";")) semi->to_tokens(out);
        return out;
    }
    TARVO_TRY(PunctSeq semi, in.parse_punct(";"));
    semi.to_tokens(out);
    return out;
}

Result<TokenStream, Error> take_other(ParseStream& in, ItemKind kind) {
    switch (kind) {
        case ItemKind::Macro:
            return take_macro(in, false);
        case ItemKind::MacroRules:
            return take_macro(in, true);
        case ItemKind::Use:
        case ItemKind::ExternCrate:
        case ItemKind::Type:
        case ItemKind::Const:
        case ItemKind::Static:
        case ItemKind::FnDecl:
            return take_to_semi(in);
        case ItemKind::Struct:
        case ItemKind::Enum:
        case ItemKind::Union:
        case ItemKind::Trait:
        case ItemKind::ExternBlock:
        case ItemKind::Macro2:
            return take_to_body(in);
    }
    return take_to_semi(in);
}

// A function, or a declaration without a body (`fn f();` in a trait or an
// extern block).
Result<Item, Error> parse_fn_item(ParseStream& in, std::vector<Attribute> attrs, Visibility vis) {
    ParseStream start = in;
    std::optional<Ident> defaultness = in.eat_keyword("default");
    TARVO_TRY(Signature sig, Signature::parse(in));
    if (in.peek_punct(";")) {
        TokenStream tokens = in.tokens_since(start.cursor());
        in.parse_punct(";").value().to_tokens(tokens);
        return Item(
            ItemOther(ItemKind::FnDecl, std::move(attrs), std::move(vis), std::move(tokens)));
    }
    TARVO_TRY(ItemFn f, detail::parse_fn_body(in, std::move(attrs), std::move(vis),
                                              std::move(defaultness), std::move(sig)));
    return Item(std::move(f));
}

// The inner attributes and items of a brace body, appended to `attrs` and
// `items`.
Result<Unit, Error> parse_body(ParseStream& content, std::vector<Attribute>& attrs,
                               std::vector<Item>& items) {
    TARVO_TRY_UNIT(Attribute::parse_inner_into(content, attrs));
    return parse_items_into(content, items);
}

Result<ItemMod, Error> parse_mod_rest(ParseStream& in, std::vector<Attribute> attrs,
                                      Visibility vis) {
    ItemMod m(std::move(attrs), std::move(vis));
    if (in.peek_keyword("unsafe")) in.take_ident(m.unsafety);
    if (!in.peek_keyword("mod")) return err(in.error("expected `mod`"));
    in.take_ident(m.mod_token);
    TARVO_TRY_UNIT(in.parse_ident_into(m.ident));
    if (auto semi = in.eat_punct(";")) {
        m.semi = semi->marks[0];
        return m;
    }
    if (!in.peek_group(Delimiter::Brace)) return err(in.error("expected `;` or `{`"));
    TARVO_TRY(GroupContent body, in.parse_group(Delimiter::Brace));
    m.brace = body.delim;
    TARVO_TRY_UNIT(parse_body(body.content, m.attrs, m.items));
    return m;
}

Result<ItemImpl, Error> parse_impl_rest(ParseStream& in, std::vector<Attribute> attrs,
                                        Visibility vis) {
    ItemImpl impl(std::move(attrs), std::move(vis));
    impl.header = opaque::take_until(in, opaque::Angles::Track, [](const ParseStream& s) {
        return s.peek_group(Delimiter::Brace) || s.peek_punct(";");
    });
    TARVO_TRY(GroupContent body, in.parse_group(Delimiter::Brace));
    impl.brace = body.delim;
    if (in.skips_bodies()) return impl;
    TARVO_TRY_UNIT(parse_body(body.content, impl.attrs, impl.items));
    return impl;
}

void print_braced(const Delim& brace, const std::vector<Attribute>& attrs,
                  const std::vector<Item>& items, TokenStream& out) {
    TokenStream body;
    print_attrs(attrs, AttrStyle::Inner, body);
    for (const auto& item : items)
        item.to_tokens(body);
    brace.surround(out, std::move(body));
}

}  // namespace

Result<Item, Error> Item::parse(ParseStream& in) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(in));
    TARVO_TRY(Visibility vis, Visibility::parse(in));
    Classified c = classify(in);
    switch (c.start) {
        case Start::Fn:
            return parse_fn_item(in, std::move(attrs), std::move(vis));
        case Start::Mod: {
            TARVO_TRY(ItemMod m, parse_mod_rest(in, std::move(attrs), std::move(vis)));
            return Item(std::move(m));
        }
        case Start::Impl: {
            TARVO_TRY(ItemImpl i, parse_impl_rest(in, std::move(attrs), std::move(vis)));
            return Item(std::move(i));
        }
        case Start::Other: {
            TARVO_TRY(TokenStream tokens, take_other(in, c.kind));
            return Item(ItemOther(c.kind, std::move(attrs), std::move(vis), std::move(tokens)));
        }
        case Start::None:
            break;
    }
    return err(in.error("expected item"));
}

Result<Unit, Error> parse_items_into(ParseStream& in, std::vector<Item>& items) {
    std::uint32_t at = in.is_empty() ? 0 : in.cursor().trees_before();
    while (!in.is_empty()) {
        Cursor begin = in.cursor();
        TARVO_TRY(Item item, Item::parse(in));
        item.range.begin = at;
        for (Cursor c = begin; !c.eof() && c.index() < in.cursor().index(); c = c.skip())
            ++at;
        item.range.end = at;
        items.push_back(std::move(item));
    }
    return Unit{};
}

const std::vector<Attribute>& Item::attrs() const {
    return tarvo::visit([](const auto& i) -> const std::vector<Attribute>& { return i.attrs; }, v);
}

void Item::to_tokens(TokenStream& out) const {
    tarvo::visit([&out](const auto& i) { i.to_tokens(out); }, v);
}

void ItemOther::to_tokens(TokenStream& out) const {
    print_attrs(attrs, AttrStyle::Outer, out);
    vis.to_tokens(out);
    out.append(tokens);
}

Result<ItemMod, Error> ItemMod::parse(ParseStream& in) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(in));
    TARVO_TRY(Visibility vis, Visibility::parse(in));
    return parse_mod_rest(in, std::move(attrs), std::move(vis));
}

void ItemMod::to_tokens(TokenStream& out) const {
    print_attrs(attrs, AttrStyle::Outer, out);
    vis.to_tokens(out);
    syntax::to_tokens(unsafety, out);
    out.push(mod_token);
    out.push(ident);
    if (semi) out.push(*semi);
    if (brace) print_braced(*brace, attrs, items, out);
}

Result<ItemImpl, Error> ItemImpl::parse(ParseStream& in) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_outer(in));
    TARVO_TRY(Visibility vis, Visibility::parse(in));
    std::size_t n = skip_qualifiers(in);
    if (!in.peek_keyword("impl", n)) return err(in.error("expected `impl`"));
    return parse_impl_rest(in, std::move(attrs), std::move(vis));
}

void ItemImpl::to_tokens(TokenStream& out) const {
    print_attrs(attrs, AttrStyle::Outer, out);
    vis.to_tokens(out);
    out.append(header);
    print_braced(brace, attrs, items, out);
}

Item::Item(ItemFn f) : v(std::move(f)) {}
Item::Item(ItemMod m) : v(std::move(m)) {}
Item::Item(ItemImpl i) : v(std::move(i)) {}
Item::Item(ItemOther o) : v(std::move(o)) {}
Item::Item(Item&& other) noexcept = default;
Item::~Item() = default;

ItemOther::ItemOther(ItemKind k, std::vector<Attribute> a, Visibility v, TokenStream t)
    : kind(k), attrs(std::move(a)), vis(std::move(v)), tokens(std::move(t)) {}

ItemFn::ItemFn() = default;
ItemFn::ItemFn(std::vector<Attribute> a, Visibility v, std::optional<Ident> d, Signature s)
    : attrs(std::move(a)), vis(std::move(v)), defaultness(std::move(d)), sig(std::move(s)) {}
ItemFn::ItemFn(ItemFn&& other) noexcept = default;
ItemFn::~ItemFn() = default;

ItemMod::ItemMod() = default;
ItemMod::ItemMod(std::vector<Attribute> a, Visibility v) : attrs(std::move(a)), vis(std::move(v)) {}
ItemMod::ItemMod(ItemMod&& other) noexcept = default;
ItemMod::~ItemMod() = default;

ItemImpl::ItemImpl() = default;
ItemImpl::ItemImpl(std::vector<Attribute> a, Visibility v)
    : attrs(std::move(a)), vis(std::move(v)) {}
ItemImpl::ItemImpl(ItemImpl&& other) noexcept = default;
ItemImpl::~ItemImpl() = default;

ItemOther::ItemOther() = default;
ItemOther::ItemOther(ItemOther&& other) noexcept = default;
ItemOther::~ItemOther() = default;

Signature::Signature() = default;
Signature::Signature(Signature&& other) noexcept = default;
Signature::~Signature() = default;

}  // namespace tarvo::syntax

namespace tarvo::syntax::grammar {

Check block_item(ParseStream& input) {
    auto item = Item::parse(input);
    if (!item) return input.fail(std::move(item).error());
    return Unit{};
}

}  // namespace tarvo::syntax::grammar

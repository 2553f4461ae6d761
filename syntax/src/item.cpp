// Items: the dispatch on the leading keywords, modules, impl blocks and the
// exact delimiting of the items kept as tokens.
#include "tarvo/syntax/item.hpp"

#include "grammar_internal.hpp"
#include "node_parse.hpp"
#include "opaque.hpp"

namespace tarvo::syntax {

namespace {

enum class Start { Fn, Mod, Impl, Other, None };

// `start` chooses the parsing path. `kind` is read only for `Start::Other`; the values given with
// the function, module and impl starts are fillers.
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
            // In `const fn` the word is a qualifier. Before a name or `_` it is the item's own
            // keyword, so it is not counted and `classify` finds it at this position.
            ++n;
        } else if (in.peek_keyword("extern", n) && !in.peek_keyword("crate", n + 1)) {
            ++n;
            // The ABI string is optional: `extern fn` and `extern "C" fn` both count. For `extern
            // "C" {` the result is 2, the offset of the brace that `classify` looks at.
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
    if (!grammar::peek_path(in)) return false;
    // The path can have many segments, as in `a::b!`, so a fixed lookahead is not enough. A fork
    // is parsed instead, which leaves `in` where it was.
    ParseStream ahead = in.fork();
    if (!grammar::path(ahead, PathStyle::Mod)) return false;
    return grammar::peek_single(ahead, "!", "!=");
}

Classified classify(const ParseStream& in) {
    // Macros are tested first because words such as `default`, `auto` and `union` can also name
    // one: `default!()` must not be taken for a qualifier.
    if (peek_macro(in)) {
        bool rules = in.peek_keyword("macro_rules");
        return {Start::Other, rules ? ItemKind::MacroRules : ItemKind::Macro};
    }
    std::size_t n = skip_qualifiers(in);
    auto word = [&](std::string_view kw) { return in.peek_keyword(kw, n); };
    if (word("fn")) {
        // With a body, or a bare declaration; decided after the signature.
        return {Start::Fn, ItemKind::FnDecl};
    }
    if (word("mod")) return {Start::Mod, ItemKind::Use};
    if (word("impl")) return {Start::Impl, ItemKind::Use};
    // A brace with no qualifier before it is no item, so `n` must be above 0.
    if (n > 0 && in.peek_group(Delimiter::Brace, n)) return {Start::Other, ItemKind::ExternBlock};
    if (word("trait")) return {Start::Other, ItemKind::Trait};
    // These items take no qualifier. With one in front, as in `async struct`, no case matches and
    // the caller reports \"expected item\".
    if (n == 0) {
        if (word("use")) return {Start::Other, ItemKind::Use};
        if (word("extern") && in.peek_keyword("crate", 1))
            return {Start::Other, ItemKind::ExternCrate};
        if (word("struct")) return {Start::Other, ItemKind::Struct};
        if (word("enum")) return {Start::Other, ItemKind::Enum};
        // `union` is an ordinary identifier elsewhere, so it starts an item only when a name
        // follows.
        if (word("union") && in.peek_ident(1)) return {Start::Other, ItemKind::Union};
        if (word("macro") && in.peek_ident(1)) return {Start::Other, ItemKind::Macro2};
    }
    if (word("type")) return {Start::Other, ItemKind::Type};
    if (word("static")) return {Start::Other, ItemKind::Static};
    if (word("const")) return {Start::Other, ItemKind::Const};
    return {};
}

void item_take_tree(ParseStream& in, TokenStream& out) {
    in.take_tree(out);
}

// The `;` that ends an item, onto its tokens.
Check item_semi(ParseStream& in, TokenStream& out) {
    auto semi = in.eat_punct(";");
    if (!semi) return in.fail("expected `;`");
    semi->to_tokens(out);
    return Unit{};
}

// Items that end at the first `;` of their own level.
Check take_to_semi(ParseStream& in, TokenStream& out) {
    // A group is taken as one tree, so a `;` inside it is not seen: `const A: [u8; 2] = [0; 2];`
    // ends at the last one.
    while (!in.is_empty() && !in.peek_punct(';'))
        item_take_tree(in, out);
    return item_semi(in, out);
}

// Items that end with a brace body, or with `;` (`struct S(T);`, a trait
// alias): angle brackets of the header are counted, so a const argument's
// braces inside them are not taken for the body.
Check take_to_body(ParseStream& in, TokenStream& out) {
    out = opaque::take_until(in, opaque::Angles::Track, opaque::at_body_or_semi);
    if (in.is_empty()) return in.fail("expected `{` or `;`");
    // `take_until` stopped in front of the body or the `;`, and either is a single tree, so one
    // call finishes the item.
    item_take_tree(in, out);
    return Unit{};
}

// `path! (...);`, `path! {...}`, `macro_rules! name {...}`.
Check take_macro(ParseStream& in, bool rules, TokenStream& out) {
    // The copy remembers where the path began; the tokens from there up to the group are collected
    // in one go once the shape has been checked.
    ParseStream start = in;
    TARVO_TRY_UNIT(grammar::path(in, PathStyle::Mod));
    if (!in.skip_punct('!')) return in.fail("expected `!`");
    if (rules) {
        if (!in.peek_ident_any()) return in.fail("expected identifier");
        in.skip_ident();
    }
    bool brace = in.peek_group(Delimiter::Brace);
    if (!brace && !in.peek_group(Delimiter::Parenthesis) && !in.peek_group(Delimiter::Bracket))
        return in.fail("expected `(`, `[` or `{`");
    out = in.tokens_since(start.cursor());
    item_take_tree(in, out);
    // The brace form is complete without a `;` but keeps one if present. The other two delimiters
    // require it.
    if (brace) {
        if (auto semi = in.eat_punct(";")) semi->to_tokens(out);
        return Unit{};
    }
    return item_semi(in, out);
}

Check take_other(ParseStream& in, ItemKind kind, TokenStream& out) {
    switch (kind) {
        case ItemKind::Macro:
            return take_macro(in, false, out);
        case ItemKind::MacroRules:
            return take_macro(in, true, out);
        case ItemKind::Use:
        case ItemKind::ExternCrate:
        case ItemKind::Type:
        case ItemKind::Const:
        case ItemKind::Static:
        case ItemKind::FnDecl:
            return take_to_semi(in, out);
        case ItemKind::Struct:
        case ItemKind::Enum:
        case ItemKind::Union:
        case ItemKind::Trait:
        case ItemKind::ExternBlock:
        case ItemKind::Macro2:
            return take_to_body(in, out);
    }
    return take_to_semi(in, out);
}

// A function, or a declaration without a body (`fn f();` in a trait or an
// extern block), onto `out`.
Check item_fn_rest(ParseStream& in, std::vector<Attribute>& attrs, Visibility& vis,
                   std::vector<Item>& out) {
    // Copied before `default` is eaten, so a declaration such as `default fn f();` keeps that word
    // in its tokens; `ItemOther` has no field for it.
    ParseStream start = in;
    std::optional<Ident> defaultness = in.eat_keyword("default");
    Signature sig;
    TARVO_TRY_UNIT(detail::signature_into(in, sig));
    if (in.peek_punct(';')) {
        TokenStream tokens = in.tokens_since(start.cursor());
        in.eat_punct(";")->to_tokens(tokens);
        out.push_back(
            Item(ItemOther(ItemKind::FnDecl, std::move(attrs), std::move(vis), std::move(tokens))));
        return Unit{};
    }
    // The function is added to `out` only after its body has been read, so a failure leaves no
    // partial entry. `attrs` and `vis` are moved from here, and the caller must not use them
    // afterwards.
    ItemFn f(std::move(attrs), std::move(vis), std::move(defaultness), std::move(sig));
    TARVO_TRY_UNIT(detail::fn_body_into(in, f));
    out.push_back(Item(std::move(f)));
    return Unit{};
}

// The inner attributes and items of a brace body, appended to `attrs` and
// `items`.
Check item_body(ParseStream& content, std::vector<Attribute>& attrs, std::vector<Item>& items) {
    // The inner attributes join the outer ones in the same vector. Printing selects by
    // `AttrStyle`, so each kind returns to its own place.
    TARVO_TRY_UNIT(detail::attrs_into(content, AttrStyle::Inner, attrs));
    return detail::items_into(content, items);
}

Check item_mod_rest(ParseStream& in, ItemMod& m) {
    if (in.peek_keyword("unsafe")) in.take_ident(m.unsafety);
    if (!in.peek_keyword("mod")) return in.fail("expected `mod`");
    in.take_ident(m.mod_token);
    // No identifier is here, so this call serves to produce the error.
    if (!in.peek_ident()) return in.check_ident();
    in.take_ident(m.ident);
    if (auto semi = in.eat_punct(";")) {
        // Either `semi` or `brace` is set, never both, and `ItemMod::to_tokens` relies on that to
        // print `mod a;` or `mod a { ... }`.
        m.semi = semi->marks[0];
        return Unit{};
    }
    if (!in.peek_group(Delimiter::Brace)) return in.fail("expected `;` or `{`");
    GroupContent body;
    TARVO_TRY_UNIT(in.check_group(Delimiter::Brace, body));
    m.brace = body.delim;
    return item_body(body.content, m.attrs, m.items);
}

Check item_impl_rest(ParseStream& in, ItemImpl& impl) {
    // The header keeps everything from the qualifiers and `impl` up to the body as plain tokens.
    // The scan can also stop at a `;`, which `check_group` then rejects.
    impl.header = opaque::take_until(in, opaque::Angles::Track, opaque::at_body_or_semi);
    GroupContent body;
    TARVO_TRY_UNIT(in.check_group(Delimiter::Brace, body));
    impl.brace = body.delim;
    // The group has been stepped over already, so the stream stands after the block while `items`
    // stays empty. Printing such an impl gives braces without its items.
    if (in.skips_bodies()) return Unit{};
    return item_body(body.content, impl.attrs, impl.items);
}

// A module, an impl block or an item kept as tokens, with its attributes and
// visibility and nothing else yet: made in one place, then filled in place.
[[gnu::noinline]] Item item_start(Classified c, std::vector<Attribute>& attrs, Visibility& vis) {
    if (c.start == Start::Mod) return Item(ItemMod(std::move(attrs), std::move(vis)));
    if (c.start == Start::Impl) return Item(ItemImpl(std::move(attrs), std::move(vis)));
    return Item(ItemOther(c.kind, std::move(attrs), std::move(vis), TokenStream()));
}

// Follows the alternative that `item_start` put into the variant, so the two functions must agree.
// The last line needs no null test because a module and an impl have been ruled out.
Check item_rest(ParseStream& in, Classified c, Item& item) {
    if (ItemMod* m = item.mod()) return item_mod_rest(in, *m);
    if (auto* impl = tarvo::get_if<ItemImpl>(&item.v)) return item_impl_rest(in, *impl);
    return take_other(in, c.kind, tarvo::get_if<ItemOther>(&item.v)->tokens);
}

}  // namespace

// One item, onto `out`; "expected item" when none starts here.
Check detail::item_into(ParseStream& in, std::vector<Item>& out) {
    std::vector<Attribute> attrs;
    TARVO_TRY_UNIT(detail::attrs_into(in, AttrStyle::Outer, attrs));
    Visibility vis;
    TARVO_TRY_UNIT(detail::vis_into(in, vis));
    Classified c = classify(in);
    if (c.start == Start::None) return in.fail("expected item");
    // Functions take their own path, since whether the result is an `ItemFn` or an `ItemOther` is
    // known only after the signature.
    if (c.start == Start::Fn) return item_fn_rest(in, attrs, vis, out);
    // The item is placed in the list first and filled there, so it need not be moved once its
    // contents are read.
    out.push_back(item_start(c, attrs, vis));
    Check done = item_rest(in, c, out.back());
    if (!done) out.pop_back();  // the list holds whole items only
    return done;
}

namespace {

void print_braced(const Delim& brace, const std::vector<Attribute>& attrs,
                  const std::vector<Item>& items, TokenStream& out) {
    TokenStream body;
    print_attrs(attrs, AttrStyle::Inner, body);
    for (const auto& item : items)
        item.to_tokens(body);
    brace.surround(out, std::move(body));
}

}  // namespace

Check detail::items_into(ParseStream& in, std::vector<Item>& items) {
    // Ranges count token trees, starting from the number before this stream's position. They are
    // set in this function alone; an item read by a direct call to `item_into` gets none from it.
    std::uint32_t at = in.is_empty() ? 0 : in.cursor().trees_before();
    while (!in.is_empty()) {
        Cursor begin = in.cursor();
        TARVO_TRY_UNIT(detail::item_into(in, items));
        Item& item = items.back();
        item.range.begin = at;
        // Walks again over what the item consumed, adding one for each tree. Starting at 0, `mod
        // a; fn f() {}` gives 0 to 3 for the module and 3 to 7 for the function, so each item
        // begins where the previous one ended.
        for (Cursor c = begin; !c.eof() && c.index() < in.cursor().index(); c = c.skip())
            ++at;
        item.range.end = at;
    }
    return Unit{};
}

const std::vector<Attribute>& Item::attrs() const {
    // The explicit return type matters: without it the lambda would return a copy, and the
    // function a reference to a destroyed temporary. Each alternative of the variant must have an
    // `attrs` member.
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
    ItemMod m;
    // The steps run in order and stop at the first failure, whose error is kept in the stream
    // until `take_error` fetches it.
    if (!detail::attrs_into(in, AttrStyle::Outer, m.attrs) || !detail::vis_into(in, m.vis) ||
        !item_mod_rest(in, m))
        return err(in.take_error());
    return m;
}

void ItemMod::to_tokens(TokenStream& out) const {
    print_attrs(attrs, AttrStyle::Outer, out);
    vis.to_tokens(out);
    detail::push_ident(out, unsafety);
    detail::push_ident(out, mod_token);
    detail::push_ident(out, ident);
    if (semi) out.push(*semi);
    if (brace) print_braced(*brace, attrs, items, out);
}

Result<ItemImpl, Error> ItemImpl::parse(ParseStream& in) {
    ItemImpl impl;
    if (!detail::attrs_into(in, AttrStyle::Outer, impl.attrs) || !detail::vis_into(in, impl.vis))
        return err(in.take_error());
    // The qualifiers are only looked past, not consumed, so that `item_impl_rest` collects them
    // into the header.
    if (!in.peek_keyword("impl", skip_qualifiers(in))) return err(in.error("expected `impl`"));
    if (!item_impl_rest(in, impl)) return err(in.take_error());
    return impl;
}

void ItemImpl::to_tokens(TokenStream& out) const {
    print_attrs(attrs, AttrStyle::Outer, out);
    vis.to_tokens(out);
    // The header already contains the qualifiers and the `impl` keyword, so nothing is printed
    // between the visibility and it.
    out.append(header);
    print_braced(brace, attrs, items, out);
}

// `std::vector` moves its elements when it grows if this constructor is `noexcept`, which suits
// the item lists built by `push_back`.
Item::Item(Item&& other) noexcept = default;
Item::~Item() = default;

ItemOther::ItemOther(ItemKind k, std::vector<Attribute> a, Visibility v, TokenStream t)
    : kind(k), attrs(std::move(a)), vis(std::move(v)), tokens(std::move(t)) {}

ItemFn::ItemFn(std::vector<Attribute> a, Visibility v, std::optional<Ident> d, Signature s)
    : attrs(std::move(a)), vis(std::move(v)), defaultness(std::move(d)), sig(std::move(s)) {}
ItemFn::ItemFn(ItemFn&& other) noexcept = default;
ItemFn::~ItemFn() = default;

ItemMod::ItemMod(std::vector<Attribute> a, Visibility v) : attrs(std::move(a)), vis(std::move(v)) {}
ItemMod::ItemMod(ItemMod&& other) noexcept = default;
ItemMod::~ItemMod() = default;

ItemImpl::ItemImpl(std::vector<Attribute> a, Visibility v)
    : attrs(std::move(a)), vis(std::move(v)) {}
ItemImpl::ItemImpl(ItemImpl&& other) noexcept = default;
ItemImpl::~ItemImpl() = default;

ItemOther::ItemOther(ItemOther&& other) noexcept = default;
ItemOther::~ItemOther() = default;

Signature::Signature(Signature&& other) noexcept = default;
Signature::~Signature() = default;

}  // namespace tarvo::syntax

namespace tarvo::syntax::grammar {

Check block_item(ParseStream& input) {
    // Block items are only recognized, so the built item is dropped on return; what remains is the
    // advanced input and the result.
    std::vector<Item> one;
    return detail::item_into(input, one);
}

}  // namespace tarvo::syntax::grammar

// Items: function items with attributes in every position, parameters and
// their self forms, modules, impl blocks, the exact delimiting of every
// other item kind, and the errors of function and module parses.
#include "tarvo/syntax/item.hpp"

#include <gtest/gtest.h>

#include "parse_support.hpp"
#include "tarvo/lexer/build.hpp"
#include "tarvo/lexer/print.hpp"

namespace tarvo::syntax {
namespace {

using testing::Source;

// Runs small source texts through ItemFn, ItemMod and parse_items and checks the result from three
// sides: the fields of the parsed value, the tokens it prints back, and the text and place of
// errors. Function items are also parsed a second time into a SyntaxTree by way of fn_item,
// because typed parameters are counted from the recorded nodes and not from ItemFn. Tests build
// their own Source, so they share just the case structs, the helpers and the kAttributed text.
struct FnCase {
    const char* source;
    const char* name;
    bool returns;
    std::size_t typed;  // parameters `pattern: Type`
};

// Adapts ItemFn::parse to the recognizer form that Source::tree takes. The parsed value is
// dropped, and an error is handed back through the stream, so what the caller gets from a good
// parse is the recorded tree.
grammar::Check fn_item(ParseStream& in) {
    auto f = ItemFn::parse(in);
    if (!f) return in.fail(std::move(f).error());
    return Unit{};
}

// The typed parameters of the function, as the tree records them.
std::size_t typed_params(const Source& src) {
    auto t = src.tree(fn_item);
    // Stands for a failed parse. No case expects 999, the largest count being 5, so the comparison
    // with `typed` fails instead of passing by accident.
    if (!t) return 999;
    std::size_t n = 0;
    // Self parameters are not PatTyped roots even when they carry a type: `self: Box<Self>` counts
    // 0. `self::X: u8` counts 1, since there `self` merely starts a path.
    for (std::uint32_t r : t->roots())
        n += t->kind(r) == NodeKind::PatTyped;
    return n;
}

// Signatures that must parse, print back unchanged and yield the right count of typed parameters.
// For example, `fn f(#[attr] x: u8, #[cfg(x)] &self) {}` gives 1: `x` counts, `&self` does not,
// and the attributes change neither. The variadic `args: ...` counts 0 although it has a name and
// a colon.
TEST(ItemFn, SignaturesRoundTrip) {
    const FnCase cases[] = {
        {"fn f() {}", "f", false, 0},
        {"pub async fn index() -> HttpResponse { HttpResponse::Ok().finish() }", "index", true, 0},
        {"pub(crate) const unsafe extern \"C\" fn f<T: Fn() -> u8, const N: usize>(x: T, ...) -> "
         "Vec<[u8; N]> where T: Copy + 'static { 0 }",
         "f", true, 1},
        {"extern fn f(args: ...) {}", "f", false, 0},
        {"fn f(self) {}", "f", false, 0},
        {"fn f(mut self) {}", "f", false, 0},
        {"fn f(&self, x: u8,) {}", "f", false, 1},
        {"fn f(&mut self) {}", "f", false, 0},
        {"fn f(&'a mut self) -> &'a u8 {}", "f", true, 0},
        {"fn f(self: Box<Self>) {}", "f", false, 0},
        {"fn f(mut self: Pin<&mut Self>) {}", "f", false, 0},
        {"fn f(self::X: u8) {}", "f", false, 1},
        {"fn f((a, b): (u8, u8), Foo { x, .. }: Foo, _: HashMap<K, V>, mut v: Vec<u8>, &x: &u8) {}",
         "f", false, 5},
        {"fn f(#[attr] x: u8, #[cfg(x)] &self) {}", "f", false, 1},
        {"fn r#match() -> impl Fn(u8) -> u8 + Send { |x| x }", "match", true, 0},
        {"async unsafe fn f<'a, T>(x: &'a T) -> Result<(), Box<dyn Error>> where for<'b> T: X<'b> "
         "{}",
         "f", true, 1},
        {"safe fn f() {}", "f", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Source src(c.source);
        auto f = src.parse<ItemFn>();
        // A fatal assertion leaves the whole test, so a case that does not parse also stops the
        // ones after it. It has to come first because the checks below dereference `f`.
        ASSERT_TRUE(f) << src.describe(f.error());
        // The identifier's text comes without the raw prefix: `fn r#match()` is expected as
        // `match`.
        EXPECT_EQ(f->sig.ident.text, c.name);
        EXPECT_EQ(f->sig.has_return_type(), c.returns);
        EXPECT_EQ(tokens_of(*f), src.tokens);
        EXPECT_EQ(typed_params(src), c.typed);
    }
}

TEST(ItemFn, ParametersAreTypedPatterns) {
    Source src("fn f<T: Copy>(&self, (a, b): (u8, T), v: Vec<u8>) -> Option<T> where T: Eq { a }");
    auto f = src.parse<ItemFn>();
    ASSERT_TRUE(f) << src.describe(f.error());
    EXPECT_TRUE(f->sig.has_return_type());
    // Expected text passes through the same lexer and printer as the actual tokens, so the
    // comparisons do not depend on the spacing that the printer picks.
    auto text = [](const char* source) { return to_compact_source(Source(source).tokens); };
    // The signature's tokens include the where clause and stop before the body's opening brace.
    EXPECT_EQ(to_compact_source(f->sig.tokens),
              text("fn f<T: Copy>(&self, (a, b): (u8, T), v: Vec<u8>) -> Option<T> where T: Eq"));
    // The statements are the contents of the body without its braces.
    EXPECT_EQ(to_compact_source(f->stmts), "a");
    auto t = src.tree(fn_item);
    ASSERT_TRUE(t);
    std::vector<std::string> params;
    for (std::uint32_t r : t->roots())
        if (t->kind(r) == NodeKind::PatTyped) params.push_back(to_compact_source(t->tokens(r)));
    // `&self` is absent, and the other parameters appear in source order with pattern and type
    // together.
    EXPECT_EQ(params, (std::vector<std::string>{text("(a, b): (u8, T)"), text("v: Vec<u8>")}));
}

// Shared by the next two tests, which depend on its layout and attribute order. The second also
// expects spans at 4:1, 4:12 and 9:1, so adding a line or changing the indentation of `pub fn f()
// {` moves those places.
constexpr const char* kAttributed =
    "#[a]\n"
    "/// doc\n"
    "#[b(x)]\n"
    "pub fn f() {\n"
    "    #![c]\n"
    "    //! inner doc\n"
    "    let x = 1;\n"
    "    #[d] x\n"
    "}";

TEST(ItemFn, AttributesInEveryPositionJoinOneList) {
    Source src(kAttributed);
    auto f = src.parse<ItemFn>();
    ASSERT_TRUE(f) << src.describe(f.error());
    // Three outer attributes before `pub` plus the two inner ones that open the body. `#[d]`
    // belongs to the expression `x`, so it stays among the body's tokens and is not counted.
    ASSERT_EQ(f->attrs.size(), 5u);
    const char* paths[] = {"a", "doc", "b", "c", "doc"};
    const AttrStyle styles[] = {AttrStyle::Outer, AttrStyle::Outer, AttrStyle::Outer,
                                AttrStyle::Inner, AttrStyle::Inner};
    for (std::size_t i = 0; i < 5; ++i) {
        // A doc comment is an attribute whose path is `doc`; its style tells `///` from `//!`.
        EXPECT_EQ(f->attrs[i].path().to_string(), paths[i]);
        EXPECT_EQ(f->attrs[i].style(), styles[i]);
    }
    // Though the list is flat, printing must put the inner attributes back inside the braces, or
    // the tokens would come out in another order.
    EXPECT_EQ(tokens_of(*f), src.tokens);
}

TEST(ItemFn, PrintingFollowsAReplacedAttributeList) {
    Source src(kAttributed);
    auto f = src.parse<ItemFn>();
    ASSERT_TRUE(f);
    // Keep only `#[b(x)]` and the inner doc comment, in the opposite order.
    std::vector<Attribute> kept;
    // Cloning leaves the old list intact until the assignment below replaces it. Index 4 is `//!
    // inner doc` and index 2 is `#[b(x)]`.
    kept.push_back(f->attrs[4].clone());
    kept.push_back(f->attrs[2].clone());
    f->attrs = std::move(kept);
    TokenStream printed = tokens_of(*f);
    // The inner doc comment is first in the new list yet still prints after the opening brace:
    // style decides between outside and inside the body, not list position.
    Source want(
        "#[b(x)]\n"
        "pub fn f() {\n"
        "    //! inner doc\n"
        "    let x = 1;\n"
        "    #[d] x\n"
        "}");
    EXPECT_EQ(to_compact_source(printed), to_compact_source(want.tokens));
    // Untouched tokens keep their spans: the `pub`, and the body group's own.
    const TokenTree& pub = printed[2];
    // `#` and the bracket group of `#[b(x)]` take indexes 0 and 1, which puts `pub` at 2.
    EXPECT_EQ(src.where(pub.span()), "4:1-4:4");
    // The body is the last token tree. group() gives a pointer, so it is checked before the spans
    // are read through it.
    const Group* body = printed[printed.size() - 1].group();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(src.where(body->span_open), "4:12-4:13");
    EXPECT_EQ(src.where(body->span_close), "9:1-9:2");
}

// Used by the error tests for functions, modules and items. `error` is the exact string from
// Source::describe, with the first message followed by its place.
struct ErrorCase {
    const char* source;
    const char* error;
};

// Input that ends at the top level is reported at the call site, as for `fn f()`. Input that ends
// inside a group is reported at the closing delimiter: in `fn f(x) {}` the missing `:` is placed
// at 1:7-1:8, the `)`. An unexpected group is reported over its full width, so `fn () {}` points
// at 1:4-1:6.
TEST(ItemFn, Errors) {
    const ErrorCase cases[] = {
        {"struct S;", "expected `fn` @ 1:1-1:7"},
        {"#[get(\"/\")] pub struct S;", "expected `fn` @ 1:17-1:23"},
        {"mod m {}", "expected `fn` @ 1:1-1:4"},
        {"fn f();", "expected curly braces @ 1:7-1:8"},
        {"fn f()", "unexpected end of input, expected curly braces @ call-site"},
        {"fn f() {} x", "unexpected token @ 1:11-1:12"},
        {"fn () {}", "expected identifier @ 1:4-1:6"},
        {"fn f(x) {}", "unexpected end of input, expected `:` @ 1:7-1:8"},
        {"fn f(x:) {}", "unexpected end of input, expected type @ 1:8-1:9"},
        {"fn f() -> {}", "expected type @ 1:11-1:13"},
        {"fn f(..., x: u8) {}", "expected `)`: `...` must be the last parameter @ 1:11-1:12"},
        {"fn f<T() {}", "expected `,` @ 1:7-1:9"},
        {"fn f() { let }", "unexpected end of input, expected pattern @ 1:14-1:15"},
        {"#[a b] fn f() {}", "unexpected token @ 1:5-1:6"},
        {"fn f() { #![a b] }", "unexpected token @ 1:15-1:16"},
        {"", "unexpected end of input, expected `fn` @ call-site"},
    };
    for (const auto& c : cases) {
        Source src(c.source);
        auto f = src.parse<ItemFn>();
        ASSERT_FALSE(f) << c.source;
        EXPECT_EQ(src.describe(f.error()), c.error) << c.source;
    }
}

TEST(ItemMod, BodilessAndBraced) {
    Source decl("#[path = \"x.rs\"] pub mod m;");
    auto m = decl.parse<ItemMod>();
    ASSERT_TRUE(m);
    // `mod m;` has no body, which shows as an empty `brace` rather than as a body without items.
    EXPECT_FALSE(m->brace);
    EXPECT_EQ(tokens_of(*m), decl.tokens);

    Source src(
        "/// outer\n#[scope(\"/api\")]\npub(crate) mod api {\n"
        "    #![allow(dead_code)]\n"
        "    //! inner\n"
        "    use super::*;\n"
        "    #[get(\"/a\")] async fn a() -> u8 { 1 }\n"
        "    mod nested { fn b() {} }\n"
        "    impl X { fn c(&self) {} }\n"
        "    struct S;\n"
        "}");
    auto braced = src.parse<ItemMod>();
    ASSERT_TRUE(braced) << src.describe(braced.error());
    // Outer and inner attributes share one list here too: the outer doc comment, `#[scope]`,
    // `#![allow]` and the inner doc comment. Index 2 is therefore the first inner one.
    EXPECT_EQ(braced->attrs.size(), 4u);
    EXPECT_EQ(braced->attrs[2].style(), AttrStyle::Inner);
    ASSERT_EQ(braced->items.size(), 5u);
    EXPECT_TRUE(braced->items[1].fn());
    // `#[get("/a")]` sits on the function, so it belongs to that item and is not among the
    // module's four.
    EXPECT_EQ(braced->items[1].attrs().size(), 1u);
    EXPECT_TRUE(braced->items[2].mod());
    EXPECT_TRUE(braced->items[3].impl());
    EXPECT_EQ(tokens_of(*braced), src.tokens);

    // Items changed in place print their new form; the rest is unchanged.
    braced->items[1].fn()->attrs.clear();
    Source want(
        "/// outer\n#[scope(\"/api\")]\npub(crate) mod api {\n"
        "    #![allow(dead_code)]\n    //! inner\n    use super::*;\n"
        "    async fn a() -> u8 { 1 }\n    mod nested { fn b() {} }\n"
        "    impl X { fn c(&self) {} }\n    struct S;\n}");
    EXPECT_EQ(to_compact_source(tokens_of(*braced)), to_compact_source(want.tokens));
}

// Errors inside the body surface with their own place: the `let` in `mod m { let x = 1; }` is
// reported at 1:9-1:12. In the last case the first module parses, and the second `mod` is then
// rejected because the parse must use up the input.
TEST(ItemMod, Errors) {
    const ErrorCase cases[] = {
        {"fn f() {}", "expected `mod` @ 1:1-1:3"},
        {"#[scope(\"/a\")] struct S;", "expected `mod` @ 1:16-1:22"},
        {"mod m", "unexpected end of input, expected `;` or `{` @ call-site"},
        {"mod m { fn }", "unexpected end of input, expected identifier @ 1:12-1:13"},
        {"mod m { let x = 1; }", "expected item @ 1:9-1:12"},
        {"mod m {} mod n {}", "unexpected token @ 1:10-1:13"},
    };
    for (const auto& c : cases) {
        Source src(c.source);
        auto m = src.parse<ItemMod>();
        ASSERT_FALSE(m) << c.source;
        EXPECT_EQ(src.describe(m.error()), c.error) << c.source;
    }
}

struct KindCase {
    const char* source;
    ItemKind kind;
};

// Each source is one item followed by `fn after() {}`, which must come out as
// the second item: the first one was delimited exactly.
TEST(Item, OtherKindsAreDelimitedExactly) {
    // Several sources hold a brace or semicolon that does not end the item: `{ 3 }` is a const
    // default in the generics of `Named`, and the `;` after `let _ = 1` lies within the
    // initializer's braces. Macro calls end at a closing brace, but need a `;` after parentheses
    // or brackets.
    const KindCase cases[] = {
        {"use std::{io::{self, Write}, fmt};", ItemKind::Use},
        {"pub use a::*;", ItemKind::Use},
        {"extern crate alloc as std_alloc;", ItemKind::ExternCrate},
        {"struct Unit;", ItemKind::Struct},
        {"pub struct Tuple<T>(pub T, pub(crate) u8) where T: Copy;", ItemKind::Struct},
        {"struct Named<const N: usize = { 3 }> where [u8; N]: Sized { a: [u8; N] }",
         ItemKind::Struct},
        {"enum E<T> { A = 1, B(T), C { x: u8 } }", ItemKind::Enum},
        {"union U { a: u8, b: u16 }", ItemKind::Union},
        {"type Alias<T> where T: X = Vec<T>;", ItemKind::Type},
        {"const X: Foo<{ 1 }> = Foo { a: 1 < 2 };", ItemKind::Const},
        {"const _: () = { let _ = 1; };", ItemKind::Const},
        {"static mut COUNT: AtomicUsize = AtomicUsize::new(0);", ItemKind::Static},
        {"pub trait T<A>: Send where A: Fn() -> u8 { fn m(&self); fn d() {} type X; }",
         ItemKind::Trait},
        {"unsafe auto trait Marker {}", ItemKind::Trait},
        {"trait Alias = Send + Sync;", ItemKind::Trait},
        {"extern \"C\" { fn puts(s: *const u8) -> i32; static errno: i32; }",
         ItemKind::ExternBlock},
        {"unsafe extern { safe fn f(); }", ItemKind::ExternBlock},
        {"macro_rules! m { ($x:expr) => { $x }; }", ItemKind::MacroRules},
        {"macro_rules! m ( () => {} );", ItemKind::MacroRules},
        {"lazy_static! { static ref X: u8 = 1; }", ItemKind::Macro},
        {"a::m!(x, y);", ItemKind::Macro},
        {"m![x];", ItemKind::Macro},
        {"macro m($x:expr) { $x }", ItemKind::Macro2},
        {"fn decl(x: u8) -> u8;", ItemKind::FnDecl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Source src(std::string(c.source) + "\nfn after() {}");
        auto items = src.parse_with(parse_items);
        ASSERT_TRUE(items) << src.describe(items.error());
        // An item cut short would leave tokens that start another item or fail, and one that ran
        // too far would swallow `after`.
        ASSERT_EQ(items->size(), 2u);
        const ItemOther* other = (*items)[0].other();
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->kind, c.kind);
        ASSERT_NE((*items)[1].fn(), nullptr);
        EXPECT_EQ(tokens_of(*items), src.tokens);
    }
}

// The loop checks that varied impl headers give exactly one impl item and print back unchanged. In
// `impl Fn() -> Foo for Bar {}` the return type `Foo` must end before `for`. The first source is
// then parsed again to look at its associated items.
TEST(ItemImpl, AssociatedItems) {
    const char* sources[] = {
        ("impl<T> Tr for S<{ N }> where T: X { #![allow(x)] const A: u8 = 1; type B = u8; "
         "fn m(&self) -> u8 { 1 } fn n(); m!(); default fn d() {} }"),
        "unsafe impl Send for X {}",
        "default impl<T> Tr for T {}",
        "impl !Send for X {}",
        "impl<const N: usize> Foo for [u8; N] {}",
        "impl Fn() -> Foo for Bar {}",
    };
    for (const char* text : sources) {
        SCOPED_TRACE(text);
        Source src(text);
        auto items = src.parse_with(parse_items);
        ASSERT_TRUE(items) << src.describe(items.error());
        ASSERT_EQ(items->size(), 1u);
        EXPECT_NE((*items)[0].impl(), nullptr);
        EXPECT_EQ(tokens_of(*items), src.tokens);
    }
    Source src(sources[0]);
    auto impl = src.parse_with(parse_items);
    ASSERT_TRUE(impl);
    // Refers into the parsed list, so `impl` has to outlive `i`.
    const ItemImpl& i = *(*impl)[0].impl();
    // In order: `const A`, `type B`, `fn m`, `fn n`, `m!()` and `default fn d`. The inner
    // `#![allow(x)]` goes to the impl's attributes instead.
    ASSERT_EQ(i.items.size(), 6u);
    EXPECT_EQ(i.attrs.size(), 1u);
    EXPECT_TRUE(i.items[2].fn());
    // `fn n();` has no body, so it is an ItemOther of kind FnDecl and not an ItemFn.
    EXPECT_EQ(i.items[3].other()->kind, ItemKind::FnDecl);
    ASSERT_TRUE(i.items[5].fn());
    EXPECT_TRUE(i.items[5].fn()->defaultness);
}

// `m!(x)` fails without its semicolon, and the missing token is placed at the call site because
// the input ends at the top level. A wrong token that is present gets its own place, as with `x`
// in `m! x`.
TEST(Item, Errors) {
    const ErrorCase cases[] = {
        {"let x = 1;", "expected item @ 1:1-1:4"},
        {"pub 5", "expected item @ 1:5-1:6"},
        {"use a::b", "unexpected end of input, expected `;` @ call-site"},
        {"struct S", "unexpected end of input, expected `{` or `;` @ call-site"},
        {"m!(x)", "unexpected end of input, expected `;` @ call-site"},
        {"m! x", "expected `(`, `[` or `{` @ 1:4-1:5"},
        {"impl X", "unexpected end of input, expected curly braces @ call-site"},
    };
    for (const auto& c : cases) {
        Source src(c.source);
        auto items = src.parse_with(parse_items);
        ASSERT_FALSE(items) << c.source;
        EXPECT_EQ(src.describe(items.error()), c.error) << c.source;
    }
}

// Depth counts delimiters: every nesting the lexer allows parses; a deeper
// stream that a host built fails with the limit's message.
TEST(Item, DeepNestingFailsCleanly) {
    std::string text;
    for (int i = 0; i < 255; ++i)
        text += "mod m { ";
    for (int i = 0; i < 255; ++i)
        text += "} ";
    Source src(text);
    EXPECT_TRUE(src.parse_with(parse_items));
    TokenStream deep;
    // The bound is inclusive, so this wraps kMaxDepth + 1 modules, one level past the limit. It
    // builds from the inside out: the first pass wraps an empty stream, and later ones wrap the
    // module made before.
    for (std::uint32_t i = 0; i <= kMaxDepth; ++i) {
        TokenStream outer;
        TokenBuilder(outer, Span{1})
            .ident("mod")
            .ident("m")
            .group(Delimiter::Brace, std::move(deep));
        // `deep` was moved into the group above, so it must be assigned again before the next pass
        // reads it.
        deep = std::move(outer);
    }
    auto items = parse_all_with(deep, Span{1}, parse_items);
    ASSERT_FALSE(items);
    // Just the text is compared: these tokens carry a bare Span{1} and belong to no Source that
    // could describe a place.
    EXPECT_EQ(items.error().messages()[0].text, kDepthMessage);
}

}  // namespace
}  // namespace tarvo::syntax

/*
 * Splits Rust source into its top-level items and checks where each one ends, what kind it is and
 * which attributes it carries. A text is lexed first and outline() then works on the tokens; the
 * items are used together with that same token stream, which item_tokens, attribute_args and
 * item_without take as their first argument. Expected texts go through the same lexer and compact
 * printer as the results.
 */
#include <gtest/gtest.h>

#include "expand/outline.hpp"
#include "test_source.hpp"

namespace tarvo::cli {
namespace {

using testing::TestSource;

// Each item of the outline, printed compactly, one per entry.
std::vector<std::string> outline_texts(const std::string& text) {
    TestSource src(text);
    auto tokens = syntax::lex_file(src.map, src.file);
    // The ASSERT macros need a function that returns void, so this helper records failures with
    // EXPECT.
    EXPECT_TRUE(tokens.ok());
    auto items = outline(tokens.value());
    EXPECT_TRUE(items.ok());
    std::vector<std::string> out;
    for (const auto& item : items.value()) out.push_back(testing::compact(item_tokens(tokens.value(), item)));
    return out;
}

// Lexes and prints a text without calling outline(), so it also serves for fragments that are not
// items, such as the lone literal of an attribute's arguments.
std::string printed(const std::string& text) {
    TestSource src(text);
    return testing::compact(syntax::lex_file(src.map, src.file).value());
}

TEST(Outline, ItemBoundaries) {
    struct Case {
        std::string source;
        std::vector<std::string> items;
    };
    // An item ends at a `;` or at its closing brace, depending on its form. The braces in `S { a:
    // 1 }` do not end the `const`, which runs on to the `;`, while `struct U { a: u8 }` is done at
    // its brace. An inner attribute `#![...]` is an entry of its own, but outer ones belong to the
    // item that follows. The function inside `mod m` is not listed separately.
    const Case cases[] = {
        {"use a::{b, c}; fn f() {} struct S;", {"use a::{b, c};", "fn f() {}", "struct S;"}},
        {"const X: S = S { a: 1 }; static Y: u8 = { 1 };", {"const X: S = S { a: 1 };", "static Y: u8 = { 1 };"}},
        {"struct T(u8); struct U { a: u8 } enum E { A = { 1 } }", {"struct T(u8);", "struct U { a: u8 }", "enum E { A = { 1 } }"}},
        // A const generic argument in braces does not end the signature.
        {"fn f() -> Foo<{ N + 1 }> { x } fn g() {}", {"fn f() -> Foo<{ N + 1 }> { x }", "fn g() {}"}},
        {"fn f() -> impl Fn() -> u8 { x } impl<T> A for B<T> where T: C {}",
         {"fn f() -> impl Fn() -> u8 { x }", "impl<T> A for B<T> where T: C {}"}},
        {"macro_rules! m { () => {} } m!(1); m! { 2 } foo::bar![3];",
         {"macro_rules! m { () => {} }", "m!(1);", "m! { 2 }", "foo::bar![3];"}},
        {"#![allow(x)] #[a] #[b] pub(crate) mod m { fn f() {} } mod n;",
         {"#![allow(x)]", "#[a] #[b] pub(crate) mod m { fn f() {} }", "mod n;"}},
        {"extern crate a as b; extern \"C\" { fn f(); } unsafe extern \"C\" fn g() {}",
         {"extern crate a as b;", "extern \"C\" { fn f(); }", "unsafe extern \"C\" fn g() {}"}},
        {"type A = B<{ 1 }>; trait T = U; const fn f() {}", {"type A = B<{ 1 }>;", "trait T = U;", "const fn f() {}"}},
    };
    for (const auto& c : cases) {
        // Compared as printed tokens, so that the spacing of the printer does not matter.
        std::vector<std::string> expected;
        for (const auto& item : c.items) expected.push_back(printed(item));
        EXPECT_EQ(outline_texts(c.source), expected) << c.source;
    }
}

TEST(Outline, AttributesAndKinds) {
    // The attributes cover the forms in turn: arguments in parentheses, a value after `=`, a bare
    // word, arguments in brackets, and `x y`, which fits none of these.
    TestSource src("#[get(\"/\")] #[doc = \"x\"] #[inline] #[::a::b[1]] #[x y] pub async fn f() {} mod m { }");
    auto tokens = syntax::lex_file(src.map, src.file).value();
    auto items = outline(tokens).value();
    ASSERT_EQ(items.size(), 2u);
    const Item& f = items[0];
    EXPECT_EQ(f.kind, ItemKind::Function);
    ASSERT_EQ(f.attrs.size(), 5u);
    EXPECT_EQ(f.attrs[0].path.text(), "get");
    EXPECT_EQ(f.attrs[0].form, AttrForm::List);
    // The arguments are the contents of the group, without the parentheses around them.
    EXPECT_EQ(testing::compact(attribute_args(tokens, f.attrs[0])), printed("\"/\""));
    EXPECT_EQ(f.attrs[1].form, AttrForm::NameValue);
    EXPECT_EQ(f.attrs[2].form, AttrForm::Word);
    EXPECT_EQ(f.attrs[3].path.text(), "::a::b");
    EXPECT_EQ(f.attrs[3].form, AttrForm::List);
    EXPECT_EQ(f.attrs[4].form, AttrForm::Other);
    // Just the one attribute is taken out; the other four and the `pub async` in front of `fn`
    // stay in order.
    EXPECT_EQ(testing::compact(item_without(tokens, f, f.attrs[0])),
              printed("#[doc = \"x\"] #[inline] #[::a::b[1]] #[x y] pub async fn f() {}"));
    EXPECT_EQ(items[1].kind, ItemKind::Mod);
    EXPECT_EQ(items[1].name, "m");
    EXPECT_TRUE(items[1].body.has_value());
}

TEST(Outline, AttributesWithoutAnItemFail) {
    TestSource src("fn f() {}\n#[get(\"/\")]\n");
    auto tokens = syntax::lex_file(src.map, src.file).value();
    auto items = outline(tokens);
    // The complete function on the first line does not save the result: dangling attributes fail
    // the outline as a whole.
    ASSERT_FALSE(items.ok());
    EXPECT_EQ(items.error().messages()[0].text, "expected item after attributes");
    EXPECT_EQ(src.map.describe(items.error().messages()[0].start), "2:1-2:2");
}

}  // namespace
}  // namespace tarvo::cli

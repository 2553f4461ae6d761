#include "items.hpp"

#include <gtest/gtest.h>

#include "test_source.hpp"
#include "use_tree.hpp"

namespace tarvo::cli {
namespace {

using testing::TestSource;

// The trees of each item's range, printed compactly, one per entry.
std::vector<std::string> item_texts(const std::string& text) {
    TestSource src(text);
    auto tokens = syntax::lex_file(src.map, src.file);
    EXPECT_TRUE(tokens.ok());
    auto items = read_items(tokens.value());
    EXPECT_TRUE(items.has_value());
    std::vector<std::string> out;
    if (!items) return out;
    for (const auto& item : *items)
        out.push_back(
            testing::compact(copy_trees(tokens.value(), item.range.begin, item.range.end)));
    return out;
}

std::string printed(const std::string& text) {
    TestSource src(text);
    return testing::compact(syntax::lex_file(src.map, src.file).value());
}

TEST(Items, RangesAreTheItemBoundaries) {
    struct Case {
        std::string source;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"use a::{b, c}; fn f() {} struct S;", {"use a::{b, c};", "fn f() {}", "struct S;"}},
        {"const X: S = S { a: 1 }; static Y: u8 = { 1 };",
         {"const X: S = S { a: 1 };", "static Y: u8 = { 1 };"}},
        {"struct T(u8); struct U { a: u8 } enum E { A = { 1 } }",
         {"struct T(u8);", "struct U { a: u8 }", "enum E { A = { 1 } }"}},
        // A const generic argument in braces does not end the signature.
        {"fn f() -> Foo<{ N + 1 }> { x } fn g() {}",
         {"fn f() -> Foo<{ N + 1 }> { x }", "fn g() {}"}},
        {"fn f() -> impl Fn() -> u8 { x } impl<T> A for B<T> where T: C {}",
         {"fn f() -> impl Fn() -> u8 { x }", "impl<T> A for B<T> where T: C {}"}},
        {"macro_rules! m { () => {} } m!(1); m! { 2 } foo::bar![3];",
         {"macro_rules! m { () => {} }", "m!(1);", "m! { 2 }", "foo::bar![3];"}},
        // Inner attributes at the top are no item; the first item starts after them.
        {"#![allow(x)] #![y] #[a] #[b] pub(crate) mod m { fn f() {} } mod n;",
         {"#[a] #[b] pub(crate) mod m { fn f() {} }", "mod n;"}},
        {"extern crate a as b; extern \"C\" { fn f(); } unsafe extern \"C\" fn g() {}",
         {"extern crate a as b;", "extern \"C\" { fn f(); }", "unsafe extern \"C\" fn g() {}"}},
        {"type A = B<{ 1 }>; trait T = U; const fn f() {}",
         {"type A = B<{ 1 }>;", "trait T = U;", "const fn f() {}"}},
    };
    for (const auto& c : cases) {
        // Compared as printed tokens, so that the spacing of the printer does not matter.
        std::vector<std::string> expected;
        for (const auto& item : c.items)
            expected.push_back(printed(item));
        EXPECT_EQ(item_texts(c.source), expected) << c.source;
    }
}

TEST(Items, BodiesAreNotCheckedAndModulesKeepRanges) {
    // What an attribute produced is read for its items only: the compiler
    // checks the statements.
    TestSource src(
        "#![inner] fn f() { let = ; } mod m { #![doc = \"x\"] use a::b; #[get] fn g() {} }");
    auto tokens = syntax::lex_file(src.map, src.file).value();
    auto items = read_items(tokens);
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].range.begin, 3u);
    const auto* m = (*items)[1].mod();
    ASSERT_NE(m, nullptr);
    // Ranges inside the braces count the trees of the braces' stream.
    const auto& body = tokens[(*items)[1].range.end - 1].group()->stream;
    ASSERT_EQ(m->items.size(), 2u);
    EXPECT_EQ(testing::compact(copy_trees(body, m->items[0].range.begin, m->items[0].range.end)),
              printed("use a::b;"));
    EXPECT_EQ(testing::compact(copy_trees(body, m->items[1].range.begin, m->items[1].range.end)),
              printed("#[get] fn g() {}"));
}

TEST(Items, AttributePathsAndTakingTrees) {
    TestSource src("#[get(\"/\")] #[doc = \"x\"] #[::a::r#b[1]] pub async fn f() {}");
    auto tokens = syntax::lex_file(src.map, src.file).value();
    auto items = read_items(tokens).value();
    ASSERT_EQ(items.size(), 1u);
    const auto& attrs = items[0].attrs();
    ASSERT_EQ(attrs.size(), 3u);
    EXPECT_EQ(use_path(attrs[0].path()).text(), "get");
    EXPECT_EQ(use_path(attrs[2].path()).text(), "::a::b");
    // The trees without the second attribute: `#` and its brackets.
    EXPECT_EQ(testing::compact(take_trees(tokens, items[0].range.begin, items[0].range.end, 2)),
              printed("#[get(\"/\")] #[::a::r#b[1]] pub async fn f() {}"));
}

TEST(Items, StreamsThatAreNoItemsAreNotRead) {
    for (const char* text : {"fn f() {}\n#[get(\"/\")]\n", "fn f() {} 1 + 2", "#[x y] fn f() {}"}) {
        TestSource src(text);
        EXPECT_FALSE(read_items(syntax::lex_file(src.map, src.file).value()).has_value()) << text;
    }
}

}  // namespace
}  // namespace tarvo::cli

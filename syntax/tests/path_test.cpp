// Paths and visibilities.
#include "tarvo/syntax/path.hpp"

#include <gtest/gtest.h>

#include "parse_support.hpp"
#include "tarvo/syntax/vis.hpp"

namespace tarvo::syntax {
namespace {

using testing::Source;

// Parses paths and visibilities from text, compares their parts with a table and checks that
// printing them gives the input tokens again. The style decides how much a path may take: Type
// reads `<` as the start of arguments, Expr wants `::<`, and Mod takes no arguments at all.
// Source's own parse helpers expect the whole input to be used, so tests that look at leftovers
// set up a TokenBuffer and a ParseStream themselves.
struct PathCase {
    const char* source;
    PathStyle style;
    std::size_t segments;
    const char* ident;  // get_ident(), or "" when it has none
};

TEST(Path, ParsesAndPrintsBack) {
    // A leading `::` is not a segment, and arguments belong to the segment before them, so
    // `Vec::<u8>::new` has two. Nested arguments such as `Vec<<T as X>::Y>` and `HashMap<K,
    // Vec<V>>` need joined angle brackets to be taken one at a time.
    const PathCase cases[] = {
        {"get", PathStyle::Type, 1, "get"},
        {"a::b", PathStyle::Mod, 2, ""},
        {"::std::vec::Vec<T>", PathStyle::Type, 3, ""},
        {"Vec::<u8>::new", PathStyle::Expr, 2, ""},
        {"Vec::<u8>", PathStyle::Type, 1, ""},
        {"Fn(A, B) -> C", PathStyle::Type, 1, ""},
        {"FnMut()", PathStyle::Type, 1, ""},
        {"self::x", PathStyle::Mod, 2, ""},
        {"super::super::y", PathStyle::Mod, 3, ""},
        {"crate::z", PathStyle::Mod, 2, ""},
        {"Self", PathStyle::Type, 1, "Self"},
        {"r#type", PathStyle::Mod, 1, "type"},
        {"HashMap<K, Vec<V>>", PathStyle::Type, 1, ""},
        {"Option<Box<dyn Fn() -> u8 + Send>>", PathStyle::Type, 1, ""},
        {"Vec<<T as X>::Y>", PathStyle::Type, 1, ""},
        {"Foo<'a, N, { 1 + 2 }, -1, Item = u8, Iter: Clone>", PathStyle::Type, 1, ""},
        {"a::<Vec<u8>>::b", PathStyle::Expr, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Source src(c.source);
        auto path = src.parse_with([&](ParseStream& in) { return Path::parse_style(in, c.style); });
        ASSERT_TRUE(path) << src.describe(path.error());
        EXPECT_EQ(path->segments.size(), c.segments);
        // Null unless the path is a single segment without arguments. For `r#type` the text comes
        // back without its prefix.
        const Ident* id = path->get_ident();
        EXPECT_EQ(id ? id->text : "", c.ident);
        // Comparing tokens also catches optional parts that the segment count misses, such as the
        // `::` in `Vec::<u8>`.
        EXPECT_EQ(tokens_of(*path), src.tokens);
    }
}

TEST(Path, StylesStopWhereTheirGrammarEnds) {
    struct Case {
        const char* source;
        PathStyle style;
        std::size_t left;  // trees left after the path
    };
    // A group counts as one tree and each punctuation character as one. So `a::<T>` in Mod style
    // leaves five: two colons, `<`, `T` and `>`. In `Vec<u8>= v` the path takes only the `>` and
    // leaves `=` and `v`.
    const Case cases[] = {
        {"a < b", PathStyle::Expr, 2},        // a comparison, not arguments
        {"a::b::{c, d}", PathStyle::Mod, 3},  // `use` tree
        {"a::*", PathStyle::Mod, 3},         {"f(x)", PathStyle::Expr, 1},  // a call
        {"a::<T>", PathStyle::Mod, 5},       {"Vec<u8>= v", PathStyle::Type, 2},
    };
    for (const auto& c : cases) {
        Source src(c.source);
        TokenBuffer buf(src.tokens, src.call_site);
        ParseStream in(buf.begin(), src.call_site);
        ASSERT_TRUE(Path::parse_style(in, c.style)) << c.source;
        EXPECT_EQ(in.take_rest().size(), c.left) << c.source;
    }
}

TEST(Path, IsIdentOnlyForOnePlainIdentifier) {
    // The comparison is exact: a leading `::`, a second segment, arguments, a raw prefix or a
    // different case each make it false.
    const std::pair<const char*, bool> cases[] = {
        {"get", true},    {"::get", false},    {"web::get", false},
        {"r#get", false}, {"get::<T>", false}, {"GET", false},
    };
    for (const auto& [text, expected] : cases) {
        Source src(text);
        auto path =
            src.parse_with([](ParseStream& in) { return Path::parse_style(in, PathStyle::Expr); });
        ASSERT_TRUE(path) << text;
        EXPECT_EQ(path->is_ident("get"), expected) << text;
    }
}

TEST(Path, Errors) {
    // For `a::` the path ends after `a`, since no segment follows the colons. The complaint is
    // therefore about a leftover token, the first colon at column 2.
    const std::pair<const char*, const char*> cases[] = {
        {"fn", "expected identifier, found keyword `fn` @ 1:1-1:3"},
        {"", "unexpected end of input, expected identifier @ call-site"},
        {"Vec<u8", "unexpected end of input, expected `,` or `>` @ call-site"},
        {"Vec<>", ""},
        {"Vec<,>", "expected generic argument @ 1:5-1:6"},
        {"Fn() ->", "unexpected end of input, expected type @ call-site"},
        {"a::", "unexpected token @ 1:2-1:3"},
    };
    for (const auto& [text, error] : cases) {
        Source src(text);
        auto path = src.parse<Path>();
        // A row with no error text expects the parse to succeed.
        if (*error == '\0') {
            EXPECT_TRUE(path) << text;
            continue;
        }
        ASSERT_FALSE(path) << text;
        EXPECT_EQ(src.describe(path.error()), error) << text;
    }
}

TEST(Visibility, Forms) {
    struct Case {
        const char* source;
        Visibility::Kind kind;
        const char* path;
    };
    // Parentheses after `pub` belong to the visibility only when they hold `crate`, `self` or
    // `super` alone, or begin with `in`. `(crate::A)` starts with the right word but goes on, so
    // it is left for the caller as the type of a tuple field.
    const Case cases[] = {
        {"", Visibility::Kind::Inherited, ""},
        {"pub", Visibility::Kind::Public, ""},
        {"pub(crate)", Visibility::Kind::Restricted, "crate"},
        {"pub(self)", Visibility::Kind::Restricted, "self"},
        {"pub(super)", Visibility::Kind::Restricted, "super"},
        {"pub(in crate::a)", Visibility::Kind::Restricted, "crate::a"},
        {"pub (A, B)", Visibility::Kind::Public, ""},  // a tuple field
        {"pub (crate::A)", Visibility::Kind::Public, ""},
        {"fn", Visibility::Kind::Inherited, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Source src(c.source);
        TokenBuffer buf(src.tokens, src.call_site);
        ParseStream in(buf.begin(), src.call_site);
        auto vis = Visibility::parse(in);
        ASSERT_TRUE(vis);
        EXPECT_EQ(vis->kind(), c.kind);
        EXPECT_EQ(vis->path ? vis->path->to_string() : "", c.path);
        TokenStream printed = tokens_of(*vis);
        // The printed visibility plus what was left must equal the input. This holds the parser to
        // leaving a tuple field's group untouched and to consuming nothing for an inherited
        // visibility.
        printed.append(in.take_rest());
        EXPECT_EQ(printed, src.tokens);
    }
    // `in` settles that this is the restricted form, so a missing path is an error and not a plain
    // `pub` followed by a group. The error sits on the closing parenthesis, column 7.
    Source bad("pub(in)");
    auto vis = bad.parse<Visibility>();
    ASSERT_FALSE(vis);
    EXPECT_EQ(bad.describe(vis.error()), "unexpected end of input, expected identifier @ 1:7-1:8");
}

}  // namespace
}  // namespace tarvo::syntax

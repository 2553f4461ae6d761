// Types and generics: round trips of the type grammar, `>>` and `>=`
// splitting at the close of generic lists, bound and where-clause shapes,
// and errors at the offending token.
#include "tarvo/syntax/ty.hpp"

#include <gtest/gtest.h>

#include "parse_support.hpp"
#include "tarvo/syntax/build.hpp"
#include "tarvo/syntax/generics.hpp"

namespace tarvo::syntax {
namespace {

using Src = testing::Source;

TEST(TypeRoundTrip, EveryConstructPrintsItsOwnTokens) {
    const char* cases[] = {
        "u8",
        "::std::vec::Vec<u8>",
        "Vec<Vec<u8>>",
        "Vec<Vec<Vec<u8>>>",
        "HashMap<K, V,>",
        "Box<dyn Fn(u8, &str) -> bool + Send + 'static>",
        "impl Iterator<Item = u8> + 'a",
        "impl Iterator<Item: Clone>",
        "T::Assoc<'a>",
        "Foo<'a, T, 3, -1, { N + 1 }, true>",
        "Foo<Item<'a> = &'a u8>",
        "Foo<N = 3>",
        "&'a mut T",
        "&&T",
        "*const T",
        "*mut *const T",
        "[T]",
        "[u8; 4]",
        "[[u8; N]; 2 * M]",
        "()",
        "(A,)",
        "(A, B)",
        "(A)",
        "!",
        "_",
        "dyn Trait",
        "dyn Trait + Send",
        "Trait + Send",
        "fn()",
        "fn(u8) -> u8",
        "unsafe extern \"C\" fn(*const u8, ...) -> i32",
        "extern \"C\" fn(fmt: *const u8, args: ...)",
        "for<'a> fn(&'a u8) -> &'a u8",
        "for<'a> Fn(&'a u8)",
        "<T as Trait>::Assoc",
        "<T>::Assoc",
        "<Vec<T> as IntoIterator>::Item",
        "m!(u8)",
        "a::m![x]",
        "impl Fn() -> u8",
        "impl Trait + use<'a, T>",
        "dyn for<'a> Tr<'a>",
        "(dyn Trait)",
        "(Trait) + Send",
        "dyn ?Sized",
        "Self",
        "self::A",
        "super::A",
        "crate::A",
        "fn(#[attr] x: u8)",
        "Option<fn() -> Box<dyn Fn(&u8) -> u8>>",
    };
    for (const char* text : cases) {
        Src src(text);
        auto t = src.parse<Type>();
        ASSERT_TRUE(t) << text << ": " << src.describe(t.error());
        EXPECT_EQ(tokens_of(t.value()), src.tokens) << text;
    }
}

TEST(TypeShapes, ParsesToTheRightNodes) {
    Src a("[u8; 4]");
    EXPECT_TRUE(a.parse<Type>()->as<TypeArray>());
    Src b("dyn A + B");
    EXPECT_EQ(b.parse<Type>()->as<TypeTraitObject>()->bounds.size(), 2u);
    Src c("&dyn A");
    EXPECT_TRUE(c.parse<Type>()->as<TypeReference>());
    Src d("<T as Tr>::X");
    auto dt = d.parse<Type>();
    const TypePath* p = dt->as<TypePath>();
    ASSERT_TRUE(p && p->qself);
    EXPECT_TRUE(p->qself->trait_path);
    Src e("(A,)");
    EXPECT_EQ(e.parse<Type>()->as<TypeTuple>()->elems.size(), 1u);
}

// A generic list closes at one `>`; the rest of `>>`, `>=` or `>>=` stays.
TEST(TypeAngles, CloseAtTheFirstMarkOfJointPunctuation) {
    struct Case {
        const char* input;
        const char* rest;  // first mark left after the type
    };
    const Case cases[] = {
        {"Vec<u8>= x", "="},
        {"Vec<Vec<u8>>= x", "="},
        {"Vec<u8>> x", ">"},
        {"Vec<u8>>= x", ">"},
    };
    for (const auto& c : cases) {
        Src src(c.input);
        auto r = src.parse_with([](ParseStream& in) -> Result<std::string, Error> {
            TARVO_TRY(Type t, Type::parse(in));
            (void)t;
            std::string rest(1, in.cursor().punct().value->ch);
            in.take_rest();
            return rest;
        });
        ASSERT_TRUE(r) << c.input << ": " << src.describe(r.error());
        EXPECT_EQ(r.value(), c.rest) << c.input;
    }
}

TEST(TypeErrors, PointAtTheOffendingToken) {
    struct Case {
        const char* input;
        const char* error;
    };
    const Case cases[] = {
        {"", "unexpected end of input, expected type @ call-site"},
        {"Vec<u8", "unexpected end of input, expected `,` @ call-site"},
        {"*u8", "expected `mut` or `const` keyword in raw pointer type @ 1:2-1:4"},
        {"[u8; ]", "unexpected end of input, expected an expression @ 1:6-1:7"},
        {"fn(u8 u8)", "expected `,` @ 1:7-1:9"},
        {"Vec<,>", "expected generic argument @ 1:5-1:6"},
        {"u8 u8", "unexpected token @ 1:4-1:6"},
        {"<T as>::X", "expected identifier @ 1:6-1:7"},
    };
    for (const auto& c : cases) {
        Src src(c.input);
        auto t = src.parse<Type>();
        ASSERT_FALSE(t) << c.input;
        EXPECT_EQ(src.describe(t.error()), c.error) << c.input;
    }
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(TypeDepth, DeepTypesFailWithTheLimitMessage) {
    for (const std::string& text :
         {std::string(100000, '&') + "u8", repeat("*const ", 50000) + "u8"}) {
        TokenStream tokens;
        {
            Src src(text);
            tokens = src.tokens;
        }
        auto t = parse_all<Type>(tokens, Span{1});
        ASSERT_FALSE(t);
        EXPECT_EQ(t.error().messages().front().text, std::string(kDepthMessage));
    }
    std::string generic;
    for (int i = 0; i < 10000; ++i)
        generic += "Vec<";
    generic += "u8" + std::string(10000, '>');
    Src src(generic);
    auto t = src.parse<Type>();
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error().messages().front().text, std::string(kDepthMessage));
}

TEST(Generics, ParameterListsRoundTrip) {
    const char* cases[] = {
        "<>",
        "<T>",
        "<'a, 'b: 'a + 'c, T: Bound + ?Sized + 'a = Default, const N: usize = 3>",
        "<T: for<'a> Fn(&'a u8) -> bool>",
        "<T: (Trait) + ?Sized>",
        "<#[attr] T, const M: u8 = { 1 + 2 }>",
        "<T: Iterator<Item = Vec<u8>>>",
        "<T: A +>",
        "<T:>",
        "<const N: i32 = -1>",
        "<T = Vec<u8>>",
    };
    for (const char* text : cases) {
        Src src(text);
        auto g = src.parse<Generics>();
        ASSERT_TRUE(g) << text << ": " << src.describe(g.error());
        EXPECT_EQ(tokens_of(g.value()), src.tokens) << text;
    }
    Src src("<'a, T: X, const N: usize>");
    auto g = src.parse<Generics>();
    ASSERT_TRUE(g);
    ASSERT_EQ(g->params.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<LifetimeParam>(g->params[0].v));
    EXPECT_TRUE(std::holds_alternative<TypeParam>(g->params[1].v));
    EXPECT_TRUE(std::holds_alternative<ConstParam>(g->params[2].v));
}

TEST(Generics, WhereClausesEndBeforeTheBody) {
    const char* cases[] = {
        "where T: Clone, 'a: 'b + 'c, for<'x> &'x T: IntoIterator<Item = &'x u8>, Vec<T>: Debug,",
        "where T: ?Sized",
        "where T:",
        "where [T; N]: Sized, <T as Tr>::X: Copy",
    };
    for (const char* text : cases) {
        Src src(std::string(text) + " {}");
        auto r = src.parse_with([](ParseStream& in) -> Result<WhereClause, Error> {
            TARVO_TRY(WhereClause w, WhereClause::parse(in));
            if (!in.peek_group(Delimiter::Brace)) return err(in.error("expected the body"));
            in.take_rest();
            return w;
        });
        ASSERT_TRUE(r) << text << ": " << src.describe(r.error());
        TokenStream expected = src.tokens;
        expected.trees().pop_back();
        EXPECT_EQ(tokens_of(r.value()), expected) << text;
    }
}

TEST(Generics, BoundErrors) {
    Src src("<T: 3>");
    auto g = src.parse<Generics>();
    ASSERT_FALSE(g);
    EXPECT_EQ(src.describe(g.error()), "expected `,` @ 1:5-1:6");
    Src src2("<T U>");
    auto g2 = src2.parse<Generics>();
    ASSERT_FALSE(g2);
    EXPECT_EQ(src2.describe(g2.error()), "expected `,` @ 1:4-1:5");
}

}  // namespace
}  // namespace tarvo::syntax

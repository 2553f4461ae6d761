// Patterns: round trips of the pattern grammar, the shapes that matter to
// callers (identifiers, ranges, or-patterns) and errors.
#include "tarvo/syntax/pat.hpp"

#include <gtest/gtest.h>

#include "parse_support.hpp"
#include "tarvo/syntax/expr.hpp"

namespace tarvo::syntax {
namespace {

using Src = testing::Source;

TEST(PatRoundTrip, EveryConstructPrintsItsOwnTokens) {
    const char* cases[] = {
        "x",
        "mut x",
        "ref x",
        "ref mut x",
        "x @ Some(_)",
        "x @ 1..=5",
        "_",
        "..",
        "1",
        "-1",
        "'a'",
        "b'x'",
        "\"s\"",
        "true",
        "1..=5",
        "-5..=-1",
        "'a'..='z'",
        "0..",
        "..=9",
        "1...2",
        "A::MIN..=A::MAX",
        "&x",
        "&mut x",
        "&&x",
        "&(a, b)",
        "(a, b)",
        "(a,)",
        "()",
        "(a)",
        "(a, .., b)",
        "[a, b, rest @ ..]",
        "[]",
        "[.., last]",
        "S { a, b: (c, d), ref mut e, .. }",
        "S { 0: a, 1: b }",
        "S {}",
        "S { #[cfg(x)] a, }",
        "E::V(a, _, ..)",
        "E::V",
        "::a::B",
        "<T as Tr>::C",
        "<T>::C(x)",
        "Vec::<u8>::NEW",
        "A | B | C",
        "| A | B",
        "Some(1 | 2)",
        "m!(x)",
        "a::m![y]",
        "(x | y)",
        "box_",
        "Some(ref x)",
        "Ok(mut v) | Err(mut v)",
    };
    for (const char* text : cases) {
        Src src(text);
        auto p = src.parse<Pat>();
        ASSERT_TRUE(p) << text << ": " << src.describe(p.error());
        EXPECT_EQ(tokens_of(p.value()), src.tokens) << text;
    }
}

TEST(PatShapes, ParsesToTheRightNodes) {
    Src id("ref mut x @ Some(_)");
    auto ip = id.parse<Pat>();
    const PatIdent* i = ip->as<PatIdent>();
    ASSERT_TRUE(i);
    EXPECT_TRUE(i->ref_token && i->mut_token && i->subpat);
    Src path("None");
    EXPECT_TRUE(path.parse<Pat>()->as<PatIdent>());  // a lone identifier binds
    Src qualified("E::None");
    EXPECT_TRUE(qualified.parse<Pat>()->as<PatPath>());
    Src range("-1..=5");
    auto rp = range.parse<Pat>();
    const PatRange* r = rp->as<PatRange>();
    ASSERT_TRUE(r && r->start && r->end);
    EXPECT_EQ(debug_structure(**r->start), "(-1)");
    Src open("3..");
    auto op = open.parse<Pat>();
    const PatRange* o = op->as<PatRange>();
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->end);
    Src alt("| A | B");
    auto ap = alt.parse<Pat>();
    const PatOr* a = ap->as<PatOr>();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->leading_vert);
    EXPECT_EQ(a->cases.size(), 2u);
    Src paren("(x)");
    EXPECT_TRUE(paren.parse<Pat>()->as<PatParen>());
    Src tuple("(..)");
    EXPECT_TRUE(tuple.parse<Pat>()->as<PatTuple>());
}

TEST(PatErrors, PointAtTheOffendingToken) {
    struct Case {
        const char* input;
        const char* error;
    };
    const Case cases[] = {
        {"", "unexpected end of input, expected pattern @ call-site"},
        {"-x", "expected literal @ 1:2-1:3"},
        {"S { a b }", "expected `,` @ 1:7-1:8"},
        {"1..=", "unexpected end of input, expected pattern @ call-site"},
        {"(a b)", "expected `,` @ 1:4-1:5"},
        {"ref 1", "expected identifier @ 1:5-1:6"},
    };
    for (const auto& c : cases) {
        Src src(c.input);
        auto p = src.parse<Pat>();
        ASSERT_FALSE(p) << c.input;
        EXPECT_EQ(src.describe(p.error()), c.error) << c.input;
    }
}

TEST(PatDepth, DeepPatternsFailWithTheLimitMessage) {
    Src src(std::string(100000, '&') + "x");
    auto p = src.parse<Pat>();
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().messages().front().text, std::string(kDepthMessage));
}

}  // namespace
}  // namespace tarvo::syntax

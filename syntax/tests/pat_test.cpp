// Patterns: what the pattern grammar accepts, the shapes that matter to
// callers (identifiers, ranges, or-patterns) and errors.
#include <gtest/gtest.h>

#include "parse_support.hpp"

namespace tarvo::syntax {
namespace {

using Src = testing::Source;

// Feeds source text to grammar::pat and looks at the outcome from three sides: whether it is
// accepted, which tree it builds, and where an error lands. check() sums up a run as "ok" or as a
// message with its place, so one string comparison covers both. The last test makes sure that very
// deep input ends in an error.
TEST(PatGrammar, AcceptsEveryConstruct) {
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
    for (const char* text : cases)
        EXPECT_EQ(Src(text).check(grammar::pat), "ok") << text;
}

TEST(PatShapes, RecordsTheRightNodes) {
    struct Case {
        const char* input;
        const char* structure;  // of the tree
        const char* kind;       // of its root
    };
    // The parentheses in the structure text show how nodes nest: `-1..=5` gives ((-1)..=5), so the
    // minus belongs to the bound. A comma makes `(x,)` a tuple while `(x)` is only parenthesised,
    // but `(..)` is a tuple even without a comma. `&&x` yields two reference nodes, although the
    // two characters are joined.
    const Case cases[] = {
        {"ref mut x @ Some(_)", "ref mut x @ Some(_)", "PatIdent"},
        {"None", "None", "PatIdent"},  // a lone identifier binds
        {"E::None", "E::None", "PatPath"},
        {"-1..=5", "((-1)..=5)", "PatRange"},
        {"3..", "(3..)", "PatRange"},
        {"| A | B", "(| A | B)", "PatOr"},
        {"A | B", "(A | B)", "PatOr"},
        {"(x)", "(x)", "PatParen"},
        {"(..)", "(..)", "PatTuple"},
        {"(.., x)", "(.., x)", "PatTuple"},
        {"(x,)", "(x,)", "PatTuple"},
        {"&&x", "(&(&x))", "PatReference"},
        {"S { a, .. }", "S { a,.. }", "PatStruct"},
        {"[a, ..]", "[a, ..]", "PatSlice"},
        {"E::V(a)", "E::V(a)", "PatTupleStruct"},
        {"m!(x)", "m !(x)", "PatMacro"},
        {"_", "_", "PatWild"},
        {"1", "1", "PatLit"},
    };
    for (const auto& c : cases) {
        Src src(c.input);
        EXPECT_EQ(src.structure(grammar::pat), c.structure) << c.input;
        EXPECT_EQ(src.root_kind(grammar::pat), c.kind) << c.input;
    }
}

TEST(PatErrors, PointAtTheOffendingToken) {
    struct Case {
        const char* input;
        const char* error;
    };
    // Places are line:column, counted from 1, with the end column exclusive. In `S { a b }` the
    // `b` is the seventh character, hence 1:7-1:8. Input that ends outside any group has no token
    // to point at and reports the call site.
    const Case cases[] = {
        {"", "unexpected end of input, expected pattern @ call-site"},
        {"-x", "expected literal @ 1:2-1:3"},
        {"S { a b }", "expected `,` @ 1:7-1:8"},
        {"1..=", "unexpected end of input, expected pattern @ call-site"},
        {"(a b)", "expected `,` @ 1:4-1:5"},
        {"ref 1", "expected identifier @ 1:5-1:6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Src(c.input).check(grammar::pat), c.error) << c.input;
    }
}

TEST(PatDepth, DeepPatternsFailWithTheLimitMessage) {
    // Each `&` wraps another pattern, so this asks for 100000 levels. The grammar has to give up
    // at its depth limit, well before the call stack runs out.
    Src src(std::string(100000, '&') + "x");
    auto p = src.recognized(grammar::pat);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().messages().front().text, std::string(kDepthMessage));
}

}  // namespace
}  // namespace tarvo::syntax

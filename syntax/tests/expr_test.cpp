// Expressions: precedence and associativity (read from the recorded tree),
// every construct accepted, the struct-literal rule in
// conditions, tuple-index splitting, error places and the depth limit.
#include <gtest/gtest.h>

#include <string>

#include "parse_support.hpp"
#include "tarvo/lexer/build.hpp"

namespace tarvo::syntax {
namespace {

using Src = testing::Source;

// Gives the recorded tree as text, with parentheses around compound nodes, so that grouping can be
// compared as a string.
std::string structure(const std::string& text) {
    return Src(text).structure(grammar::expr);
}

// The structure of the first node of `kind` and its subtree.
std::string structure_of(const std::string& text, NodeKind kind) {
    // Failures come back as text too: `error: ...` if the parse fails and `none` if no node has
    // the kind. A comparison then shows the reason.
    Src src(text);
    auto t = src.tree(grammar::expr);
    if (!t) return "error: " + src.describe(t.error());
    long i = t->find(kind);
    return i < 0 ? "none" : t->debug_structure(static_cast<std::uint32_t>(i));
}

// `structure` shows the parentheses of the tree in addition to those in the source: `(a + b) * c`
// becomes `(((a + b)) * c)`, one pair for the product, one from the source and one for the sum.
struct PrecCase {
    const char* input;
    const char* structure;
};

TEST(ExprPrecedence, GroupsAsTheLanguageDoes) {
    // Operators of equal strength group to the left, as in `((a - b) - c)`, but assignments to the
    // right, as in `(a = (b = c))`. Unlike in C, `&` binds tighter than `==`. A prefix operator
    // takes in postfix ones, `(-(a.b))`, but not a cast, `((-a) as u8)`.
    const PrecCase cases[] = {
        {"a + b * c", "(a + (b * c))"},
        {"a * b + c", "((a * b) + c)"},
        {"a - b - c", "((a - b) - c)"},
        {"a = b = c", "(a = (b = c))"},
        {"a += b -= c", "(a += (b -= c))"},
        {"a || b && c", "(a || (b && c))"},
        {"a && b || c && d", "((a && b) || (c && d))"},
        {"a == b && c != d", "((a == b) && (c != d))"},
        {"a | b ^ c & d", "(a | (b ^ (c & d)))"},
        {"a << b + c", "(a << (b + c))"},
        {"a >> b >> c", "((a >> b) >> c)"},
        {"a & b == c", "((a & b) == c)"},
        {"a < b | c", "(a < (b | c))"},
        {"-a * b", "((-a) * b)"},
        {"-a.b", "(-(a.b))"},
        {"!a?", "(!(a?))"},
        {"*a.b()", "(*(a.b()))"},
        {"&mut a[0]", "(&mut (a[0]))"},
        {"&&a", "(&(&a))"},
        {"a as u8 + b", "((a as u8) + b)"},
        {"-a as u8", "((-a) as u8)"},
        {"a as u8 as u16", "((a as u8) as u16)"},
        {"a * b as T", "(a * (b as T))"},
        {"a..b", "(a..b)"},
        {"a..b + c", "(a..(b + c))"},
        {"a || b..c", "((a || b)..c)"},
        {"..b", "(..b)"},
        {"a..", "(a..)"},
        {"..", "(..)"},
        {"a..=b", "(a..=b)"},
        {"x = a..b", "(x = (a..b))"},
        {"x = ..b", "(x = (..b))"},
        {"f(a)(b)", "((f(a))(b))"},
        {"a.b.c", "((a.b).c)"},
        {"a.0.1", "((a.0.1))"},  // one literal, two fields over it
        {"a.0 .1", "((a.0).1)"},
        {"x.f::<u8>(1, 2)", "(x.f::< u8 > (1, 2))"},
        {"a.await?", "((a.await)?)"},
        {"|x| x + 1", "(| x | (x + 1))"},
        {"return a + b", "(return (a + b))"},
        {"a = || b = c", "(a = (|| (b = c)))"},
        {"a % b / c", "((a % b) / c)"},
        {"(a + b) * c", "(((a + b)) * c)"},
        {"a <<= b >>= c", "(a <<= (b >>= c))"},
        {"a - -b", "(a - (-b))"},
        {"a < b >> c", "(a < (b >> c))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(structure(c.input), c.structure) << c.input;
}

// The value tested by a `let` ends before `&&` and `||`: in `let Some(x) = a && b` it is `a`
// alone. Around the `let` parts, `&&` still binds tighter than `||`.
TEST(ExprPrecedence, LetChainsBindLooserThanTheirScrutinees) {
    EXPECT_EQ(structure("if let Some(x) = a && b || c && let D = e {}"),
              "if (((let Some(x) = a) && b) || (c && (let D = e))) {}");
}

// Three things are checked for each text: it parses into an Expr, the Expr prints the very tokens
// it came from, so that not even a trailing comma is lost, and the recognizer accepts it when run
// directly.
TEST(ExprGrammar, AcceptsEveryConstruct) {
    const char* cases[] = {
        "1",
        "-1",
        "true",
        "'c'",
        "b\"x\"",
        "\"s\"suffix",
        "x",
        "::a::b::<T>::c",
        "<T as Tr>::f",
        "<Vec<u8>>::new()",
        "Vec::<Vec<u8>>::new()",
        "f::<{ N + 1 }, 3, -1>()",
        "a.b.c()",
        "x.0.1",
        "x.0.1.2",
        "t.0",
        "a[i][j]",
        "f(a, b,)",
        "m.f::<A, B>(x)",
        "x?",
        "fut.await",
        "-x",
        "!x",
        "*x",
        "&x",
        "&mut x",
        "&&x",
        "&raw const x",
        "&raw mut x",
        "a += 1",
        "a <<= 2",
        "x as *const T",
        "x as fn(u8) -> u8",
        "a..b",
        "a..=b",
        "..",
        "..=b",
        "a..",
        "|| 1",
        "|a, b| a + b",
        "|x: u8, (a, b): (u8, u8)| -> u8 { x }",
        "move |x| x",
        "async move |x| x",
        "async { 1 }",
        "async move { x.await }",
        "unsafe { f() }",
        "const { 1 + 2 }",
        "{ let x = 1; x }",
        "'a: { break 'a 1; }",
        "if a { b } else if c { d } else { e }",
        "if let Some(x) = y { x } else { 0 }",
        "match x { 0 => a, 1 | 2 if c => { b } _ => {}, }",
        "match x { Some(y) if let Ok(z) = y => z, _ => 0 }",
        "match x { | A | B => 1, C => 2 }",
        "loop { break; }",
        "'outer: loop { continue 'outer; }",
        "while i < n { i += 1; }",
        "while let Some(x) = it.next() { }",
        "'l: for (i, x) in v.iter().enumerate() { }",
        "break",
        "break 'a x",
        "continue",
        "return",
        "return 1",
        "S { a: 1, b, ..base }",
        "S { 0: a, 1: b }",
        "S { .. }",
        "a::S::<T> { x }",
        "[a, b, c]",
        "[0u8; 16]",
        "[]",
        "(a, b)",
        "(a,)",
        "()",
        "(a)",
        "vec![1, 2, 3]",
        "m!(a b c)",
        "m! { x }",
        "_",
        "f(#[cfg(x)] a, b)",
        "[#[cfg(x)] a, b]",
        "#[attr] x",
        "x.f().g()?.h[0]",
        "a = b",
        "a == b",
        "a != b",
        "a < b",
        "a <= b",
        "a >= b",
        "a > b",
        "for<'a> |x: &'a u8| x",
        "static || 1",
        "if x == y { a } else { b }",
    };
    for (const char* text : cases) {
        Src src(text);
        auto e = src.parse<Expr>();
        ASSERT_TRUE(e) << text << ": " << src.describe(e.error());
        EXPECT_EQ(tokens_of(e.value()), src.tokens) << text;
        EXPECT_EQ(src.check(grammar::expr), "ok") << text;
    }
}

// The lexer reads `0.1` in `x.0.1` as one float, yet the tree must hold two fields: the root is
// `.1`, its only child is `.0`, and the child of that is the path `x`.
TEST(ExprFields, FloatLiteralSplitsIntoTwoIndices) {
    Src src("x.0.1");
    auto t = src.tree(grammar::expr);
    ASSERT_TRUE(t);
    auto roots = t->roots();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(t->kind(roots[0]), NodeKind::ExprField);
    auto inner = t->children(roots[0]);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(t->kind(inner[0]), NodeKind::ExprField);
    auto base = t->children(inner[0]);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(t->kind(base[0]), NodeKind::ExprPath);
    // With an exponent the literal is no pair of indices. The error covers all of `0.1e1`, columns
    // 3 to 7.
    EXPECT_EQ(Src("x.0.1e1").check(grammar::expr),
              "unexpected token, expected field name or tuple index @ 1:3-1:8");
}

// In a condition the brace after a path opens the block; inside any group
// the struct literal is back.
TEST(ExprConditions, StructLiteralsAreNotAllowedBeforeTheBlock) {
    struct Case {
        const char* input;
        const char* cond;
    };
    // If `S {}` were read as a struct literal in `if x == S {}`, no block would be left for the
    // `if`. Parentheses and call arguments lift the ban, and `S { a }` after `let` is a pattern,
    // which the ban does not touch.
    const Case cases[] = {
        {"if x == S {}", "if (x == S) {}"},
        {"if x == (S {}) {}", "if (x == (S {})) {}"},
        {"while x {}", "while x {}"},
        {"if f(S { a }) {}", "if (f(S { a })) {}"},
        {"if let S { a } = b {}", "if (let S { a } = b) {}"},
    };
    for (const auto& c : cases) {
        // The table mixes `if` and `while`, so the second kind is looked up when the first is not
        // found.
        std::string cond = structure_of(c.input, NodeKind::ExprIf);
        if (cond == "none") cond = structure_of(c.input, NodeKind::ExprWhile);
        EXPECT_EQ(cond, c.cond) << c.input;
    }
    // A `match` scrutinee and the iterator of a `for` obey the same rule. In `0.. {}` the brace
    // also ends the range, which therefore stays open.
    EXPECT_EQ(structure("match S { _ => 1 }"), "match S { _ => 1 }");
    EXPECT_EQ(structure("for x in 0.. {}"), "for x in (0..) {}");
}

// Where a token is wrong, the place is that token: in `a == b == c` it is the first character of
// the second `==`, column 8. Where the text simply ends, it is the call site. A closure with a
// return type needs a block, hence the missing `{` at column 11 of `|x| -> u8 x`.
TEST(ExprErrors, PointAtTheOffendingToken) {
    struct Case {
        const char* input;
        const char* error;
    };
    const Case cases[] = {
        {"", "unexpected end of input, expected an expression @ call-site"},
        {"a b", "unexpected token @ 1:3-1:4"},
        {"a +", "unexpected end of input, expected an expression @ call-site"},
        {"f(a b)", "expected `,` @ 1:5-1:6"},
        {"a == b == c", "comparison operators cannot be chained @ 1:8-1:9"},
        {"x.", "unexpected end of input, expected field name or tuple index @ call-site"},
        {"x as", "unexpected end of input, expected type @ call-site"},
        {"match x { a => b c => d }", "expected `,` following `match` arm @ 1:18-1:19"},
        {"if x { a } else b", "expected `{` @ 1:17-1:18"},
        {"(,)", "expected an expression @ 1:2-1:3"},
        {"|x| -> u8 x", "expected `{` @ 1:11-1:12"},
        {"*const", "expected an expression @ 1:2-1:7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Src(c.input).check(grammar::expr), c.error) << c.input;
}

// The inputs nest by prefixes, right-hand sides or `else` branches and not by nested groups, so a
// limit on groups alone would not stop them. They must end in the depth message, not in a stack
// overflow.
TEST(ExprDepth, DeepNestingFailsWithTheLimitMessage) {
    auto fails_with = [](const std::string& text, std::string_view message) {
        Src src(text);
        auto e = src.parse<Expr>();
        ASSERT_FALSE(e) << text.substr(0, 40);
        // Only the first 40 characters are shown on failure, since the texts run to hundreds of
        // thousands.
        EXPECT_EQ(e.error().messages().front().text, message) << text.substr(0, 40);
    };
    fails_with(std::string(100000, '-') + "x", kDepthMessage);
    fails_with(std::string(100000, '&') + "x", kDepthMessage);
    // Assignment groups to the right, so each `=a` opens an expression inside the one before.
    std::string assigns = "a";
    for (int i = 0; i < 100000; ++i)
        assigns += "=a";
    fails_with(assigns, kDepthMessage);
    std::string closures;
    for (int i = 0; i < 100000; ++i)
        closures += "|x|";
    fails_with(closures + "x", kDepthMessage);
    std::string returns;
    for (int i = 0; i < 100000; ++i)
        returns += "return ";
    fails_with(returns + "x", kDepthMessage);
    // Each `else if` is an `if` nested in the previous one, although the text looks like a flat
    // list.
    std::string chain = "if a {}";
    for (int i = 0; i < 100000; ++i)
        chain += " else if a {}";
    fails_with(chain, kDepthMessage);
    // The value of each `let` is the next `let`, so the nesting runs through the scrutinee.
    std::string lets = "if ";
    for (int i = 0; i < 100000; ++i)
        lets += "let a = ";
    fails_with(lets + "b {}", kDepthMessage);
    // Must parse: `&&` binds tighter than `||`, so the parser goes one step deeper at an `&&` and
    // has to return at the next `||`. If those levels were not given back, 30000 rounds would
    // reach the limit.
    std::string ladder = "a";
    for (int i = 0; i < 30000; ++i)
        ladder += "||a&&a";
    Src src(ladder);
    auto e = src.parse<Expr>();  // alternating strengths climb and come back
    EXPECT_TRUE(e) << src.describe(e.error());
}

// Chains are read in loops and recorded in post-order: only their length is
// limited.
TEST(ExprDepth, LongChainsCostNoStack) {
    std::string sum = "a";
    for (int i = 0; i < 60000; ++i)
        sum += "+a";
    // Each round adds three postfix steps, a call, an index and a `?`, so 20000 rounds make 60000
    // steps, as many as the sums and casts have.
    std::string calls = "x";
    for (int i = 0; i < 20000; ++i)
        calls += ".f(1)[0]?";
    std::string casts = "x";
    for (int i = 0; i < 60000; ++i)
        casts += " as u8";
    for (const std::string& text : {sum, calls, casts}) {
        Src src(text);
        auto e = src.parse<Expr>();
        ASSERT_TRUE(e) << src.describe(e.error());
        EXPECT_EQ(tokens_of(e.value()), src.tokens);
        auto t = src.tree(grammar::expr);
        ASSERT_TRUE(t);
        // A single root shows that all the links were joined into one tree.
        EXPECT_EQ(t->roots().size(), 1u);
    }
    // A sum that is too long must fail with the chain message and not with the depth message, as
    // the nesting is not the trouble.
    std::string too_long = "a";
    for (int i = 0; i < 1000000; ++i)
        too_long += "+a";
    Src src(too_long);
    auto e = src.parse<Expr>();
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().messages().front().text, grammar::kChainMessage);
    // Postfix chains are limited as well: the 60000 steps above pass, while 70000 calls are
    // refused.
    std::string too_many_calls = "x";
    for (int i = 0; i < 70000; ++i)
        too_many_calls += ".f()";
    Src src2(too_many_calls);
    auto e2 = src2.parse<Expr>();
    ASSERT_FALSE(e2);
    EXPECT_EQ(e2.error().messages().front().text, grammar::kChainMessage);
}

// Groups nested deeper than the lexer allows, built by hand.
TokenStream nested(Delimiter d, int depth) {
    // Starts with `x` and wraps it `depth` times from the inside out. `s` is moved into the new
    // group and then takes over the outer stream, so a depth of 0 returns the bare `x`.
    TokenStream s;
    TokenBuilder(s, Span{1}).ident("x");
    for (int i = 0; i < depth; ++i) {
        TokenStream outer;
        TokenBuilder(outer, Span{1}).group(d, std::move(s));
        s = std::move(outer);
    }
    return s;
}

TEST(ExprDepth, DeepGroupsFailWithTheLimitMessage) {
    for (Delimiter d :
         {Delimiter::Parenthesis, Delimiter::Bracket, Delimiter::Brace, Delimiter::None}) {
        TokenStream s = nested(d, 1000);
        auto e = parse_all<Expr>(s, Span{2});
        ASSERT_FALSE(e);
        // 300 levels, more than the 256 the lexer allows, still parse, so the failure at 1000
        // comes from the depth limit and not from the kind of group.
        EXPECT_TRUE(parse_all<Expr>(nested(d, 300), Span{2}));
        EXPECT_EQ(e.error().messages().front().text, std::string(kDepthMessage));
    }
}

// Depth counts what the user nested: one level per group, so that every
// nesting the lexer allows (256 groups) parses, with long chains inside.
TEST(ExprDepth, EveryNestingTheLexerAllowsParses) {
    std::string text = "x";
    // Runs 255 times, from `i` = 1 to 255, putting parentheses around the text when `i` is odd and
    // braces when it is even. The first round gives `(x+a+a...)` with twenty `+a`, the second puts
    // that in braces with twenty more.
    for (int i = 1; i < 256; ++i) {
        std::string next = i % 2 ? "(" + text : "{" + text;
        for (int k = 0; k < 20; ++k)
            next += "+a";
        next += i % 2 ? ")" : "}";
        text = std::move(next);
    }
    Src src(text);
    auto e = src.parse<Expr>();
    ASSERT_TRUE(e) << src.describe(e.error());
    EXPECT_EQ(tokens_of(e.value()), src.tokens);
    // The recognizer is also run by itself, so it must cope with the same depth.
    EXPECT_EQ(src.check(grammar::expr), "ok");
}

TEST(ExprDepth, ModerateNestingParsesAndPrints) {
    // 40 nested parentheses and a sum of 61 terms are ordinary sizes: a limit set too low would
    // show up here first.
    std::string text = std::string(40, '(') + "x" + std::string(40, ')');
    std::string chain = "a";
    for (int i = 0; i < 60; ++i)
        chain += " + a";
    for (const std::string& t : {text, chain}) {
        Src src(t);
        auto e = src.parse<Expr>();
        ASSERT_TRUE(e) << src.describe(e.error());
        EXPECT_EQ(tokens_of(e.value()), src.tokens);
    }
}

}  // namespace
}  // namespace tarvo::syntax
